/*
 * Pins down the contract of the command line: the defaults, the field an option fills, the
 * combinations that are refused and the wording of the refusals. Argument lists go through the
 * Parse helper, which gives back the options, or none with the reason in `error`. Accepted lists
 * are compared field by field, refused ones by a piece of their message. The usage text is held
 * against a list of options written out by hand in the last test, so a new option has to be added
 * there too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppOptions.h"

namespace {

// The list holds no program name, so an empty one means a run without options. Taking the vector
// by value lets a test write the arguments in braces.
std::optional<AppOptions> Parse(std::vector<std::string> args, std::string& error) { return AppOptions::Parse(args, error); }

TEST(AppOptionsTest, DefaultsWithNoArguments) {
    std::string error;
    const auto o = Parse({}, error);
    // ASSERT leaves the test here on a refusal, before the empty optional is dereferenced below,
    // and prints the parser's reason.
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->headless);
    EXPECT_EQ(o->scene, "Main");
    EXPECT_EQ(o->frames, 600);
    EXPECT_EQ(o->seed, 1u);
    EXPECT_FALSE(o->bot);
    EXPECT_EQ(o->matches, 0);
    EXPECT_TRUE(o->recordFile.empty() && o->inputFile.empty());
    EXPECT_FALSE(o->offscreen);
    // Tells a default of 600 frames apart from a --frames 600 that was typed, which the number
    // alone cannot do.
    EXPECT_FALSE(o->framesSet);
    EXPECT_EQ(o->width, 1080);
    EXPECT_EQ(o->height, 1920);
    EXPECT_EQ(o->safeAreaLeft, 0);
    EXPECT_EQ(o->safeAreaRight, 0);
}

TEST(AppOptionsTest, StageAndSaveLoopReachTheirFields) {
    std::string error;
    // --bot is needed beside --matches, which is refused when nobody plays.
    const auto none = Parse({"--bot", "--matches", "2"}, error);
    ASSERT_TRUE(none) << error;
    // 0 means "not given" for both fields. It cannot be mistaken for a typed value, since the
    // parser refuses 0 for --stage and for --save-loop.
    EXPECT_EQ(none->stage, 0);
    EXPECT_EQ(none->saveLoop, 0);
    const auto o = Parse({"--bot", "--matches", "2", "--stage", "5", "--save-loop", "1000"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->stage, 5);
    EXPECT_EQ(o->saveLoop, 1000);
}

// The value may follow as its own argument or after "=". The insets are measured against the width
// from --size, not the default 1080: 1265 + 1266 = 2531 still fits into 2532, while 540,540 on the
// default width is among the refusals further down.
TEST(AppOptionsTest, SafeAreaTakesTheLeftAndRightInsets) {
    struct Case {
        std::vector<std::string> args;
        int left, right;
    } cases[] = {
        {{"--safe-area", "88,40"}, 88, 40},
        {{"--safe-area=0,132"}, 0, 132},
        {{"--safe-area", "0,0"}, 0, 0},
        {{"--size", "2532x1170", "--safe-area", "1265,1266"}, 1265, 1266},  // one pixel left between
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::string error;
        const auto o = Parse(c.args, error);
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->safeAreaLeft, c.left);
        EXPECT_EQ(o->safeAreaRight, c.right);
    }
}

TEST(AppOptionsTest, RenderScaleIsOneUnlessGiven) {
    std::string error;
    const auto none = Parse({"--offscreen"}, error);
    ASSERT_TRUE(none) << error;
    EXPECT_EQ(none->renderScale, 1.0f);
    EXPECT_FALSE(none->renderScaleSet);  // the player's quality setting decides
    // The three values are powers of two, which a float holds exactly, so comparing with == is
    // sound. 0.25 and 1 are also the two ends of the accepted range.
    for (const auto& [text, value] : {std::pair{"0.25", 0.25f}, std::pair{"0.5", 0.5f}, std::pair{"1", 1.0f}}) {
        const auto o = Parse({"--offscreen", "--render-scale", text}, error);
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->renderScale, value);
        EXPECT_TRUE(o->renderScaleSet);
    }
}

// Two runs are needed because --headless excludes --offscreen, which --screenshot in turn
// requires. --input is absent because --bot excludes it; it has a test of its own, as do --stage,
// --save-loop, --safe-area and --render-scale.
TEST(AppOptionsTest, EveryOptionReachesItsField) {
    std::string error;
    const auto o = Parse({"--scene", "InGame", "--frames", "42", "--seed", "4294967295", "--print-tree",
                          "--assets", "a", "--data-dir", "d", "--bot", "--matches", "7", "--record", "r.txt",
                          "--offscreen", "--screenshot", "s.png", "--audio-out", "o.wav", "--size", "16384x1"},
                         error);
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->headless);
    EXPECT_EQ(o->scene, "InGame");
    EXPECT_EQ(o->frames, 42);
    EXPECT_TRUE(o->framesSet);
    // 16384 and 1 are the largest and smallest side that --size accepts, so this one argument
    // covers both limits.
    EXPECT_EQ(o->width, 16384);
    EXPECT_EQ(o->height, 1);
    // The largest seed, 2^32 - 1. It would not survive a detour through a signed 32-bit number.
    EXPECT_EQ(o->seed, 4294967295u);
    EXPECT_TRUE(o->printTree);
    EXPECT_EQ(o->assetsDir, "a");
    EXPECT_EQ(o->dataDir, "d");
    EXPECT_TRUE(o->bot);
    EXPECT_EQ(o->matches, 7);
    EXPECT_EQ(o->recordFile, "r.txt");
    EXPECT_TRUE(o->offscreen);
    EXPECT_EQ(o->screenshotFile, "s.png");
    EXPECT_EQ(o->audioOutFile, "o.wav");

    // Sound can be written without a picture: --audio-out is accepted with --headless here and
    // with --offscreen above.
    const auto headless = Parse({"--headless", "--audio-out", "mix.wav", "--size", "270x480"}, error);
    ASSERT_TRUE(headless) << error;
    EXPECT_TRUE(headless->headless);
    EXPECT_EQ(headless->audioOutFile, "mix.wav");
    EXPECT_EQ(headless->width, 270);
    EXPECT_EQ(headless->height, 480);
}

TEST(AppOptionsTest, InputReplaysWithMatches) {
    std::string error;
    // --matches passes without --bot because the input file does the playing. --frames=5 also
    // covers the "=" spelling for a number.
    const auto o = Parse({"--input", "run.txt", "--matches", "2", "--frames=5"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->inputFile, "run.txt");
    EXPECT_EQ(o->matches, 2);
    EXPECT_EQ(o->frames, 5);
}

// The last case puts --version between other options, to show that it need not come first.
TEST(AppOptionsTest, HelpAndVersionStopBeforeTheRest) {
    struct Case {
        std::vector<std::string> args;
        bool help, version;
    } cases[] = {
        {{"--help"}, true, false},
        {{"-h"}, true, false},
        {{"--version"}, false, true},
        {{"--headless", "--version", "--scene", "X"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        std::string error;
        const auto o = Parse(c.args, error);
        ASSERT_TRUE(o) << error;
        // Both flags are compared in each case, so --help setting `version` as well, or the
        // reverse, would be noticed.
        EXPECT_EQ(o->help, c.help);
        EXPECT_EQ(o->version, c.version);
    }
    // rfind with position 0 can match only at the very start, so this checks the prefix and leaves
    // the version after it free.
    EXPECT_EQ(AppOptions::VersionText().rfind("splatdash ", 0), 0u);
}

// Every refusal names what it refuses.
TEST(AppOptionsTest, BadArgumentsAreRefusedByName) {
    // Many rows sit just past a limit: 4294967296 is one above the largest seed, 16385 one above
    // the largest side, and 540 + 540 uses up all 1080 pixels. "nan" has a row because comparisons
    // with it are false, so a test for "below 0.25 or above 1" alone would let it through.
    struct Case {
        std::vector<std::string> args;
        // Only a part of the error has to match. An option's full wording is spelled out in its
        // first rows, and later ones check just the quoted value.
        const char* message;
    } cases[] = {
        {{"--bogus"}, "The following argument was not expected: --bogus"},
        {{"stray"}, "The following argument was not expected: stray"},
        {{"--frames", "-3"}, "--frames: needs a whole number from 0 to 2147483647, not '-3'"},
        {{"--frames", "ten"}, "--frames: needs a whole number from 0 to 2147483647, not 'ten'"},
        {{"--seed", "-1"}, "--seed: needs a whole number from 0 to 4294967295, not '-1'"},
        {{"--seed", "4294967296"}, "--seed: needs a whole number from 0 to 4294967295, not '4294967296'"},
        {{"--matches", "0", "--bot"}, "--matches: needs a whole number from 1 to 2147483647, not '0'"},
        {{"--matches", "3"}, "--matches needs someone to play: add --bot or --input FILE"},
        {{"--stage", "0"}, "--stage: needs a whole number from 1 to 1000, not '0'"},
        {{"--stage", "two"}, "--stage: needs a whole number from 1 to 1000, not 'two'"},
        {{"--save-loop", "0"}, "--save-loop: needs a whole number from 1 to 2147483647, not '0'"},
        {{"--bot", "--input", "f"}, "--bot excludes --input"},
        {{"--data-dir", ""}, "--data-dir: needs a name, not an empty one"},
        {{"--screenshot", "shot.png"}, "--screenshot requires --offscreen"},
        {{"--offscreen", "--screenshot", "shot.jpg"}, "--screenshot: needs a .png file, not 'shot.jpg'"},
        {{"--audio-out", "mix.ogg"}, "--audio-out: needs a .wav file, not 'mix.ogg'"},
        {{"--headless", "--offscreen"}, "--headless excludes --offscreen"},
        {{"--size", "540"}, "--size: needs a width and height from 1 to 16384 such as 540x960, not '540'"},
        {{"--size", "0x960"}, "--size: needs a width and height from 1 to 16384 such as 540x960, not '0x960'"},
        {{"--size", "540x16385"}, "not '540x16385'"},
        {{"--size", "540x-9"}, "not '540x-9'"},
        {{"--size", "x960"}, "not 'x960'"},
        {{"--size", "540x960x2"}, "not '540x960x2'"},
        {{"--scene"}, "--scene"},
        {{"--safe-area", "88"}, "--safe-area: needs two whole numbers of pixels from 0 to 16384 such as 88,88, not '88'"},
        {{"--safe-area", "-1,0"}, "not '-1,0'"},
        {{"--safe-area", "10,x"}, "not '10,x'"},
        {{"--safe-area", "1,2,3"}, "not '1,2,3'"},
        {{"--safe-area", "0,16385"}, "not '0,16385'"},
        {{"--safe-area", "540,540"}, "--safe-area: 540,540 leaves nothing of the screen's 1080 pixels' width"},
        {{"--size", "2400x1080", "--safe-area", "2400,0"}, "2400,0 leaves nothing of the screen's 2400 pixels' width"},
        {{"--render-scale", "0.2"}, "--render-scale: needs a number from 0.25 to 1 such as 0.5, not '0.2'"},
        {{"--render-scale", "1.5"}, "not '1.5'"},
        {{"--render-scale", "half"}, "not 'half'"},
        {{"--render-scale", "nan"}, "not 'nan'"},
        {{"--render-scale", "0.5x"}, "not '0.5x'"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        // Fresh for each row, so a message left by an earlier refusal cannot satisfy the search
        // below.
        std::string error;
        // EXPECT rather than ASSERT, so one wrongly accepted row does not hide the results of the
        // rows after it.
        EXPECT_FALSE(Parse(c.args, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(AppOptionsTest, UsageListsEveryOption) {
    const std::string usage = AppOptions::Usage();
    EXPECT_EQ(usage.rfind(AppOptions::UsageLine(), 0), 0u);
    for (const char* option : {"--headless", "--scene NAME", "--frames N", "--seed S", "--print-tree", "--assets DIR",
                               "--data-dir DIR", "--bot", "--matches N", "--stage K", "--save-loop N", "--record FILE", "--input FILE", "--offscreen",
                               "--screenshot FILE.png", "--audio-out FILE.wav", "--size WxH", "--safe-area L,R", "--render-scale F", "-h,--help", "--version"}) {
        SCOPED_TRACE(option);
        // The line break and two spaces demand that the option opens a line of its own; a mention
        // inside another option's description does not count.
        const std::string line = "\n  " + std::string(option);
        // The space or line break after it rules out a longer word with the same beginning:
        // "--bot" is not satisfied by a line starting "--bottom".
        const bool listed = usage.find(line + " ") != std::string::npos || usage.find(line + "\n") != std::string::npos;
        EXPECT_TRUE(listed);
        // The short usage line is searched from the first "--" on, so "-h,--help" is looked up as
        // "--help", while "--frames N" keeps its placeholder.
        EXPECT_NE(AppOptions::UsageLine().find(std::string(option).substr(std::string(option).find("--"))), std::string::npos);
    }
}

}  // namespace
