// Baked navigation data (assets/NavMeshData/*.bin). The file's checksum would stop nearly every
// mutation at the door, so each input is read twice: as it is, and with its size and checksum
// made to fit, so that the checks of the Detour tile inside are what is fuzzed. Data that is
// accepted must then be safe for Detour: added to a navigation system, located on and walked.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/scene/ProjectSettings.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr std::size_t kSizeAt = 8, kChecksumAt = 16, kHeaderSize = 4 + 4 + 8 + 8 + 24;

std::uint64_t Fnv1a(const unsigned char* p, std::size_t n) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

void Walk(const engine::NavMeshData& data) {
    engine::NavMeshSystem nav;
    if (!nav.Add(std::make_shared<engine::NavMeshData>(data))) return;
    const engine::Vec3 lo = data.boundsMin(), hi = data.boundsMax(), mid = (lo + hi) * 0.5f;
    nav.SamplePosition(mid, 100);
    nav.CalculatePath(lo, hi);
    nav.CalculatePath(mid, lo);
    if (const auto at = nav.Locate(lo, 100)) {
        nav.MoveAlongSurface(*at, hi);
        nav.PathFrom(*at, mid);
    }
}

void Read(const std::vector<unsigned char>& bytes) {
    try {
        Walk(engine::NavMeshData::Parse(bytes, "fuzz.bin"));
    } catch (const engine::LoadError& e) {
        fuzz_support::Refused(e);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::SetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    Read(bytes);
    if (bytes.size() >= kHeaderSize) {
        const std::uint64_t tileSize = bytes.size() - kHeaderSize;
        const std::uint64_t sum = Fnv1a(bytes.data() + kHeaderSize, tileSize);
        std::memcpy(bytes.data() + kSizeAt, &tileSize, sizeof tileSize);
        std::memcpy(bytes.data() + kChecksumAt, &sum, sizeof sum);
        Read(bytes);
    }
    return 0;
}
