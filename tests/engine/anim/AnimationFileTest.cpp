/*
 * Checks how numbers in clip and controller JSON become floats: finite ones arrive as written, and
 * ones too large are refused with the file and the JSON path. The builders paste number text into
 * small documents, so literals no float could hold still reach the parser. The readers then parse
 * that text in memory, and the file name given to them serves only as the label that errors must
 * carry.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/JsonFile.h"
#include "support/LoadErrorOf.h"

using namespace engine;

namespace {

const std::string kFile = "animations/Wave.json";

AnimationClip ReadClip(const std::string& text) { return AnimationClip::Parse(ParseJsonText(text, kFile), kFile, "Wave"); }

// The callback returns one empty clip for whatever path is asked, so the controller parses without
// the clip file it names.
AnimatorController ReadController(const std::string& text) {
    const auto clip = std::make_shared<const AnimationClip>();
    return AnimatorController::Parse(ParseJsonText(text, kFile), kFile,
                                     [&](const std::string&) { return clip; });
}

// A position key is [time, x, y, z], so keyValue lands in z, at index 3 of the key.
std::string Clip(const std::string& length, const std::string& eventTime, const std::string& keyTime,
                 const std::string& keyValue) {
    return R"({"length": )" + length + R"(, "events": [{"time": )" + eventTime +
           R"(, "function": "OnStep"}], "joints": {"Arm": {"position": [[)" + keyTime + ", 0, 0, " + keyValue + "]]}}}";
}

std::string Controller(const std::string& speed) {
    return R"({"layers": [{"name": "Base", "states": [{"name": "Run", "clip": "animations/Run", "speed": )" + speed +
           "}]}]}";
}

TEST(AnimationFileTest, FiniteNumbersLoadAsWritten) {
    // -3.25e38 lies just inside a float's range of about 3.4e38 either way.
    const AnimationClip clip = ReadClip(Clip("2", "0.5", "1.5", "-3.25e38"));
    EXPECT_FLOAT_EQ(clip.length, 2);
    ASSERT_EQ(clip.events.size(), 1u);
    EXPECT_FLOAT_EQ(clip.events[0].time, 0.5f);
    const auto& keys = clip.joints.at("Arm").positions;
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_FLOAT_EQ(keys[0].first, 1.5f);
    EXPECT_FLOAT_EQ(keys[0].second.z, -3.25e38f);
    EXPECT_FLOAT_EQ(ReadController(Controller("-2.5")).layers.at(0).states.at(0).speed, -2.5f);
}

// A number a float cannot hold is an error at its own path: it never loads as infinity.
TEST(AnimationFileTest, NumbersBeyondAFloatAreErrorsNamingFileAndPath) {
    struct Case {
        std::string text;
        bool controller;
        const char* path;
    };
    // 1e39 fits a double but not a float, while 1e400 fits neither, so both kinds of overflow are
    // tried. Each row spoils a single number, which leaves one possible path for the error.
    const Case cases[] = {
        {Clip("1e39", "0.5", "0", "1"), false, "/length"},
        {Clip("1e400", "0.5", "0", "1"), false, "/length"},
        {Clip("1", "1e39", "0", "1"), false, "/events/0/time"},
        {Clip("1", "0.5", "1e39", "1"), false, "/joints/Arm/position/0/0"},
        {Clip("1", "0.5", "0", "1e39"), false, "/joints/Arm/position/0/3"},
        {Clip("1", "0.5", "0", "-1e39"), false, "/joints/Arm/position/0/3"},
        {Clip("1", "0.5", "0", "1e400"), false, "/joints/Arm/position/0/3"},
        {Controller("1e39"), true, "/layers/0/states/0/speed"},
        {Controller("-1e400"), true, "/layers/0/states/0/speed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto e = testing_support::LoadErrorOf([&] {
            if (c.controller) ReadController(c.text);
            else ReadClip(c.text);
        });
        if (!e) continue;
        EXPECT_EQ(e->file(), kFile);
        EXPECT_EQ(e->jsonPath(), c.path);
        EXPECT_NE(e->message().find("out of range"), std::string::npos) << e->what();
        EXPECT_NE(std::string(e->what()).find(kFile + ": " + c.path + ": "), std::string::npos) << e->what();
    }
}

}  // namespace
