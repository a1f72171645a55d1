#include <gtest/gtest.h>

#include <functional>

#include "engine/tween/TweenEngine.h"
#include "engine/tween/UITweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIGroup.h"
#include "engine/ui/UIRect.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 64;  // exact in binary: 16 frames are a quarter second to the bit

class UITweensTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    SceneObject& panel = world.CreateObject("Panel");
    UIRect& rect = panel.AddComponent<UIRect>();
    Image& image = panel.AddComponent<Image>();
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.StepFrame(kFrame);
    }
};

TEST(DefaultEaseTest, IsOutQuadThreeQuartersOfTheWayAtHalfTime) {
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    EXPECT_FLOAT_EQ(Evaluate(kDefaultEase, 0.5f), 0.75f);
}

// The vertical move runs on the default ease and leaves the horizontal position to others: a
// change of x half-way survives it. It lands on its frame, not one earlier.
TEST_F(UITweensTest, AnchoredMoveYEasesOnlyTheVerticalPosition) {
    rect.SetAnchoredPosition({30, -400});
    int completed = 0;
    auto tween = tweens::AnchoredMoveY(world, rect, 0, 0.5f);
    tween->OnComplete([&] { ++completed; });
    Frames(16);
    EXPECT_FLOAT_EQ(rect.anchoredPosition().y, -100);  // 0.75 of the way
    EXPECT_FLOAT_EQ(rect.anchoredPosition().x, 30);
    rect.SetAnchoredPosition({50, rect.anchoredPosition().y});
    Frames(15);
    EXPECT_EQ(completed, 0);
    EXPECT_LT(rect.anchoredPosition().y, 0);
    Frames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(rect.anchoredPosition(), Vec2(50, 0));
    EXPECT_FALSE(tween->active());
}

