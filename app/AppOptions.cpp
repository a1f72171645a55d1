/*
 * Turns the command line into a filled AppOptions, or into one error text for the user. MakeApp
 * ties CLI11 options to the fields of an AppOptions and to two strings for the paired values, so
 * Parse and Usage share the same definitions. Checks on a single value run inside CLI11 as
 * validators. Parse then splits the paired texts, notes which defaults were overridden and applies
 * the rules that span several options. Those rules come last because they compare final values,
 * such as the safe area against the chosen width.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <limits>
#include <system_error>
#include <memory>
#include <utility>

#ifndef SPLATDASH_VERSION
// Used when the build passes no version of its own; VersionText then gives "splatdash 0.0.0".
#define SPLATDASH_VERSION "0.0.0"
#endif

namespace {

// Written by hand, since make_usage returns it in place of the line CLI11 would build from the
// options. An option added to or dropped from MakeApp has to be changed here as well.
constexpr const char* kUsageLine =
    "usage: splatdash [--headless | --offscreen] [--scene NAME] [--frames N] [--seed S] [--size WxH]\n"
    "                 [--safe-area L,R] [--bot] [--matches N] [--stage K] [--jobs N] [--record FILE]\n"
    "                 [--input FILE] [--screenshot FILE.png] [--audio-out FILE.wav] [--print-tree]\n"
    "                 [--assets DIR] [--data-dir DIR] [--render-scale F] [--save-loop N]\n"
    "                 [--help] [--version]\n";

// CLI11's layout with our own usage line, and each option showing only the name of its value.
class UsageFormatter final : public CLI::Formatter {
public:
    UsageFormatter() { column_width(18); }
    std::string make_usage(const CLI::App*, std::string) const override { return kUsageLine; }
    std::string make_option_opts(const CLI::Option* opt) const override {
        // A type size of 0 marks a flag, which takes no value and so shows nothing after its name.
        if (opt->get_type_size() == 0) return {};
        // CLI11 appends its checks' names ("N:POSITIVE"); the description says it in words.
        const std::string name = opt->get_type_name();
        // Cuts at the first colon, so "N:POSITIVE" gives " N". Without a colon find returns npos
        // and substr keeps the whole name.
        return " " + get_label(name.substr(0, name.find(':')));
    }
};

// A whole number from `least` up to `most`, checked on the text so the message can say so.
CLI::Validator WholeNumber(unsigned long long least, unsigned long long most) {
    // A CLI11 validator answers with an empty string to accept and with the message to refuse.
    // CLI11 throws that message as a ParseError, which Parse turns into `error`.
    return CLI::Validator(
        [least, most](std::string& value) -> std::string {
            unsigned long long n = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // Comparing `end` with the end of the text refuses trailing characters: "12abc" stops
            // after "12". A minus sign does not parse for an unsigned type, and a number too big
            // for it sets `ec`. Reading into the widest type lets 2147483648 for --frames parse
            // and then fail against `most`.
            if (ec == std::errc() && end == value.data() + value.size() && n >= least && n <= most) return {};
            return "needs a whole number from " + std::to_string(least) + " to " + std::to_string(most) + ", not '" +
                   value + "'";
        },
        "");
}

// A value that must end in `extension`, case as written (the file is ours to make).
CLI::Validator EndsWith(const std::string& extension) {
    return CLI::Validator(
        [extension](std::string& value) -> std::string {
            // Strictly longer, so there must be a name before the extension: ".png" is refused (4
            // > 4 is false) and "a.png" passes. It also keeps the subtraction below from wrapping
            // around on short texts.
            if (value.size() > extension.size() &&
                value.compare(value.size() - extension.size(), extension.size(), extension) == 0)
                return {};
            return "needs a " + extension + " file, not '" + value + "'";
        },
        "");
}

// Two whole numbers from `lowest` to the largest side with `separator` between them.
constexpr int kLargestSide = 16384;  // the largest picture the game writes
// Splits at the first separator and demands that both halves be numbers in full, so "10x20x30"
// fails on its second half "20x30". The outputs may be written even when the result is false:
// "10x" sets `first` to 10 before the empty second half fails. Callers must not use them after a
// failure.
bool ParseTwo(const std::string& value, char separator, int lowest, int& first, int& second) {
    const std::size_t at = value.find(separator);
    if (at == std::string::npos) return false;
    // The int type lets a minus sign parse, so it is the `lowest` bound that turns "-5" away.
    const auto number = [lowest](const char* from, const char* to, int& out) {
        const auto [end, ec] = std::from_chars(from, to, out);
        return ec == std::errc() && end == to && out >= lowest && out <= kLargestSide;
    };
    return number(value.data(), value.data() + at, first) &&
           number(value.data() + at + 1, value.data() + value.size(), second);
}

// "WxH": two whole numbers from 1 to the largest side.
bool ParseSize(const std::string& value, int& width, int& height) { return ParseTwo(value, 'x', 1, width, height); }

// "L,R": two whole numbers of pixels from 0 to the largest side.
bool ParseInsets(const std::string& value, int& left, int& right) { return ParseTwo(value, ',', 0, left, right); }

// Fields such as dataDir, inputFile and recordFile use the empty string for "not given". Without
// this check an option given with an empty value would be taken as absent instead of being
// reported.
const CLI::Validator kNotEmpty(
    [](std::string& value) -> std::string { return value.empty() ? "needs a name, not an empty one" : std::string(); },
    "");

// The options hold references to `o` and to both texts, and parsing writes through them, so all
// three must outlive the returned app. The field defaults stay in place for options that are not
// given.
std::unique_ptr<CLI::App> MakeApp(AppOptions& o, std::string& sizeText, std::string& insetsText) {
    auto app = std::make_unique<CLI::App>("", "splatdash");
    app->formatter(std::make_shared<UsageFormatter>());
    app->set_help_flag("-h,--help", "print this and stop");
    app->set_version_flag("--version", AppOptions::VersionText(), "print the version and stop");

    CLI::Option* headless = app->add_flag("--headless", o.headless,
                  "run without a window, GL or audio, on a fixed frame time, then print\n"
                  "one line counting the balls thrown, hits and knock-outs");
    app->add_option("--scene", o.scene, "the scene to start in (assets/scenes/NAME.json; default Main)")
        ->type_name("NAME")
        ->check(kNotEmpty);
    // 0 is allowed: without --matches, GameSession::Step then stops before the first frame. The
    // upper limit is that of the int field.
    app->add_option("--frames", o.frames,
                    "frames to run (default 600; the window runs until it is closed unless\n"
                    "this is given)")
        ->type_name("N")
        ->check(WholeNumber(0, std::numeric_limits<int>::max()));
    app->add_option("--seed", o.seed, "seed of the random generator (default 1)")
        ->type_name("S")
        ->check(WholeNumber(0, std::numeric_limits<std::uint32_t>::max()));
    app->add_flag("--print-tree", o.printTree, "print the object tree, with world positions, after the last frame");
    app->add_option("--assets", o.assetsDir, "read assets from DIR instead of the installed (or the build's) folder")->type_name("DIR");
    app->add_option("--data-dir", o.dataDir,
                    "keep the save store in DIR instead of the user's data folder; a folder\n"
                    "that cannot be made or written is reported and nothing is saved")
        ->type_name("DIR")
        ->check(kNotEmpty);
    CLI::Option* bot = app->add_flag("--bot", o.bot,
                                     "the player bot plays: it steers, throws and presses the result\n"
                                     "button through the same touch path a finger uses");
    // Starts at 1 because 0 in the field means the option was not given; --stage, --jobs and
    // --save-loop do the same.
    app->add_option("--matches", o.matches,
                        "play N match attempts (with --bot or --input) instead of --frames frames;\n"
                        "one line per attempt, then the wins and losses of each stage")
        ->type_name("N")
        ->check(WholeNumber(1, std::numeric_limits<int>::max()));
    // 1000 is only a coarse limit. How many stages the scene really has is known once it is read,
    // and StagePin checks K against that.
    app->add_option("--stage", o.stage,
                    "play every attempt on stage K (1 for the first): a win tries the same stage\n"
                    "again; without --data-dir the save store is a temporary one")
        ->type_name("K")
        ->check(WholeNumber(1, 1000));
    app->add_option("--jobs", o.jobs,
                    "with --headless --matches --stage: play the attempts in N processes side\n"
                    "by side; attempt i plays from a fresh start, as the first attempt of\n"
                    "--seed S+i-1 does, so the lines are the same for any N")
        ->type_name("N")
        ->check(WholeNumber(1, 1024));
    app->add_option("--save-loop", o.saveLoop,
                    "print the save record, then save it N times counting its stage up, each\n"
                    "save printed once done (kill it mid-save to test that nothing is lost)")
        ->type_name("N")
        ->check(WholeNumber(1, std::numeric_limits<int>::max()));
    app->add_option("--record", o.recordFile, "write every frame's input to FILE (replayed by --input)")
        ->type_name("FILE")
        ->check(kNotEmpty);
    CLI::Option* input =
        app->add_option("--input", o.inputFile, "replay the input recorded in FILE; the same seed gives the same match")
            ->type_name("FILE")
            ->check(kNotEmpty);
    // A run has one source of input. GameSession::Start looks at inputFile first, so with both
    // given the bot would be dropped without a word.
    bot->excludes(input);
    CLI::Option* offscreen =
        app->add_flag("--offscreen", o.offscreen,
                      "draw every frame without a display, on the fixed frame time and seed of\n"
                      "--headless: the same match, drawn");
    app->add_option("--screenshot", o.screenshotFile, "with --offscreen: write the last frame to FILE.png")
        ->type_name("FILE.png")
        ->check(EndsWith(".png"))
        ->needs(offscreen);
    app->add_option("--audio-out", o.audioOutFile,
                    "mix the sound into FILE.wav instead of the speakers, exactly as long\n"
                    "as the game time played (also headless)")
        ->type_name("FILE.wav")
        ->check(EndsWith(".wav"));
    // Kept as text because one value fills two fields. The validator parses into throwaway numbers
    // just to accept or refuse; Parse reads the text again into width and height.
    app->add_option("--size", sizeText,
                    "the screen in pixels (default 1080x1920): of the game headless and\n"
                    "off-screen, the window's shape otherwise")
        ->type_name("WxH")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                int w = 0, h = 0;
                if (ParseSize(value, w, h)) return {};
                return "needs a width and height from 1 to " + std::to_string(kLargestSide) +
                       " such as 540x960, not '" + value + "'";
            },
            ""));
    app->add_option("--safe-area", insetsText,
                    "leave L and R pixels at the screen's left and right unsafe, as cut-outs\n"
                    "do (default 0,0): the game masks them and keeps its panels clear")
        ->type_name("L,R")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                int l = 0, r = 0;
                if (ParseInsets(value, l, r)) return {};
                return "needs two whole numbers of pixels from 0 to " + std::to_string(kLargestSide) +
                       " such as 88,88, not '" + value + "'";
            },
            ""));
    app->add_option("--render-scale", o.renderScale,
                    "draw the 3D scene at F of the screen's width and height (0.25 to 1,\n"
                    "default 1) and scale it up; the UI keeps the full size")
        ->type_name("F")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                // Both ends are allowed and are exact as floats. "nan" parses but fails both
                // comparisons, so it is refused too.
                float f = 0;
                const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), f);
                if (ec == std::errc() && end == value.data() + value.size() && f >= 0.25f && f <= 1.0f) return {};
                return "needs a number from 0.25 to 1 such as 0.5, not '" + value + "'";
            },
            ""));
    headless->excludes(offscreen);
    return app;
}

}  // namespace

std::string AppOptions::VersionText() { return std::string("splatdash ") + SPLATDASH_VERSION; }

std::string AppOptions::UsageLine() { return kUsageLine; }

// The options and texts here are throwaways, needed because MakeApp must have something to bind
// to; nothing is parsed.
std::string AppOptions::Usage() {
    AppOptions o;
    std::string size, insets;
    return MakeApp(o, size, insets)->help();
}

std::optional<AppOptions> AppOptions::Parse(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    std::string size, insets;
    const auto app = MakeApp(o, size, insets);
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
    try {
        app->parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp and CallForVersion derive from ParseError, so their handlers must stay ahead
        // of it, or asking for help would come back as an error. Returning here also skips the
        // rules across options below.
        o.help = true;
        return o;
    } catch (const CLI::CallForVersion&) {
        o.version = true;
        return o;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return std::nullopt;
    }
    // The value cannot tell a typed 600 from the default 600, so the count is kept. A window run
    // ends by itself after `frames` only when this is set.
    o.framesSet = app->count("--frames") > 0;
    o.renderScaleSet = app->count("--render-scale") > 0;
    // The result can be ignored: the validator has already accepted this same text with the same
    // function.
    if (!size.empty()) ParseSize(size, o.width, o.height);
    if (!insets.empty()) ParseInsets(insets, o.safeAreaLeft, o.safeAreaRight);
    // Needs the final width, so it follows both parses. With the default 1080, "88,88" leaves 904
    // pixels, while "540,540" leaves 0 and is refused. Without --safe-area the sum is 0 and the
    // width at least 1, so the message has a text to quote whenever it is used.
    if (o.safeAreaLeft + o.safeAreaRight >= o.width) {
        error = "--safe-area: " + insets + " leaves nothing of the screen's " + std::to_string(o.width) +
                " pixels' width";
        return std::nullopt;
    }
    if (o.jobs > 0) {
        // Each attempt starts afresh on stage K, so none depends on the one before: that is what
        // lets them be shared out. Without --stage an attempt's stage would follow the one
        // before it; the options that watch or keep one whole run have no single run to watch.
        const char* missing = !o.headless ? "--headless" : o.matches == 0 ? "--matches N" : o.stage == 0 ? "--stage K" : nullptr;
        // Names just the first option lacking, in the order --headless, --matches, --stage.
        if (missing) {
            error = std::string("--jobs needs ") + missing +
                    ": it plays each of --matches attempts from a fresh start on stage K, headless";
            return std::nullopt;
        }
        // The order decides which name is reported when several are given: --input together with
        // --print-tree names --input.
        const std::pair<bool, const char*> refused[] = {{!o.inputFile.empty(), "--input"},
                                                        {!o.recordFile.empty(), "--record"},
                                                        {!o.audioOutFile.empty(), "--audio-out"},
                                                        {o.printTree, "--print-tree"},
                                                        {!o.dataDir.empty(), "--data-dir"}};
        for (const auto& [given, name] : refused)
            if (given) {
                error = std::string("--jobs cannot go with ") + name +
                        ": each attempt plays in a world and a temporary save store of its own";
                return std::nullopt;
            }
    }
    // Because --jobs has refused --input by now, a --jobs run gets past this check only with
    // --bot.
    if (o.matches > 0 && !o.bot && o.inputFile.empty()) {
        error = "--matches needs someone to play: add --bot or --input FILE";
        return std::nullopt;
    }
    return o;
}
