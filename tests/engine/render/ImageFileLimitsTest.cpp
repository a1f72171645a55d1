#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/render/ImageFile.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {

void Put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

// A PNG of a few dozen bytes whose header claims `width` x `height` grey pixels (each decoded
// to four bytes): its one data chunk holds an empty deflate stream, far from the pixels
// claimed. The reader checks no CRC.
std::string ClaimingPng(std::uint32_t width, std::uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    const auto chunk = [&](const char* type, const std::string& data) {
        Put32(png, static_cast<std::uint32_t>(data.size()));
        png += type;
        png += data;
        Put32(png, 0);
    };
    std::string ihdr;
    Put32(ihdr, width);
    Put32(ihdr, height);
    ihdr += std::string("\x08\x00\x00\x00\x00", 5);  // 8 bits, grey, deflate, no filter, no interlace
    chunk("IHDR", ihdr);
    chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    chunk("IEND", "");
    return png;
}

std::string PngErrorOf(const std::filesystem::path& file) {
    try {
        ReadPng(file);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// A small file that claims a huge picture is refused by what its header says, before a pixel
// is decoded (or gigabytes asked for), with the file and its size in the message.
TEST(ImageFileLimitsTest, APictureLargerThanTheLimitIsRefusedFromItsHeader) {
    testing_support::TempFolder folder("image-limits");
    struct Case {
        std::uint32_t width, height;
    };
    for (const Case c : {Case{23000, 23000}, Case{16385, 1}, Case{1, 16385}}) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(size);
        const auto file = folder.path() / ("bomb-" + size + ".png");
        std::ofstream(file, std::ios::binary) << ClaimingPng(c.width, c.height);
        EXPECT_EQ(PngErrorOf(file), "cannot read '" + file.string() + "': " + size + " is larger than 16384 on a side");
    }
}

TEST(ImageFileLimitsTest, APictureWithinTheLimitStillReads) {
    testing_support::TempFolder folder("image-limits");
    const auto file = folder.path() / "small.png";
    ImageBuffer image(3, 2, Color::Clear());
    image.SetPixel(2, 1, Color{1, 0, 0, 1});
    WritePng(file, image);
    const ImageBuffer back = ReadPng(file);
    EXPECT_EQ(back.width(), 3);
    EXPECT_EQ(back.height(), 2);
    EXPECT_EQ(back.pixels(), image.pixels());
}

}  // namespace
