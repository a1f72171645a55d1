// Flat particles are drawn lying in their own rotation: splats on a surface, facing its normal.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/ParticleSystem.h"
#include "tests/engine/gl/GlFixture.h"

using namespace engine;
using namespace gl_testing;

namespace {

const Color kGround = Hex(0xD9D4CC);
const Color kPaint = Hex(0x009E73);

// A floor and a wall seen from straight above, splats laid on them.
class FlatParticleTest : public GlFixture {
protected:
    ParticleSystem* splats = nullptr;
    void SetUp() override {
        GlFixture::SetUp();
        MakeCamera({0, 10, -0.01f}, {0, 0, 0}, Hex(0xBFD8EA));
        MakeShape("Floor", Mesh::Plane(Vec2(20), 4), kGround, {0, 0, 0});
        SceneObject& o = world.CreateObject("Splats");
        splats = &o.AddComponent<ParticleSystem>();
        splats->Stop(true, true);
        splats->renderMode = ParticleRenderMode::Flat;
    }
    static Particle Splat(const Vec3& at, const Vec3& rotation, float size = 1.5f) {
        Particle p;
        p.position = at;
        p.rotation3D = rotation;
        p.size = size;
        p.color = kPaint;
        p.startLifetime = p.remainingLifetime = 100;
        return p;
    }
    static bool IsPaint(const Color& c) { return Near(c, kPaint, 0.08f); }
};

TEST_F(FlatParticleTest, ASplatFacingUpLiesOnTheFloorInItsColourAndOneOnItsEdgeIsNotSeen) {
    // Facing up: the rotation that looks along (0, 1, 0) is 270 degrees about x; the spin (z)
    // turns it about its own normal.
    splats->SetParticles(std::vector<Particle>{Splat({-2, 0, 0}, {270, 0, 40}), Splat({2, 0, 0}, {0, 0, 0})});
    const ImageBuffer image = Render();
    EXPECT_TRUE(IsPaint(ColorAt(image, {-2, 0, 0}))) << "the splat lying flat is seen whole";
    EXPECT_TRUE(IsPaint(ColorAt(image, {-2.3f, 0, 0.2f})));
    EXPECT_FALSE(IsPaint(ColorAt(image, {-2, 0, 1.2f}))) << "no bigger than its size";
    // The second stands upright facing +z: from above only its edge, a line at most.
    EXPECT_FALSE(IsPaint(ColorAt(image, {2.4f, 0, 0.3f})));
    EXPECT_FALSE(IsPaint(ColorAt(image, {2, 0, 0.3f})));
}

TEST_F(FlatParticleTest, TheSameParticlesAsBillboardsFaceTheCamera) {
    splats->renderMode = ParticleRenderMode::Billboard;
    splats->SetParticles(std::vector<Particle>{Splat({2, 0.1f, 0}, {0, 0, 0})});
    const ImageBuffer image = Render();
    EXPECT_TRUE(IsPaint(ColorAt(image, {2, 0.1f, 0}))) << "a billboard ignores the rotation";
}

TEST_F(FlatParticleTest, TransparentOrEmptySlotsDrawNothing) {
    Particle empty = Splat({0, 0, 0}, {270, 0, 0});
    empty.color = {0, 0, 0, 0};
    Particle none = Splat({1, 0, 0}, {270, 0, 0}, 0);
    splats->SetParticles(std::vector<Particle>{empty, none});
    const ImageBuffer image = Render();
    for (const Vec3& at : {Vec3(0, 0, 0), Vec3(1, 0, 0)})
        EXPECT_TRUE(Near(ColorAt(image, at), ColorAt(image, at + Vec3(0, 0, 3)), 0.02f)) << "the floor shows through at " << at.x;
}

}  // namespace
