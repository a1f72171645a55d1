#include "engine/render/ImageFile.h"

// The library is compiled here, so UndefinedBehaviorSanitizer would check its code as ours: it
// copies zero bytes from a null pointer on some broken files, harmless and not ours to change.
// Its memory accesses are still checked by AddressSanitizer.
#ifdef __clang__
#pragma clang attribute push(__attribute__((no_sanitize("undefined"))), apply_to = function)
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#ifdef __clang__
#pragma clang attribute pop
#endif

#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace engine {

namespace {

// The encoder's output callback; context is the vector whose address WritePng passes in. Appending
// keeps it correct however many pieces the data arrives in.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

void WritePng(const std::filesystem::path& file, const ImageBuffer& image) {
    if (image.empty()) throw std::runtime_error("cannot write '" + file.string() + "': the image is empty");
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(AppendBytes, &png, image.width(), image.height(), 4, image.pixels().data(),
                                image.width() * 4))
        throw std::runtime_error("cannot write '" + file.string() + "': the PNG could not be encoded");
    // Written beside the target and moved over it, so a failure never leaves half a picture.
    std::filesystem::path temp = file;
    // Added after the extension, so shot.png is written as shot.png.part in the same folder, where
    // a rename need not copy data.
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write '" + file.string() + "': the file cannot be created");
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // Closed before the check because buffered bytes may reach the disk only now, so a full
        // disk can first show up here.
        out.close();
        if (!out) {
            std::error_code ignored;
            // The error_code form does not throw on a file system error, so a failed clean-up
            // cannot replace the error being reported.
            std::filesystem::remove(temp, ignored);
            throw std::runtime_error("cannot write '" + file.string() + "': writing failed");
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw std::runtime_error("cannot write '" + file.string() + "': " + ec.message());
    }
}

ImageBuffer ReadPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read '" + file.string() + "': no such file");
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::runtime_error("cannot read '" + file.string() + "': the file is larger than 2 GB");
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The size the header claims, before any pixel is decoded: a small file may claim a picture
    // of gigabytes.
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels))
        throw std::runtime_error("cannot read '" + file.string() + "': " + stbi_failure_reason());
    if (w > ImageBuffer::kMaxSide || h > ImageBuffer::kMaxSide)
        throw std::runtime_error("cannot read '" + file.string() + "': " + std::to_string(w) + "x" +
                                 std::to_string(h) + " is larger than " + std::to_string(ImageBuffer::kMaxSide) +
                                 " on a side");
    const std::unique_ptr<unsigned char, void (*)(void*)> data(
        stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4), stbi_image_free);
    if (!data) throw std::runtime_error("cannot read '" + file.string() + "': " + stbi_failure_reason());
    const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    return ImageBuffer(w, h, std::vector<std::uint8_t>(data.get(), data.get() + size));
}

}  // namespace engine
