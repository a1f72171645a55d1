// The world pose a transform keeps: the matrix is exactly translation × rotation × scale of
// each level, and it follows a parent that moves after it was read.
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

Mat4 LocalMatrix(const Vec3& p, const Quat& q, const Vec3& s) {
    return glm::translate(Mat4(1), p) * glm::mat4_cast(glm::normalize(q)) * glm::scale(Mat4(1), s);
}

TEST(TransformWorldPose, MatrixIsTheProductOfEachLevelAndFollowsAMovingParent) {
    World world(testing_support::TestOptions());
    SceneObject& parent = world.CreateObject("Parent");
    SceneObject& child = world.CreateObject("Child", &parent);
    const Quat childRotation = math::Euler({10, -35, 70});
    child.transform().SetLocalPosition({1.5f, -2, 0.25f});
    child.transform().SetLocalRotation(childRotation);
    child.transform().SetLocalScale({2, -0.5f, 3});
    struct Case {
        Vec3 position;
        Vec3 euler;
        Vec3 scale;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{4, 5, -6}, {30, 60, -15}, {1, 2, 0.5f}},
        {{-3, 0.5f, 9}, {-80, 170, 5}, {-1, 1, 4}},  // a mirror
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x << "," << c.euler.x << "," << c.scale.x);
        (void)child.transform().position();  // read first: the pose is kept until the parent moves
        parent.transform().SetLocalPosition(c.position);
        parent.transform().SetLocalRotation(math::Euler(c.euler));
        parent.transform().SetLocalScale(c.scale);
        const Mat4 expected = LocalMatrix(c.position, math::Euler(c.euler), c.scale) *
                              LocalMatrix({1.5f, -2, 0.25f}, childRotation, {2, -0.5f, 3});
        const Mat4& got = child.transform().localToWorld();
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) EXPECT_FLOAT_EQ(got[col][row], expected[col][row]) << col << "," << row;
        EXPECT_FLOAT_EQ(child.transform().position().x, expected[3].x);
    }
}

}  // namespace
