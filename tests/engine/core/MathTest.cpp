/*
 * Fixes the conventions that the math helpers, transforms and random numbers must keep: angles in
 * degrees, positive yaw turning forward to the right, world values derived from the parent chain,
 * and equal seeds giving equal sequences. The transform tests build small hierarchies in a World
 * and read positions, order, paths and versions back through them.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, PositiveYawTurnsForwardToTheRight) {
    ExpectVec(math::Euler({0, 90, 0}) * math::kForward, {1, 0, 0});
    ExpectVec(math::Euler({0, -90, 0}) * math::kForward, {-1, 0, 0});
    // A positive pitch about x tips forward downwards.
    ExpectVec(math::Euler({90, 0, 0}) * math::kForward, {0, -1, 0});
}

TEST(MathTest, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {45, 0, 350}, {300, 120, 15}};
    for (const Vec3& e : cases) {
        const Quat q = math::Euler(e);
        // Compares the rotations, not the angles, since different angle triples can describe the
        // same rotation.
        const Quat back = math::Euler(math::ToEuler(q));
        EXPECT_NEAR(math::Angle(q, back), 0, 0.01f) << e.x << "," << e.y << "," << e.z;
    }
    // Here the angles themselves count: -90 comes back as 270.
    ExpectVec(math::ToEuler(math::Euler({0, -90, 0})), {0, 270, 0}, 1e-3f);
}

TEST(MathTest, LookRotationFacesTheDirectionWithUpKept) {
    const Quat q = math::LookRotation({1, 0, 1});
    ExpectVec(q * math::kForward, glm::normalize(Vec3(1, 0, 1)));
    ExpectVec(q * math::kUp, {0, 1, 0});
    EXPECT_NEAR(math::ToEuler(q).y, 45, 1e-3f);
}

TEST(MathTest, AnglesSignedAndUnsigned) {
    EXPECT_NEAR(math::Angle({0, 0, 1}, {1, 0, 0}), 90, 1e-4f);
    EXPECT_NEAR(math::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90, 1e-4f);
    // The third vector is the axis that decides the sign: about up, turning from +z to +x is +90
    // and to -x is -90.
    EXPECT_NEAR(math::SignedAngle({0, 0, 1}, {-1, 0, 0}, {0, 1, 0}), -90, 1e-4f);
    // A zero vector has no direction; the answer must be 0, not the NaN that dividing by its
    // length would give.
    EXPECT_EQ(math::Angle({0, 0, 0}, {1, 0, 0}), 0);
    // Takes the short way across 360: from 350 to 10 is +20, not -340.
    EXPECT_NEAR(math::DeltaAngle(350, 10), 20, 1e-4f);
}

TEST(TransformTest, WorldValuesFollowTheParent) {
    World world;
    auto& parent = world.CreateObject("P");
    auto& child = world.CreateObject("C", &parent);
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    child.transform().SetLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0) and then added to
    // the parent's x of 10.
    ExpectVec(child.transform().position(), {12, 0, 0});
    ExpectVec(child.transform().forward(), {1, 0, 0});
    child.transform().SetPosition({10, 0, -4});
    // The same steps undone: (10, 0, -4) less the parent's position is (0, 0, -4), turned back it
    // is (4, 0, 0), and halved by the scale (2, 0, 0).
    ExpectVec(child.transform().localPosition(), {2, 0, 0});
    // Re-parenting to the root keeps the world pose.
    child.transform().SetParent(nullptr);
    ExpectVec(child.transform().position(), {10, 0, -4});
    ExpectVec(child.transform().forward(), {1, 0, 0});
    EXPECT_EQ(parent.transform().childCount(), 0u);
}

TEST(TransformTest, SiblingOrderAndPaths) {
    World world;
    auto& root = world.CreateObject("Root");
    auto& a = world.CreateObject("A", &root);
    auto& b = world.CreateObject("B", &root);
    world.CreateObject("Deep", &b);
    EXPECT_EQ(b.transform().GetSiblingIndex(), 1);
    b.transform().SetAsFirstSibling();
    EXPECT_EQ(&root.transform().GetChild(0).sceneObject(), &b);
    EXPECT_EQ(a.transform().GetSiblingIndex(), 1);
    ASSERT_NE(root.transform().Find("B/Deep"), nullptr);
    EXPECT_EQ(root.transform().Find("B/Nope"), nullptr);
    // B is a child of Root, so this would close a loop in the hierarchy.
    EXPECT_THROW(root.transform().SetParent(&b.transform()), std::invalid_argument);
}

TEST(RandomTest, RangesAndSeeds) {
    Random a(42), b(42), c(43);
    bool differs = false;
    bool sawMin = false, sawMaxExclusive = false;
    for (int i = 0; i < 2000; ++i) {
        const int x = a.Range(0, 3);
        EXPECT_EQ(x, b.Range(0, 3));
        differs |= x != c.Range(0, 3);
        sawMin |= x == 0;
        sawMaxExclusive |= x == 3;
        const float f = a.Range(-1.0f, 1.0f);
        // Each generator has to make the same calls in the same order. Without this draw, b would
        // fall out of step with a and the comparison above would fail.
        b.Range(-1.0f, 1.0f);
        c.Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_TRUE(differs);
    EXPECT_TRUE(sawMin);
    // The integer range leaves out its upper bound, so Range(0, 3) gives 0 to 2, while the float
    // range above may reach both ends.
    EXPECT_FALSE(sawMaxExclusive);
    // An empty range gives its bound back.
    EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace

namespace {

TEST(TransformTest, VersionChangesWithEveryMoveOfItselfOrAParentAndWithReparenting) {
    World world;
    auto& a = world.CreateObject("A");
    auto& b = world.CreateObject("B");
    auto& child = world.CreateObject("C", &a);
    // Give the parents different histories, so a sum of counters could repeat a value.
    for (int i = 0; i < 3; ++i) a.transform().SetLocalPosition({float(i), 0, 0});
    std::uint64_t last = child.transform().version();
    // Tells whether the version moved since the previous call, as each call stores what it read.
    // That is why a second call without a move in between must say no.
    auto changed = [&] {
        const std::uint64_t now = child.transform().version();
        const bool c = now != last;
        last = now;
        return c;
    };
    a.transform().SetLocalPosition({5, 0, 0});
    EXPECT_TRUE(changed());
    child.transform().SetParent(&b.transform());
    EXPECT_TRUE(changed());
    EXPECT_FALSE(changed());
    b.transform().SetLocalEulerAngles({0, 30, 0});
    EXPECT_TRUE(changed());
}

}  // namespace
