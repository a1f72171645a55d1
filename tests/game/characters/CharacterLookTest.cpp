// How the characters are drawn: every part of the standing body and of the knocked-out ragdoll
// is the rounded shape made from that part's own joint (so the joints, colliders and motions are
// the ones they always were), and the body's colour materials carry a dark outline that stands
// out on the light floor and against every character colour.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/characters/CharacterView.h"
#include "tests/game/characters/CharacterFixture.h"

using namespace engine;
using testing_support::SpawnCharacter;

namespace character_look_test {

float Luma(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

Color Hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1};
}

// `mesh` is the rounded shape for a joint of world scale `joint`.
::testing::AssertionResult RoundedFor(const Mesh& mesh, const Vec3& joint) {
    const Mesh expected = Mesh::Rounded(joint);
    if (mesh.vertices.size() != expected.vertices.size() || mesh.indices != expected.indices)
        return ::testing::AssertionFailure() << "'" << mesh.assetPath << "' is not the rounded shape of a " << joint.x << " x "
                                             << joint.y << " x " << joint.z << " joint";
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
        if (glm::distance(mesh.vertices[i], expected.vertices[i]) > 1e-5f)
            return ::testing::AssertionFailure() << "'" << mesh.assetPath << "' differs from the " << joint.x << " x " << joint.y
                                                 << " x " << joint.z << " joint's rounded shape at vertex " << i;
    return ::testing::AssertionSuccess();
}

class CharacterLookTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
};

TEST_F(CharacterLookTest, EveryDrawnPartOfTheBodyIsRoundedForItsOwnJoint) {
    auto c = SpawnCharacter(world);
    const SceneObject* model = c.view->animationRoot.Get();  // Body/Root/Model
    ASSERT_NE(model, nullptr);
    int parts = 0;
    for (const MeshFilter* filter : model->GetComponentsInChildren<MeshFilter>(true)) {
        const SceneObject& part = filter->sceneObject();
        SCOPED_TRACE(part.name());
        ASSERT_TRUE(filter->mesh);
        EXPECT_TRUE(RoundedFor(*filter->mesh, part.transform().lossyScale()));
        ++parts;
    }
    EXPECT_EQ(parts, 10);  // torso, head, two arms, two legs, the held ball and three on the belt
}

TEST_F(CharacterLookTest, TheKnockedOutRagdollIsRoundedBoneByBoneAndWearsTheOutlinedBody) {
    auto c = SpawnCharacter(world);
    c.view->Failed(false);
    auto* skin = c.view->RagdollModel()->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->bones.size(), 7u);
    for (std::size_t i = 0; i < skin->bones.size(); ++i) {
        ASSERT_TRUE(skin->bones[i]);
        SCOPED_TRACE(skin->bones[i]->name());
        ASSERT_TRUE(skin->MeshOfBone(i));
        EXPECT_TRUE(RoundedFor(*skin->MeshOfBone(i), skin->bones[i]->transform().localScale()));
    }
    ASSERT_TRUE(skin->sharedMaterial());
    EXPECT_GT(skin->sharedMaterial()->outline.a, 0.99f) << "the ragdoll keeps the body's outline";
}

// The outline of every character colour: opaque, far darker than the floor, and darker than
// the colour it goes round, so the edge shows on both sides.
TEST_F(CharacterLookTest, TheCharacterColoursHaveADarkOutline) {
    const float floor = Luma(Hex(0xD9D4CC));
    for (const char* name : {"CharacterVermilion", "CharacterSkyBlue", "CharacterBluishGreen", "CharacterYellow",
                             "CharacterReddishPurple", "CharacterA", "CharacterB"}) {
        SCOPED_TRACE(name);
        const auto m = world.resources().Load<Material>(std::string("materials/") + name);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->outline.a, 1.0f);
        EXPECT_LT(Luma(m->outline), floor - 0.6f);
        EXPECT_LT(Luma(m->outline), Luma(m->color) - 0.25f);
    }
    // The prefab's body is drawn with them: its renderers in the body's colour are outlined.
    auto c = SpawnCharacter(world);
    ASSERT_TRUE(c.view->animatorRenderer);
    EXPECT_GT(c.view->animatorRenderer->sharedMaterial()->outline.a, 0.99f);
}

}  // namespace character_look_test