// Starts and ends whose plain `start + (end - start)` misses the end by a bit still land on it.
TEST_F(UITweensTest, AnchoredMoveEndsExactlyOnItsEnd) {
    struct Case {
        Vec2 start, end;
    };
    const Case cases[] = {{{0, -300}, {0, 0}}, {{-29.9f, 12.5f}, {-2.3f, -7.25f}}, {{-29.3f, 4}, {-2.3f, 1.1f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from (" << c.start.x << ", " << c.start.y << ")");
        rect.SetAnchoredPosition(c.start);
        tweens::AnchoredMove(world, rect, c.end, 0.5f);
        Frames(16);
        const Vec2 expected = c.start + (c.end - c.start) * 0.75f;
        EXPECT_NEAR(rect.anchoredPosition().x, expected.x, 1e-4f);
        EXPECT_NEAR(rect.anchoredPosition().y, expected.y, 1e-4f);
        Frames(16);
        EXPECT_EQ(rect.anchoredPosition(), c.end);
        EXPECT_EQ(TweenEngine::Of(world).activeCount(), 0u);
    }
}

TEST_F(UITweensTest, FadeChangesOnlyTheAlpha) {
    image.color = {0.2f, 0.4f, 0.6f, 1};
    tweens::Fade(world, image, 0, 0.5f);
    Frames(16);
    EXPECT_FLOAT_EQ(image.color.a, 0.25f);
    Frames(16);
    EXPECT_EQ(image.color, (Color{0.2f, 0.4f, 0.6f, 0}));
}

// The tweens belong to the component they change: killing by it stops them where they stand,
// and removing it, or destroying its object, ends them without another touch or callback.
TEST_F(UITweensTest, TweenEndsWithTheComponentItChanges) {
    enum class End { KillByComponent, DestroyComponent, DestroyObject };
    struct Case {
        const char* name;
        End end;
    };
    const Case cases[] = {{"kill", End::KillByComponent}, {"component", End::DestroyComponent},
                          {"object", End::DestroyObject}};
    for (const Case& c : cases) {
        for (const int which : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << c.name << ", tween " << which);
            World w{testing_support::TestOptions()};
            SceneObject& o = w.CreateObject("Panel");
            UIRect& r = o.AddComponent<UIRect>();
            Image& g = o.AddComponent<Image>();
            r.SetAnchoredPosition({0, -400});
            TweenHandle tween = which == 0   ? tweens::AnchoredMove(w, r, {100, 0}, 0.5f)
                                : which == 1 ? tweens::AnchoredMoveY(w, r, 0, 0.5f)
                                             : tweens::Fade(w, g, 0, 0.5f);
            int updates = 0, completes = 0;
            tween->OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
            for (int i = 0; i < 8; ++i) w.StepFrame(kFrame);
            const Object& changed = which == 2 ? static_cast<const Object&>(g) : r;
            const Vec3 local = o.transform().localPosition();
            const float alpha = g.color.a;
            switch (c.end) {
                case End::KillByComponent: EXPECT_EQ(TweenEngine::Of(w).Kill(changed), 1); break;
                case End::DestroyComponent: w.Destroy(which == 2 ? static_cast<Component&>(g) : r); break;
                case End::DestroyObject: w.Destroy(o); break;
            }
            for (int i = 0; i < 40; ++i) w.StepFrame(kFrame);
            EXPECT_FALSE(tween->active());
            EXPECT_EQ(updates, 8);
            EXPECT_EQ(completes, 0);
            EXPECT_EQ(TweenEngine::Of(w).activeCount(), 0u);
            // What the tween changed stays where it stood, wherever it can still be read: after a
            // kill, and in the transform under a removed rectangle.
            const bool readable = c.end == End::KillByComponent || (c.end == End::DestroyComponent && which != 2);
            if (readable && which == 2) {
                EXPECT_EQ(g.color.a, alpha);
            } else if (readable) {
                EXPECT_EQ(o.transform().localPosition(), local);
            }
        }
    }
}

// The tweens a dialog's opening is made of: each is three quarters of the way at half time (the
// default ease), not yet there on its last frame but one, and exactly on its end, completed
// once, on its last frame.
TEST_F(UITweensTest, TintGroupFadeAndScaleLandOnTheirEndOnTheirLastFrame) {
    UIGroup& group = panel.AddComponent<UIGroup>();
    Transform& t = panel.transform();
    struct Case {
        const char* name;
        std::function<TweenHandle()> start;
        std::function<Vec4()> read;  // the changed value, as up to four numbers
        Vec4 from, quarterTo3, to;
    };
    const Case cases[] = {
        {"tint",
         [&] {
             image.color = {0.1f, 0.7f, 0.3f, 0.2f};
             return tweens::Tint(world, image, {0.9f, 0.3f, 0.3f, 1}, 0.5f);
         },
         [&] { return Vec4(image.color.r, image.color.g, image.color.b, image.color.a); },
         {0.1f, 0.7f, 0.3f, 0.2f}, {0.7f, 0.4f, 0.3f, 0.8f}, {0.9f, 0.3f, 0.3f, 1}},
        {"group fade",
         [&] {
             group.alpha = 1;
             return tweens::GroupFade(world, group, 0.2f, 0.5f);
         },
         [&] { return Vec4(group.alpha, 0, 0, 0); }, {1, 0, 0, 0}, {0.4f, 0, 0, 0}, {0.2f, 0, 0, 0}},
        {"scale",
         [&] {
             t.SetLocalScale(Vec3(0.8f));
             return tweens::ScaleLocal(world, t, {1, 1.2f, 1}, 0.5f);
         },
         [&] { return Vec4(t.localScale(), 0); }, {0.8f, 0.8f, 0.8f, 0}, {0.95f, 1.1f, 0.95f, 0}, {1, 1.2f, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenHandle tween = c.start();
        int completed = 0;
        tween->OnComplete([&] { ++completed; });
        EXPECT_EQ(c.read(), c.from) << "nothing moves before the tween pass";
        Frames(16);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(c.read()[i], c.quarterTo3[i], 1e-5f) << "channel " << i;
        Frames(15);
        EXPECT_EQ(completed, 0);
        EXPECT_NE(c.read(), c.to);
        Frames(1);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(c.read(), c.to);
        EXPECT_FALSE(tween->active());
    }
}

// They run on game time: half speed takes twice the frames, a stopped clock holds them, and
// one set to real time ignores the scale.
TEST_F(UITweensTest, TheyRunOnGameTimeUnlessSetToRealTime) {
    UIGroup& group = panel.AddComponent<UIGroup>();
    struct Case {
        float timeScale;
        bool realTime;
        int framesToEnd;  // 0: never
    };
    const Case cases[] = {{1, false, 32}, {0.5f, false, 64}, {0, false, 0}, {0, true, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << (c.realTime ? ", real time" : ""));
        world.time().SetTimeScale(c.timeScale);
        group.alpha = 0;
        TweenHandle tween = tweens::GroupFade(world, group, 1, 0.5f);
        tween->SetRealTime(c.realTime);
        if (c.framesToEnd == 0) {
            Frames(100);
            EXPECT_EQ(group.alpha, 0);
            tween->Kill();
            continue;
        }
        Frames(c.framesToEnd - 1);
        EXPECT_LT(group.alpha, 1);
        Frames(1);
        EXPECT_EQ(group.alpha, 1);
        EXPECT_FALSE(tween->active());
    }
}

// A back ease overshoots: the group's alpha passes 1 on the way, and what is drawn stays at most
// fully opaque.
TEST_F(UITweensTest, AnOvershootingGroupFadeIsReadClamped) {
    UIGroup& group = panel.AddComponent<UIGroup>();
    group.alpha = 0;
    tweens::GroupFade(world, group, 1, 0.5f)->SetEase(Ease::OutBack);
    Frames(16);
    EXPECT_GT(group.alpha, 1);
    EXPECT_EQ(group.clampedAlpha(), 1);
    Frames(16);
    EXPECT_EQ(group.alpha, 1);
}

// Like the others, the new tweens end with what they change, untouched from then on.
TEST_F(UITweensTest, TintGroupFadeAndScaleEndWithWhatTheyChange) {
    for (const int which : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "tween " << which);
        World w{testing_support::TestOptions()};
        SceneObject& o = w.CreateObject("Panel");
        Image& g = o.AddComponent<Image>();
        UIGroup& group = o.AddComponent<UIGroup>();
        TweenHandle tween = which == 0   ? tweens::Tint(w, g, Color::Clear(), 0.5f)
                            : which == 1 ? tweens::GroupFade(w, group, 0, 0.5f)
                                         : tweens::ScaleLocal(w, o.transform(), Vec3(2), 0.5f);
        int completes = 0;
        tween->OnComplete([&] { ++completes; });
        for (int i = 0; i < 8; ++i) w.StepFrame(kFrame);
        if (which == 0) w.Destroy(g);
        else if (which == 1) w.Destroy(group);
        else w.Destroy(o);
        for (int i = 0; i < 40; ++i) w.StepFrame(kFrame);
        EXPECT_FALSE(tween->active());
        EXPECT_EQ(completes, 0);
        EXPECT_EQ(TweenEngine::Of(w).activeCount(), 0u);
    }
}

}  // namespace
