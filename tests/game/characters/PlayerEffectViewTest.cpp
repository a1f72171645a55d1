/*
 * Spawns a character and drives its effect view directly: the recovery labels, the burst that goes
 * with them, and the jet. The tests look for labels under addedEffectRoot, then step the world to
 * see them go. The last test leaves the view aside and checks the self-removing component on a
 * bare object.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/characters/AutoAnimationDestroy.h"
#include "game/characters/PlayerEffectView.h"
#include "game/hud/GetItemTextView.h"
#include "tests/game/characters/CharacterFixture.h"

using namespace engine;
using game::PlayerEffectView;

namespace {

class PlayerEffectViewTest : public ::testing::Test {
protected:
    // Declaration order matters: the character is spawned into the world, and `effects` is a
    // reference into that character's view.
    World world{testing_support::TestOptions()};
    testing_support::CharacterSpawn c = testing_support::SpawnCharacter(world);
    PlayerEffectView& effects = *c.view->playerEffectView;
    std::vector<game::GetItemTextView*> Labels() const {
        return effects.addedEffectRoot->GetComponentsInChildren<game::GetItemTextView>();
    }
};

TEST_F(PlayerEffectViewTest, GainTextIsAPlusAndTheShortestNumber) {
    EXPECT_EQ(PlayerEffectView::GainText(1), "+1");
    EXPECT_EQ(PlayerEffectView::GainText(1.5f), "+1.5");
    EXPECT_EQ(PlayerEffectView::GainText(0.1f), "+0.1");
}

TEST_F(PlayerEffectViewTest, EachRecoveryAddsALabelAndPlaysTheBurst) {
    effects.ShowRecoveryEffect(1);
    EXPECT_TRUE(effects.recoveryEffect->isPlaying());
    effects.ShowRecoveryEffect(2.5f);
    const auto labels = Labels();
    // Must stop the test on failure, since both labels are indexed below.
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->text->text(), "+1");
    EXPECT_EQ(labels[1]->text->text(), "+2.5");
    EXPECT_EQ(labels[0]->transform().localScale(), Vec3(1));
    EXPECT_EQ(labels[0]->transform().localPosition(), Vec3(0));
    // The label template removes itself once its animation has played (1 s).
    world.StepFrames(70);
    EXPECT_TRUE(Labels().empty());
}

TEST_F(PlayerEffectViewTest, JetIsShownHiddenAndStoppedWhileRunning) {
    effects.ShowJetEffect();
    EXPECT_TRUE(effects.jetEffect->sceneObject().activeSelf());
    EXPECT_TRUE(effects.jetEffect->isPlaying());
    effects.ShowRunningEffect();
    EXPECT_FALSE(effects.jetEffect->isPlaying());
    effects.HideJetEffect();
    EXPECT_FALSE(effects.jetEffect->sceneObject().activeSelf());
    // Without the optional systems nothing is skipped but the particles.
    effects.recoveryEffect.Reset();
    // With both particle references empty the calls must still return, and the recovery must still
    // add its label.
    effects.jetEffect.Reset();
    effects.ShowRunningEffect();
    effects.ShowRecoveryEffect(3);
    EXPECT_EQ(Labels().size(), 1u);
}

TEST_F(PlayerEffectViewTest, AnimatedObjectWithoutAClipStays) {
    SceneObject& o = world.CreateObject("Label");
    o.AddComponent<Animation>();
    auto& destroyer = o.AddComponent<game::AutoAnimationDestroy>();
    destroyer.animation = o.GetComponent<Animation>();
    // A Ref can be tested after its object is destroyed; the plain reference `o` could not.
    Ref<SceneObject> handle(o);
    world.StepFrames(120);
    EXPECT_TRUE(handle);
}

}  // namespace
