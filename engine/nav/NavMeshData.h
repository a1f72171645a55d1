#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Baked navigation data of one stage (an asset at "NavMeshData/stage{N}", file .bin): one
// Detour tile in a small wrapper with a checksum, so a damaged file is refused on loading
// instead of reaching Detour.
class NavMeshData {
public:
    NavMeshData() = default;
    NavMeshData(std::vector<unsigned char> tile, Vec3 boundsMin, Vec3 boundsMax);

    const std::vector<unsigned char>& tile() const { return tile_; }
    const Vec3& boundsMin() const { return min_; }
    const Vec3& boundsMax() const { return max_; }
    int polygonCount() const;

    // The file's bytes; Parse reads them back and throws LoadError (naming `file`) when the
    // bytes are not navigation data of this version, do not match their checksum, or hold a
    // tile whose counts or indices do not fit its data, whose polygons lack detail triangles
    // or an outline, whose points are not finite or leave its bounds, or whose bounds, scale or
    // tile coordinates overflow Detour's arithmetic (in bounding-volume units of 16 bits, tile
    // sides of at least 1 m across, coordinates with neighbours): Detour trusts them all.
    std::vector<unsigned char> Serialize() const;
    static NavMeshData Parse(const std::vector<unsigned char>& bytes, const std::string& file);

    static constexpr std::uint32_t kVersion = 1;

private:
    std::vector<unsigned char> tile_;
    Vec3 min_{0}, max_{0};
};

}  // namespace engine
