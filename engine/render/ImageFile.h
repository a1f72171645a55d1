#pragma once
#include <filesystem>

#include "engine/render/ImageBuffer.h"

namespace engine {

// PNG files. Both throw std::runtime_error naming the file and what went wrong (it cannot be
// written, it is missing, it is not a PNG), never a half-written or empty result.
void WritePng(const std::filesystem::path& file, const ImageBuffer& image);
ImageBuffer ReadPng(const std::filesystem::path& file);

}  // namespace engine
