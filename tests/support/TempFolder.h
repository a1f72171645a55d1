#pragma once
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/store/KeyValueStore.h"

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder for " + prefix);
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Points the default save store at a fresh folder for as long as it lives, then back.
class ScopedStoreFolder {
public:
    explicit ScopedStoreFolder(const std::string& prefix)
        : folder_(prefix), previous_(engine::KeyValueStore::Default().folder()) {
        engine::KeyValueStore::Default().SetFolder(folder_.path());
    }
    ~ScopedStoreFolder() { engine::KeyValueStore::Default().SetFolder(previous_); }
    ScopedStoreFolder(const ScopedStoreFolder&) = delete;
    ScopedStoreFolder& operator=(const ScopedStoreFolder&) = delete;

    const std::filesystem::path& path() const { return folder_.path(); }

private:
    TempFolder folder_;  // outlives nothing that still points at it: the store moves back first
    std::filesystem::path previous_;
};

}  // namespace testing_support
