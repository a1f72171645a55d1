// Images the UI draws (PNG files read by the sprite cache): a broken file must be a
// std::runtime_error naming it, and one that reads has the size it says.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "engine/render/ImageFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::SetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz_support::Scratch().path() / "input.png";
    fuzz_support::WriteFile(file, fuzz_support::Text(data, size));
    try {
        const engine::ImageBuffer image = engine::ReadPng(file);
        const auto expected = static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()) * 4;
        if (image.pixels().size() != expected) fuzz_support::Fail("an image's pixels do not fill its size");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
