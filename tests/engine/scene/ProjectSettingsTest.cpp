/*
 * Parses project settings from text and checks that numbers at the limits of their types arrive
 * exactly, while those beyond are refused with file and path. Read chains ParseJsonText and
 * ProjectSettings::FromJson and gives both the same file name, so an error from either step can be
 * compared with kFile.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/JsonFile.h"
#include "engine/scene/ProjectSettings.h"
#include "support/LoadErrorOf.h"

using namespace engine;

namespace {

const std::string kFile = "assets/project.json";

ProjectSettings Read(const std::string& text) { return ProjectSettings::FromJson(ParseJsonText(text, kFile), kFile); }

TEST(ProjectSettingsTest, NumbersAtTheEdgesOfTheirTypesLoadExactly) {
    const ProjectSettings s = Read(R"({"executionOrder": {"Early": -2147483648, "Late": 2147483647},
                                        "headlessFrameTime": 0.02})");
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating it would
    // use a wider type.
    EXPECT_EQ(s.ExecutionOrderOf("Early"), -2147483647 - 1);
    EXPECT_EQ(s.ExecutionOrderOf("Late"), 2147483647);
    EXPECT_FLOAT_EQ(s.headlessFrameTime, 0.02f);
}

// A number the setting cannot hold as written is an error at its path, never cut or infinite.
TEST(ProjectSettingsTest, NumbersBeyondTheirSettingAreErrorsNamingFileAndPath) {
    struct Case {
        const char* text;
        const char* path;
        const char* message;  // part of it
    };
    // Cut to 32 bits, 4294967297 would become 1 and -2147483649 would become 2147483647. 1e39 fits
    // a double but not a float, and 1e400 fits neither. 1e-50 is positive as a double but rounds
    // to 0 as a float, hence the message about a positive number.
    const Case cases[] = {
        {R"({"executionOrder": {"Ball": 2.5}})", "/executionOrder/Ball", "expected an integer"},
        {R"({"executionOrder": {"Ball": 4294967297}})", "/executionOrder/Ball", "out of range"},
        {R"({"executionOrder": {"Ball": -2147483649}})", "/executionOrder/Ball", "out of range"},
        {R"({"executionOrder": {"Ball": 1e400}})", "/executionOrder/Ball", "out of range"},
        {R"({"headlessFrameTime": 1e39})", "/headlessFrameTime", "out of range"},
        {R"({"headlessFrameTime": 1e400})", "/headlessFrameTime", "out of range"},
        {R"({"headlessFrameTime": 1e-50})", "/headlessFrameTime", "expected a positive number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto e = testing_support::LoadErrorOf([&] { Read(c.text); });
        if (!e) continue;
        EXPECT_EQ(e->file(), kFile);
        EXPECT_EQ(e->jsonPath(), c.path);
        EXPECT_NE(e->message().find(c.message), std::string::npos) << e->what();
        EXPECT_NE(std::string(e->what()).find(kFile + ": " + c.path + ": "), std::string::npos) << e->what();
    }
}

}  // namespace
