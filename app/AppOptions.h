#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Command line of the splatdash executable.
struct AppOptions {
    bool help = false;     // print the usage and stop
    bool version = false;  // print the version and stop
    bool headless = false;
    std::string scene = "Main";
    int frames = 600;
    std::uint32_t seed = 1;
    bool printTree = false;
    std::string assetsDir;  // empty: the built-in assets folder
    std::string dataDir;    // empty: the user's data folder (the save store lives there)
    std::string recordFile;  // empty: the input is not recorded
    std::string inputFile;   // empty: the input does not come from a recording
    bool bot = false;        // the player bot plays
    int matches = 0;         // 0: run --frames frames; otherwise play this many attempts
    // Reserved for the renderer and the sound output: accepted, and refused at run time until
    // they exist.
    bool offscreen = false;
    std::string screenshotFile;
    std::string audioOutFile;

    // Parses argv (without the program name); on a bad argument returns none and sets `error`
    // to a message that names the argument.
    static std::optional<AppOptions> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();      // the whole help
    static std::string UsageLine();  // the synopsis that starts it
    static std::string VersionText();  // "splatdash 0.1.0"
};
