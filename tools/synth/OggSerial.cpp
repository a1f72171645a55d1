/*
 * Walks a buffer of Ogg pages from front to back, giving each page the wanted serial and a new
 * checksum in place. A page's length comes from its own header, and that leads to the next page.
 * On an error the pages already passed stay changed.
 */
#include "tools/synth/OggSerial.h"

#include <array>
#include <cstring>

namespace synth {
namespace {

// Ogg's page checksum: CRC-32 with the polynomial 0x04c11db7, most significant bit first, no
// reflection, starting from 0.
const std::array<std::uint32_t, 256>& CrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            // Eight shifts carry the top byte out, leaving in t[i] the effect of that byte on the
            // remainder.
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : (r << 1);
            t[i] = r;
        }
        return t;
    }();
    return table;
}

void PutLittleEndian(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

std::string FixOggSerial(std::vector<unsigned char>& bytes, std::uint32_t serial) {
    constexpr std::size_t kHeader = 27;  // "OggS", version, flags, granule (8), serial, sequence, checksum, segments
    std::size_t at = 0;
    int pages = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < kHeader || std::memcmp(&bytes[at], "OggS", 4) != 0)
            return "no Ogg page at byte " + std::to_string(at);
        const std::size_t segments = bytes[at + 26];
        if (bytes.size() - at < kHeader + segments) return "a page's segment table is cut at byte " + std::to_string(at);
        std::size_t body = 0;
        // The body is the sum of the segment table: entries 255 and 10 give 265 bytes, so the page
        // takes 27 + 2 + 265 = 294.
        for (std::size_t s = 0; s < segments; ++s) body += bytes[at + kHeader + s];
        const std::size_t size = kHeader + segments + body;
        if (bytes.size() - at < size) return "a page is cut at byte " + std::to_string(at);
        PutLittleEndian(&bytes[at + 14], serial);
        // The checksum is defined over the page with this field zero, so clear it before the sum.
        PutLittleEndian(&bytes[at + 22], 0);
        std::uint32_t crc = 0;
        for (std::size_t i = 0; i < size; ++i) crc = (crc << 8) ^ CrcTable()[((crc >> 24) ^ bytes[at + i]) & 0xffu];
        PutLittleEndian(&bytes[at + 22], crc);
        at += size;
        ++pages;
    }
    return pages > 0 ? "" : "no Ogg pages";
}

}  // namespace synth
