#include "engine/nav/NavMeshData.h"

#include <DetourNavMesh.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/scene/ProjectSettings.h"
#include "engine/scene/Resources.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

constexpr char kMagic[4] = {'S', 'N', 'A', 'V'};
constexpr std::size_t kHeaderSize = 4 + 4 + 8 + 8 + 24;  // magic, version, size, checksum, bounds

std::uint64_t Fnv1a(const unsigned char* p, std::size_t n) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

template <class T>
void Put(std::vector<unsigned char>& out, const T& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    out.insert(out.end(), p, p + sizeof(T));
}

template <class T>
T Get(const std::vector<unsigned char>& in, std::size_t& at) {
    T v;
    std::memcpy(&v, in.data() + at, sizeof(T));
    at += sizeof(T);
    return v;
}

}  // namespace

NavMeshData::NavMeshData(std::vector<unsigned char> tile, Vec3 boundsMin, Vec3 boundsMax)
    : tile_(std::move(tile)), min_(boundsMin), max_(boundsMax) {}

int NavMeshData::polygonCount() const {
    if (tile_.size() < sizeof(dtMeshHeader)) return 0;
    dtMeshHeader h;
    std::memcpy(&h, tile_.data(), sizeof h);
    return h.polyCount;
}

std::vector<unsigned char> NavMeshData::Serialize() const {
    std::vector<unsigned char> out(kMagic, kMagic + 4);
    Put(out, kVersion);
    Put(out, static_cast<std::uint64_t>(tile_.size()));
    Put(out, Fnv1a(tile_.data(), tile_.size()));
    for (int i = 0; i < 3; ++i) Put(out, min_[i]);
    for (int i = 0; i < 3; ++i) Put(out, max_[i]);
    out.insert(out.end(), tile_.begin(), tile_.end());
    return out;
}

NavMeshData NavMeshData::Parse(const std::vector<unsigned char>& bytes, const std::string& file) {
    auto fail = [&](const std::string& why) -> NavMeshData { throw LoadError(file, "", "navigation data: " + why); };
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 4) != 0) return fail("not a navigation data file");
    std::size_t at = 4;
    const auto version = Get<std::uint32_t>(bytes, at);
    if (version != kVersion) return fail("version " + std::to_string(version) + ", expected " + std::to_string(kVersion));
    const auto size = Get<std::uint64_t>(bytes, at);
    const auto sum = Get<std::uint64_t>(bytes, at);
    NavMeshData d;
    for (int i = 0; i < 3; ++i) d.min_[i] = Get<float>(bytes, at);
    for (int i = 0; i < 3; ++i) d.max_[i] = Get<float>(bytes, at);
    if (bytes.size() - kHeaderSize != size) return fail("truncated or oversized (" + std::to_string(bytes.size()) + " bytes)");
    d.tile_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(kHeaderSize), bytes.end());
    if (Fnv1a(d.tile_.data(), d.tile_.size()) != sum) return fail("checksum mismatch (damaged file)");
    dtMeshHeader h;
    if (d.tile_.size() < sizeof h) return fail("no Detour tile");
    std::memcpy(&h, d.tile_.data(), sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return fail("the Detour tile has a wrong magic or version");
    return d;
}

}  // namespace engine

SPLAT_ASSET_LOADER(engine::NavMeshData, [](engine::World& world, const std::string& path) -> std::shared_ptr<void> {
    const auto file = world.resources().FileOf(path, ".bin");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw engine::LoadError(file.string(), "", "navigation data file is missing");
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::make_shared<engine::NavMeshData>(engine::NavMeshData::Parse(bytes, file.string()));
})
