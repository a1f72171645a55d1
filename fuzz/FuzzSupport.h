#pragma once
// What every fuzz target shares: a private copy of the assets folder (targets write the input
// into it as an asset, so it loads by the game's own path, and a prefab can name itself), a
// save store of its own, and a quiet log (set SPLATDASH_FUZZ_LOG=1 to see it while reproducing).
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "tests/support/TempFolder.h"

namespace fuzz_support {

// A fresh folder under the temporary folder, removed with everything in it at exit.
inline const testing_support::TempFolder& Scratch() {
    static const testing_support::TempFolder folder("splat-fuzz");
    return folder;
}

// The copy of the assets the targets load from and write into.
inline std::filesystem::path Assets() { return Scratch().path() / "assets"; }

// Call from LLVMFuzzerInitialize.
inline void SetUp() {
    namespace fs = std::filesystem;
    if (!getenv("SPLATDASH_FUZZ_LOG")) engine::Log::SetConsoleMuted(true);
    fs::copy(SPLATDASH_ASSETS_DIR, Assets(), fs::copy_options::recursive);
    fs::create_directories(Assets() / "fuzz");
    fs::create_directories(Scratch().path() / "store");
    engine::KeyValueStore::Default().SetFolder(Scratch().path() / "store");
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Writes the input as the asset at `assetPath` + `extension` in the copy.
inline void WriteAsset(std::string_view assetPath, std::string_view extension, std::string_view bytes) {
    WriteFile(Assets() / (std::string(assetPath) + std::string(extension)), bytes);
}

// A headless world on the copied assets, with the project's settings read once.
inline engine::WorldOptions Options() {
    static const engine::ProjectSettings project = engine::ProjectSettings::Load(Assets() / "project.json");
    engine::WorldOptions o;
    o.project = project;
    o.assetsRoot = Assets();
    o.seed = 1;
    return o;
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// An input refused as it should be: quiet, unless the log is on (reproducing an input).
inline void Refused(const std::exception& e) {
    if (getenv("SPLATDASH_FUZZ_LOG")) fprintf(stderr, "refused: %s\n", e.what());
}

// A broken invariant: abort, so the fuzzer keeps the input.
[[noreturn]] inline void Fail(const std::string& what) {
    fprintf(stderr, "fuzz invariant broken: %s\n", what.c_str());
    abort();
}

}  // namespace fuzz_support
