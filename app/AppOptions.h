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
    bool framesSet = false;  // --frames was given (the window otherwise runs until it is closed)
    std::uint32_t seed = 1;
    bool printTree = false;
    std::string assetsDir;  // empty: the built-in assets folder
    std::string dataDir;    // empty: the user's data folder (the save store lives there)
    std::string recordFile;  // empty: the input is not recorded
    std::string inputFile;   // empty: the input does not come from a recording
    bool bot = false;        // the player bot plays
    int matches = 0;         // 0: run --frames frames; otherwise play this many attempts
    int stage = 0;           // 0: the saved stage and on; otherwise every attempt plays this stage
    // Above 0: the --matches attempts are played by this many processes side by side, each
    // attempt from a fresh start (see app/JobsRun.h).
    int jobs = 0;
    // Above 0: no scene; the save record is read, then saved this many times over, each save
    // printed once it is done, so a test can kill the process mid-save and check what is left.
    int saveLoop = 0;
    bool offscreen = false;       // draw every frame without a display, on the headless frame time
    std::string screenshotFile;   // with offscreen: the last frame goes there
    std::string audioOutFile;     // the sound mix goes there instead of the speakers
    // The game's screen in pixels (headless and off-screen), or the shape of the window.
    int width = 1080;
    int height = 1920;
    // Pixels at the left and right of the screen that cut-outs leave unusable (the safe area's
    // side insets); 0,0 is the desktop's whole screen.
    int safeAreaLeft = 0;
    int safeAreaRight = 0;
    // The share of the screen's width and height the 3D scene is drawn at (0.25 to 1), for slow
    // devices: the UI stays at the full size.
    float renderScale = 1;
    bool renderScaleSet = false;  // --render-scale was given: it wins over the player's quality setting

    // Parses argv (without the program name); on a bad argument returns none and sets `error`
    // to a message that names the argument.
    static std::optional<AppOptions> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();      // the whole help
    static std::string UsageLine();  // the synopsis that starts it
    static std::string VersionText();  // "splatdash 0.1.0"
};
