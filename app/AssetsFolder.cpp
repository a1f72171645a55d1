/*
 * Finds the folder that holds the game's assets. Candidates lists the places in order of
 * preference and Find takes the first that qualifies. ExecutableFolder can supply the base of the
 * installed place; its empty path on failure makes Candidates leave that place out.
 */
#include "app/AssetsFolder.h"

#include <system_error>

namespace app {

std::vector<std::filesystem::path> AssetsFolder::Candidates(const std::filesystem::path& executableFolder,
                                                            const std::filesystem::path& installedRelative,
                                                            const std::filesystem::path& builtIn) {
    std::vector<std::filesystem::path> out;
    // /usr/bin with ../share/splatdash/assets becomes /usr/share/splatdash/assets, worked out on
    // the text without touching the disk.
    if (!executableFolder.empty() && !installedRelative.empty())
        out.push_back((executableFolder / installedRelative).lexically_normal());
    if (!builtIn.empty()) out.push_back(builtIn);
    return out;
}

std::optional<std::filesystem::path> AssetsFolder::Find(const std::vector<std::filesystem::path>& candidates,
                                                        std::string& error) {
    std::string looked;
    for (const std::filesystem::path& folder : candidates) {
        std::error_code ec;
        // With ec, a folder that is missing or cannot be read counts as a miss instead of
        // throwing.
        if (std::filesystem::is_regular_file(folder / "project.json", ec)) return folder;
        looked += (looked.empty() ? "" : ", ") + folder.string();
    }
    error = "cannot find the game's assets (a folder with project.json); looked in " +
            (looked.empty() ? std::string("no place") : looked) + "; name the folder with --assets DIR";
    return std::nullopt;
}

std::filesystem::path AssetsFolder::ExecutableFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

}  // namespace app
