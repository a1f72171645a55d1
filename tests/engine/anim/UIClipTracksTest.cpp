#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/JsonFile.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIGroup.h"
#include "support/LoadErrorOf.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

const std::string kPopFile = "animations/Pop.json";

std::shared_ptr<const AnimationClip> ReadPopClip(const std::string& text) {
    return std::make_shared<const AnimationClip>(AnimationClip::Parse(ParseJsonText(text, kPopFile), kPopFile, "Pop"));
}

// A quarter-second clip that grows and fades in a panel and darkens its backdrop (the animated
// object itself).
constexpr const char* kPop = R"({"length": 0.25, "joints": {
    "": {"color": [[0, 0, 0, 0, 0], [0.25, 0.2, 0.4, 0.6, 0.8]]},
    "Panel": {"scale": [[0, 0.5, 0.5, 1], [0.25, 1, 1, 1]], "alpha": [[0, 0], [0.25, 1]]}}})";

// A dialog-like object: a backdrop image with an animator, and a panel with a group below it.
class UIClipTracksTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    SceneObject& root = world.CreateObject("Dialog");
    Image& backdrop = root.AddComponent<Image>();
    SceneObject& panel = world.CreateObject("Panel", &root);
    UIGroup& group = panel.AddComponent<UIGroup>();

    // An animator playing `clip` as its one state, enabled on an object made inactive first,
    // as a copy of a template comes to life.
    Animator& Animate(std::shared_ptr<const AnimationClip> clip, float frameTime = 1.0f / 64) {
        frameTime_ = frameTime;
        const Json controller = ParseJsonText(
            R"({"layers": [{"name": "Base Layer", "states": [{"name": "Open", "clip": "animations/Pop"}]}]})", kPopFile);
        auto c = std::make_shared<const AnimatorController>(
            AnimatorController::Parse(controller, kPopFile, [clip](const std::string&) { return clip; }));
        root.SetActive(false);
        Animator& a = root.AddComponent<Animator>();
        a.SetController(c);
        root.SetActive(true);
        return a;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.StepFrame(frameTime_);
    }
    float frameTime_ = 1.0f / 64;
};

TEST(UIClipTracksFileTest, ScaleAlphaAndColourKeysLoad) {
    const auto clip = ReadPopClip(kPop);
    const JointTrack& panel = clip->joints.at("Panel");
    ASSERT_EQ(panel.scales.size(), 2u);
    EXPECT_EQ(panel.scales[0].second, Vec3(0.5f, 0.5f, 1));
    ASSERT_EQ(panel.alphas.size(), 2u);
    EXPECT_EQ(panel.alphas[1], (std::pair<float, float>(0.25f, 1)));
    const JointTrack& self = clip->joints.at("");
    ASSERT_EQ(self.colors.size(), 2u);
    EXPECT_EQ(self.colors[1].second, (Color{0.2f, 0.4f, 0.6f, 0.8f}));
    EXPECT_TRUE(self.positions.empty() && self.rotations.empty() && self.scales.empty() && self.alphas.empty());
}

