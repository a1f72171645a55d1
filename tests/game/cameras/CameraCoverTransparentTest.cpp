#include "game/cameras/CameraCoverTransparent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/paint/ParticleDecalPool.h"
#include "support/TestWorld.h"

using namespace engine;
using game::CameraCoverTransparent;

namespace {

// The camera stands behind and above the stage, as the follow camera does; a body of the
// player's size walks about in front of it and walls stand between them.
constexpr Vec3 kCoverCamera{0, 8, -8};

class CameraCoverTransparentTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    SceneObject& camera = world.CreateObject("Main Camera");
    SceneObject& body = world.CreateObject("Body");
    MeshRenderer& bodyRenderer = Shape(body, {0, 0.6f, 1}, {0.8f, 1.2f, 0.8f});

    // A box drawn by a mesh renderer, with a collider when `solid`.
    static MeshRenderer& Shape(SceneObject& o, const Vec3& position, const Vec3& scale, bool solid = false) {
        o.transform().SetPosition(position);
        o.transform().SetLocalScale(scale);
        if (solid) o.AddComponent<BoxCollider>();
        o.AddComponent<MeshFilter>().mesh = Mesh::Builtin("Box");
        return o.AddComponent<MeshRenderer>();
    }
    // A wall across the view at z = 0, 4 wide; `height` 1.5 is a stage block's.
    MeshRenderer& Wall(const char* name, float height = 1.5f, const char* layer = "Stage", float z = 0) {
        return WallIn(world, name, height, layer, z);
    }
    static MeshRenderer& WallIn(World& w, const char* name, float height = 1.5f, const char* layer = "Stage", float z = 0) {
        SceneObject& o = w.CreateObject(name);
        o.SetLayer(*w.project().LayerIndex(layer));
        return Shape(o, {0, height / 2, z}, {4, height, 0.5f}, true);
    }
    // The body and the camera keeping it in view over the stage, in a world of a case's own.
    static CameraCoverTransparent& BodyAndCoverIn(World& w) {
        SceneObject& b = w.CreateObject("Body");
        MeshRenderer& r = Shape(b, {0, 0.6f, 1}, {0.8f, 1.2f, 0.8f});
        SceneObject& cam = w.CreateObject("Camera");
        cam.transform().SetPosition(kCoverCamera);
        auto& cover = cam.AddComponent<CameraCoverTransparent>();
        cover.subject_ = &r;
        cover.coverLayerNameList_ = {"Stage"};
        return cover;
    }
    CameraCoverTransparent& Cover(Vec2 density = {2, 2}, std::vector<std::string> layers = {"Stage"}) {
        camera.transform().SetPosition(kCoverCamera);
        auto& c = camera.AddComponent<CameraCoverTransparent>();
        c.subject_ = &bodyRenderer;
        c.rayDensity = density;
        c.coverLayerNameList_ = std::move(layers);
        return c;
    }
    void Walk(const Vec3& feet) { body.transform().SetPosition(feet + Vec3(0, 0.6f, 0)); }
    void Frame() { testing_support::Step(world); }

    static int HitsOf(const CameraCoverTransparent& c, const Renderer& r) {
        return static_cast<int>(std::count_if(c.rendererHitsList_.begin(), c.rendererHitsList_.end(),
                                              [&r](const Ref<Renderer>& x) { return x.Get() == &r; }));
    }
};

TEST_F(CameraCoverTransparentTest, AWallIsHiddenInTheFrameItComesBetweenAndShownInTheFirstFrameItNoLongerDoes) {
    MeshRenderer& wall = Wall("Wall");
    MeshRenderer& aside = Wall("Aside", 1.5f, "Stage", 6);  // behind the body all the time
    const CameraCoverTransparent& cover = Cover();
    struct Step {
        float x;
        bool hidden;
    };
    // Left of the wall, behind it, still behind it, out on the right, behind again.
    const Step steps[] = {{-5, false}, {-5, false}, {0, true}, {0, true}, {1, true}, {5, false}, {5, false}, {0, true}};
    int frame = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("frame " + std::to_string(++frame) + " at x " + std::to_string(s.x));
        Walk({s.x, 0, 1});
        Frame();
        EXPECT_EQ(wall.enabled(), !s.hidden);
        EXPECT_EQ(cover.IsHiding(wall), s.hidden);
        EXPECT_EQ(HitsOf(cover, wall) > 0, s.hidden);
        EXPECT_TRUE(aside.enabled());
        EXPECT_TRUE(bodyRenderer.enabled());
    }
}

TEST_F(CameraCoverTransparentTest, TheGridCastsOneRayPerCornerOfItsCells) {
    MeshRenderer& wall = Wall("High wall", 6);  // every ray passes through it
    struct Case {
        Vec2 density;
        int rays;
        bool warned;
    };
    const Case cases[] = {
        {{2, 2}, 9, false},      // corners, edge midpoints and the centre of the front face
        {{1, 1}, 4, false},      // the corners only
        {{3, 2}, 12, false},     // 4 across, 3 up
        {{2.9f, 1.5f}, 6, false},  // the whole parts
        {{0, 0.5f}, 4, true},    // no spacing below 1: one division
        {{-3, 2}, 6, true},
        {{1e6f, 1}, 130, false},  // held to 64 divisions: 65 across, 2 up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::vector<float>{c.density.x, c.density.y}));
        LogCapture log;
        CameraCoverTransparent& cover = Cover(c.density);
        Frame();
        EXPECT_EQ(HitsOf(cover, wall), c.rays);
        EXPECT_FALSE(wall.enabled());
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warned ? 1 : 0);
        world.Destroy(cover);
        Frame();
        ASSERT_TRUE(wall.enabled());
    }
}

