// The executable drawing off-screen and in a window, as a person or a script runs it: the same
// match as headless, its screenshot and sound files, and what it says when it cannot open a
// window. Pictures are kept small: the software GL driver of CI draws every frame.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/SoundFile.h"
#include "engine/render/ImageFile.h"
#include "support/TempFolder.h"

namespace {

struct ProcessRun {
    int status = -1;
    std::string out;  // stdout
    std::string all;  // stdout and stderr

    // stdout without the lines that name the files a run made (which differ between runs).
    std::string Report() const {
        std::istringstream in(out);
        std::string kept;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("screenshot: ", 0) != 0 && line.rfind("sound: ", 0) != 0) kept += line + "\n";
        return kept;
    }
};

std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string ReadAll(FILE* pipe) {
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    return text;
}

// Runs splatdash with `args` after the shell words `environment` ("env -u DISPLAY", say).
ProcessRun Splatdash(const std::vector<std::string>& args, const std::string& environment = "",
                     const std::string& stderrFile = "") {
    std::string command = environment + (environment.empty() ? "" : " ") +
                          Quoted(std::string(SPLATDASH_BINARY_DIR) + "/app/splatdash");
    for (const std::string& a : args) command += " " + Quoted(a);
    command += " 2>" + Quoted(stderrFile);
    ProcessRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    run.out = ReadAll(pipe);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (FILE* err = std::fopen(stderrFile.c_str(), "r")) {
        run.all = run.out + ReadAll(err);
        std::fclose(err);
    }
    return run;
}

class OffscreenRunTest : public ::testing::Test {
protected:
    testing_support::TempFolder folder{"offscreen-run"};
    int runs_ = 0;

    std::string File(const std::string& name) const { return (folder.path() / name).string(); }
    // A run in a save folder of its own, so that each starts on stage 1.
    ProcessRun Run(std::vector<std::string> args, const std::string& environment = "") {
        const std::string n = std::to_string(++runs_);
        args.insert(args.end(), {"--data-dir", File("data" + n)});
        return Splatdash(args, environment, File("stderr" + n));
    }
};

// Drawing only reads the world: the bot's match drawn off-screen is the one headless plays,
// object for object, and its recorded input replays it headless as well.
TEST_F(OffscreenRunTest, OffscreenPlaysTheHeadlessMatchAndItsRecordingReplaysIt) {
    const std::vector<std::string> match = {"--scene", "InGame", "--frames", "600", "--seed", "3", "--size", "180x320",
                                            "--print-tree"};
    auto with = [&match](std::vector<std::string> extra) {
        extra.insert(extra.begin(), match.begin(), match.end());
        return extra;
    };
    const ProcessRun drawn = Run(with({"--offscreen", "--bot", "--record", File("run.input")}));
    ASSERT_EQ(drawn.status, 0) << drawn.all;
    EXPECT_NE(drawn.out.find("\nevents: "), std::string::npos) << drawn.out;
    EXPECT_EQ(drawn.out.find("events: 0 balls thrown"), std::string::npos) << "the bot played: " << drawn.out;

    struct Case {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"headless, the bot", with({"--headless", "--bot"})},
        {"headless, the recording", with({"--headless", "--input", File("run.input")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessRun run = Run(c.args);
        ASSERT_EQ(run.status, 0) << run.all;
        EXPECT_EQ(run.Report(), drawn.Report());
    }
}

// The mix is written for exactly the game time played, the same whether the frames are drawn
// or not; the title scene's music is in it.
TEST_F(OffscreenRunTest, TheSoundMixLastsTheGameTimePlayedDrawnOrNot) {
    const ProcessRun headless = Run({"--headless", "--scene", "Title", "--frames", "120", "--audio-out", File("h.wav")});
    ASSERT_EQ(headless.status, 0) << headless.all;
    EXPECT_NE(headless.out.find("sound: " + File("h.wav") + " (2 s)\n"), std::string::npos) << headless.out;
    const ProcessRun drawn = Run({"--offscreen", "--size", "90x160", "--scene", "Title", "--frames", "120",
                                  "--audio-out", File("o.wav")});
    ASSERT_EQ(drawn.status, 0) << drawn.all;

    engine::SoundFile h = engine::SoundFile::OpenRead(File("h.wav"));
    engine::SoundFile o = engine::SoundFile::OpenRead(File("o.wav"));
    EXPECT_EQ(h.frames(), 2 * h.sampleRate()) << "120 frames of 1/60 s";
    const std::vector<float> heard = h.ReadAll();
    EXPECT_EQ(o.ReadAll(), heard);
    float peak = 0;
    for (const float s : heard) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.05f) << "the music plays";
}

TEST_F(OffscreenRunTest, TheScreenshotIsTheLastFrameAtTheScreensSize) {
    const ProcessRun run =
        Run({"--offscreen", "--size", "90x160", "--scene", "InGame", "--frames", "3", "--screenshot", File("shot.png")});
    ASSERT_EQ(run.status, 0) << run.all;
    EXPECT_NE(run.out.find("screenshot: " + File("shot.png") + " (90x160)\n"), std::string::npos) << run.out;
    const engine::ImageBuffer shot = engine::ReadPng(File("shot.png"));
    EXPECT_EQ(shot.width(), 90);
    EXPECT_EQ(shot.height(), 160);
}

// Files that cannot be made are named, and the run says so with status 1.
TEST_F(OffscreenRunTest, OutputFilesThatCannotBeMadeAreNamed) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--headless", "--frames", "2", "--audio-out", File("no/such/folder/mix.wav")},
         File("no/such/folder/mix.wav") + ": "},
        {{"--offscreen", "--size", "90x160", "--frames", "2", "--screenshot", File("no/shot.png")},
         "error: --screenshot '" + File("no/shot.png") + "': its folder does not exist"},
        {{"--offscreen", "--size", "90x160", "--frames", "0", "--screenshot", File("none.png")},
         "error: no frame was drawn, so there is no screenshot for " + File("none.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--scene", "Sample"});
        const ProcessRun run = Run(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.all.find(c.message), std::string::npos) << run.all;
    }
    EXPECT_FALSE(std::filesystem::exists(File("none.png"))) << "no empty picture is left behind";
}

// With no display there is no window: one line says so, and the status tells a script to draw
// off-screen instead.
TEST_F(OffscreenRunTest, WithNoDisplayTheWindowSaysSoWithStatus3) {
    const ProcessRun run = Run({"--scene", "InGame", "--frames", "10"}, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(run.status, 3) << run.all;
    EXPECT_NE(run.all.find("error: cannot open a window: "), std::string::npos) << run.all;
    EXPECT_NE(run.all.find("; --offscreen draws without a display\n"), std::string::npos) << run.all;
    EXPECT_EQ(run.out.find("events:"), std::string::npos) << "nothing ran";
}

// The window's own path, on SDL's off-screen driver when asked for by name: Main boots into the
// match with the bot at the controls, and --frames ends the run (frames of real time, at the
// scene's 60 a second).
TEST_F(OffscreenRunTest, TheWindowBootsMainIntoTheMatch) {
    const ProcessRun run = Run({"--bot", "--frames", "60", "--size", "90x160", "--print-tree"}, "SDL_VIDEODRIVER=offscreen");
    ASSERT_EQ(run.status, 0) << run.all;
    EXPECT_NE(run.out.find("\nInGameScene [tag=Untagged"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nevents: "), std::string::npos) << run.out;
}

}  // namespace
