#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Where the game's assets are when the command line does not say: beside an installed
// executable (`installedRelative` from its folder, e.g. ../share/splatdash/assets), else the
// build's own source folder. The first folder that holds a project.json wins.
class AssetsFolder {
public:
    static std::vector<std::filesystem::path> Candidates(const std::filesystem::path& executableFolder,
                                                         const std::filesystem::path& installedRelative,
                                                         const std::filesystem::path& builtIn);
    // None when no candidate holds a project.json; `error` then names every place looked at.
    static std::optional<std::filesystem::path> Find(const std::vector<std::filesystem::path>& candidates,
                                                     std::string& error);
    // The folder of the running executable (empty when the system does not say).
    static std::filesystem::path ExecutableFolder();
};

}  // namespace app