TEST_F(CameraCoverTransparentTest, ARendererHitByTwoRaysIsShownOnlyWhenNeitherHitsIt) {
    MeshRenderer& wall = Wall("Wall");
    const CameraCoverTransparent& cover = Cover();
    struct Step {
        float x;
        int hits;
    };
    // Full behind it the top row clears the wall; at 2.5 only the left column's two lower rays
    // still meet its right end.
    const Step steps[] = {{0, 6}, {2.5f, 2}, {2.5f, 2}, {3.5f, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE("at x " + std::to_string(s.x));
        Walk({s.x, 0, 1});
        Frame();
        EXPECT_EQ(HitsOf(cover, wall), s.hits);
        EXPECT_EQ(wall.enabled(), s.hits == 0);
    }
}

TEST_F(CameraCoverTransparentTest, OnlyTheCoverLayersAreHiddenAndNeverTheBodysOwnObject) {
    MeshRenderer& stageWall = Wall("Stage wall", 1.5f, "Stage", 0);
    MeshRenderer& defaultWall = Wall("Default wall", 1.5f, "Default", -2);
    // The body itself on a cover layer, with a collider its own rays start in.
    body.SetLayer(*world.project().LayerIndex("Stage"));
    body.AddComponent<BoxCollider>();
    const CameraCoverTransparent& cover = Cover();
    Frame();
    EXPECT_FALSE(stageWall.enabled());
    EXPECT_TRUE(defaultWall.enabled());
    EXPECT_TRUE(bodyRenderer.enabled());
    EXPECT_EQ(HitsOf(cover, defaultWall), 0);
    EXPECT_EQ(HitsOf(cover, bodyRenderer), 0);
}

TEST_F(CameraCoverTransparentTest, AWallTheBodyBacksIntoIsHiddenToo) {
    MeshRenderer& wall = Wall("Wall");  // z from -0.25 to 0.25
    const CameraCoverTransparent& cover = Cover();
    struct Step {
        float z;
        bool hidden;
    };
    // The body's box reaching 0.1 into the wall, just touching it, and clear of it in front.
    const Step steps[] = {{0.55f, true}, {0.65f, true}, {1, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE("at z " + std::to_string(s.z));
        Walk({0, 0, s.z});
        Frame();
        EXPECT_EQ(wall.enabled(), !s.hidden);
        EXPECT_GT(HitsOf(cover, wall), 0);
    }
}

TEST_F(CameraCoverTransparentTest, WallsOneBehindTheOtherAreAllHiddenWhicheverCameFirst) {
    for (const bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near wall made first" : "far wall made first");
        World w(testing_support::TestOptions());
        std::vector<MeshRenderer*> walls;
        for (const float z : nearFirst ? std::vector<float>{-1.5f, 0} : std::vector<float>{0, -1.5f})
            walls.push_back(&WallIn(w, "Wall", 3, "Stage", z));
        const CameraCoverTransparent& cover = BodyAndCoverIn(w);
        testing_support::Step(w);
        for (MeshRenderer* wall : walls) {
            EXPECT_FALSE(wall->enabled());
            EXPECT_EQ(HitsOf(cover, *wall), 9);
        }
        cover.subject_->transform().SetPosition({6, 0.6f, 1});
        testing_support::Step(w);
        for (MeshRenderer* wall : walls) EXPECT_TRUE(wall->enabled());
    }
}

TEST_F(CameraCoverTransparentTest, WhatItHidIsShownAgainWhenItStopsOrItsBodyGoes) {
    struct Case {
        const char* what;
        void (*stop)(World&, CameraCoverTransparent&, SceneObject& body);
    };
    const Case cases[] = {
        {"component disabled", [](World&, CameraCoverTransparent& c, SceneObject&) { c.SetEnabled(false); }},
        {"camera deactivated", [](World&, CameraCoverTransparent& c, SceneObject&) { c.sceneObject().SetActive(false); }},
        {"component destroyed", [](World& w, CameraCoverTransparent& c, SceneObject&) { w.Destroy(c); }},
        {"body destroyed", [](World& w, CameraCoverTransparent&, SceneObject& b) { w.Destroy(b); }},
        {"body deactivated", [](World&, CameraCoverTransparent&, SceneObject& b) { b.SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w(testing_support::TestOptions());
        MeshRenderer& wall = WallIn(w, "Wall");
        CameraCoverTransparent& cover = BodyAndCoverIn(w);
        SceneObject& b = cover.subject_->sceneObject();
        testing_support::Step(w, 2);
        ASSERT_FALSE(wall.enabled());
        c.stop(w, cover, b);
        testing_support::Step(w);
        EXPECT_TRUE(wall.enabled());
        testing_support::Step(w, 2);
        EXPECT_TRUE(wall.enabled());
    }
}

TEST_F(CameraCoverTransparentTest, ARendererThatWasAlreadyOffStaysOffAfterItNoLongerCovers) {
    MeshRenderer& wall = Wall("Hidden by the scene");
    wall.SetEnabled(false);
    const CameraCoverTransparent& cover = Cover();
    Frame();
    EXPECT_EQ(HitsOf(cover, wall), 6);
    EXPECT_FALSE(cover.IsHiding(wall));
    Walk({5, 0, 1});
    Frame();
    EXPECT_FALSE(wall.enabled());
}

TEST_F(CameraCoverTransparentTest, AnUnknownCoverLayerIsReportedAndTheOthersStillCount) {
    MeshRenderer& wall = Wall("Wall");
    LogCapture log;
    const CameraCoverTransparent& cover = Cover({2, 2}, {"Stage", "Walls"});
    Frame();
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "names the layer 'Walls', which the project does not have"));
    EXPECT_EQ(cover.layerMask_, 1 << *world.project().LayerIndex("Stage"));
    EXPECT_FALSE(wall.enabled());
}

TEST_F(CameraCoverTransparentTest, WithNoBodyNothingIsHiddenAndNothingIsReported) {
    MeshRenderer& wall = Wall("Wall");
    LogCapture log;
    CameraCoverTransparent& cover = Cover();
    cover.subject_ = nullptr;
    Frame();
    EXPECT_TRUE(wall.enabled());
    EXPECT_TRUE(cover.rendererHitsList_.empty());
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);
}



// Moves the camera in LateUpdate, as the camera shots do before the director places it.
class LateCameraMove : public engine::Component {
public:
    engine::Vec3 to{};
    void LateUpdate() override { transform().SetPosition(to); }
};


TEST_F(CameraCoverTransparentTest, TheRaysStartFromWhereTheCameraIsThisFrameWhateverMovesItInLateUpdate) {
    // A low wall hides the body from a low camera only: raising the camera in a frame must
    // show the wall in that very frame, whether the mover was made before the cover or after.
    for (const bool moverFirst : {true, false}) {
        SCOPED_TRACE(moverFirst ? "mover made first" : "cover made first");
        World w{testing_support::TestOptions()};
        SceneObject& cam = w.CreateObject("Main Camera");
        SceneObject& b = w.CreateObject("Body");
        MeshRenderer& subject = Shape(b, {0, 0.6f, 1}, {0.8f, 1.2f, 0.8f});
        MeshRenderer& wall = WallIn(w, "Low wall");
        const Vec3 low{0, 0.6f, -8}, high{0, 30, -1};
        cam.transform().SetPosition(low);
        LateCameraMove* mover = moverFirst ? &cam.AddComponent<LateCameraMove>() : nullptr;
        auto& cover = cam.AddComponent<CameraCoverTransparent>();
        cover.subject_ = &subject;
        cover.coverLayerNameList_ = {"Stage"};
        if (!mover) mover = &cam.AddComponent<LateCameraMove>();
        mover->to = low;

        testing_support::Step(w);
        EXPECT_FALSE(wall.enabled()) << "the low camera looks through the wall";
        mover->to = high;
        testing_support::Step(w);
        EXPECT_TRUE(wall.enabled()) << "the camera raised in this frame sees over the wall";
        mover->to = low;
        testing_support::Step(w);
        EXPECT_FALSE(wall.enabled()) << "lowered again in this frame";
    }
}

TEST_F(CameraCoverTransparentTest, ASplatOnAHiddenWallIsNotDrawnWhileTheWallIsHiddenAndReturnsWithIt) {
    MeshRenderer& wall = Wall("Wall");
    SceneObject& decals = world.CreateObject("Decals");
    auto& system = decals.AddComponent<ParticleSystem>();
    system.playOnAwake = false;
    system.renderMode = ParticleRenderMode::Flat;
    auto& pool = decals.AddComponent<game::ParticleDecalPool>();
    ParticleCollisionEvent onWall;
    onWall.intersection = {0, 1, -0.25f};  // on the wall's face towards the camera
    onWall.normal = {0, 0, -1};
    onWall.collider = wall.GetComponent<BoxCollider>();
    pool.ParticleHit(onWall, Gradient::Between({1, 0, 0, 1}, {1, 0, 0, 1}));
    Cover();

    const auto splatDrawn = [&system] {
        const Particle& p = system.GetParticles().front();
        return p.size > 0 && p.color.a > 0;
    };
    // Beside the wall, behind it, out again: the splat is drawn exactly when the wall is.
    for (const float x : {-5.0f, 0.0f, 0.0f, 5.0f}) {
        SCOPED_TRACE("at x " + std::to_string(x));
        Walk({x, 0, 1});
        Frame();
        EXPECT_EQ(wall.enabled(), x != 0);
        EXPECT_EQ(splatDrawn(), wall.enabled());
    }
}

}  // namespace
