#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Command line of the splatdash executable.
struct AppOptions {
    bool help = false;  // print the usage and stop
    bool headless = false;
    std::string scene = "Main";
    int frames = 600;
    std::uint32_t seed = 1;
    bool printTree = false;
    std::string assetsDir;  // empty: the built-in assets folder
    std::string dataDir;    // empty: the user's data folder (the save store lives there)

    // Parses argv; on a bad argument returns none and sets `error`.
    static std::optional<AppOptions> Parse(const std::vector<std::string>& args, std::string& error);
    static const char* Usage();
};