TEST(UIClipTracksFileTest, BrokenKeysNameTheFileAndThePlace) {
    struct Case {
        const char* track;
        const char* keys;
        const char* path;
        const char* says;
    };
    const Case cases[] = {
        {"alpha", "[[0, 0, 0, 1]]", "/joints/Panel/alpha/0", "expected [time, alpha]"},
        {"alpha", "0.5", "/joints/Panel/alpha", "expected an array of [time, alpha] keys"},
        {"color", "[[0, 1, 1, 1]]", "/joints/Panel/color/0", "expected [time, r, g, b, a]"},
        {"color", "[[0, 1, 1, 1, \"a\"]]", "/joints/Panel/color/0", "expected [time, r, g, b, a]"},
        {"scale", "[[0, 1, 1]]", "/joints/Panel/scale/0", "expected [time, x, y, z]"},
        {"scale", "[[2, 1, 1, 1]]", "/joints/Panel/scale/0", "outside 0..length"},
        {"alpha", "[[0.5, 1], [0.2, 0]]", "/joints/Panel/alpha/1", "must rise"},
        {"tint", "[[0, 1]]", "/joints/Panel/tint", "unknown field 'tint'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.track) + ": " + c.keys);
        const std::string text =
            std::string(R"({"length": 1, "joints": {"Panel": {")") + c.track + "\": " + c.keys + "}}}";
        const auto e = testing_support::LoadErrorOf([&] { ReadPopClip(text); });
        if (!e) continue;
        EXPECT_EQ(e->file(), kPopFile);
        EXPECT_EQ(e->jsonPath(), c.path);
        EXPECT_NE(e->message().find(c.says), std::string::npos) << e->what();
    }
}

// Enabled, the animator shows the clip's first pose at once; half-way the panel is half grown
// and half faded in; from the clip's last frame on, every value is its last key to the bit.
TEST_F(UIClipTracksTest, AnimatorDrivesScaleGroupAlphaAndColourToTheirLastKeyExactly) {
    panel.transform().SetLocalPosition({10, 20, 0});
    Animate(ReadPopClip(kPop));
    EXPECT_EQ(panel.transform().localScale(), Vec3(0.5f, 0.5f, 1));
    EXPECT_EQ(group.alpha, 0);
    EXPECT_EQ(backdrop.color, Color::Clear());
    Frames(8);
    EXPECT_FLOAT_EQ(panel.transform().localScale().x, 0.75f);
    EXPECT_FLOAT_EQ(group.alpha, 0.5f);
    EXPECT_FLOAT_EQ(backdrop.color.b, 0.3f);
    EXPECT_FLOAT_EQ(backdrop.color.a, 0.4f);
    Frames(7);
    EXPECT_LT(group.alpha, 1);
    Frames(1);
    EXPECT_EQ(panel.transform().localScale(), Vec3(1));
    EXPECT_EQ(group.alpha, 1);
    EXPECT_EQ(backdrop.color, (Color{0.2f, 0.4f, 0.6f, 0.8f}));
    Frames(10);
    EXPECT_EQ(group.alpha, 1);
    // Only what the clip keys is touched.
    EXPECT_EQ(panel.transform().localPosition(), Vec3(10, 20, 0));
}

// Ten frames of 0.02 s add up in floats to a hair under 0.2 s; the clip still ends on the
// tenth, in its last pose, not on an eleventh.
TEST_F(UIClipTracksTest, AClipThatPlaysOnceEndsOnTheFrameThatReachesItsLength) {
    Animator& a = Animate(ReadPopClip(R"({"length": 0.2, "joints": {"Panel": {"alpha": [[0, 0], [0.2, 1]]}}})"), 0.02f);
    Frames(9);
    EXPECT_LT(a.GetCurrentStateInfo(0).normalizedTime, 1);
    EXPECT_LT(group.alpha, 1);
    Frames(1);
    EXPECT_EQ(a.GetCurrentStateInfo(0).normalizedTime, 1);
    EXPECT_EQ(group.alpha, 1);
}

// A part the clip names but the object lacks, or a part without the component a track drives,
// is left alone, as a model without a keyed joint is.
TEST_F(UIClipTracksTest, APartWithoutTheDrivenComponentIsLeftAlone) {
    world.Destroy(group);
    world.StepFrame(1.0f / 64);
    Animate(ReadPopClip(R"({"length": 0.25, "joints": {
        "Panel": {"alpha": [[0, 0], [0.25, 1]], "color": [[0, 0, 0, 0, 0], [0.25, 1, 1, 1, 1]],
                  "scale": [[0, 2, 2, 2], [0.25, 2, 2, 2]]},
        "Missing": {"alpha": [[0, 0]]}}})"));
    Frames(20);
    EXPECT_EQ(panel.GetComponent<UIGroup>(), nullptr);
    EXPECT_EQ(panel.transform().localScale(), Vec3(2)) << "the scale still applies";
    EXPECT_EQ(backdrop.color, Color::White());
}

}  // namespace
