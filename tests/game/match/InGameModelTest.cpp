/*
 * Exercises the rule that ends a match and the small state around it. CheckGame gets the player
 * and a list, reads goal and out flags, and writes the result to inGameStatus. The same rule is
 * run over plain pointers to local structs, Refs to components and the controllers' own list type,
 * so the call must stay generic over character and list. The remaining tests cover the status
 * setters, sharing of the character list, the variant's view of the model and the enumerations.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/FieldList.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/match/InGameModel.h"
#include "game/match/InGameVariant.h"
#include "support/TestWorld.h"

namespace in_game_model_test {

using Status = game::InGameConstant::InGameStatus;

// Stand-ins with only the two flags the end rule reads.
struct Character {
    // The order goaled, failed matters: the rival loop fills a Character by position from a Flags.
    bool goaled = false;
    bool failed = false;
    bool IsGoaled() const { return goaled; }
    bool IsFailed() const { return failed; }
};
// A type of its own, so CheckGame is called with a player type that differs from the list's
// element type.
struct Player : Character {};

struct Flags {
    bool goaled, failed;
};
struct CheckCase {
    const char* name;
    Flags player;
    std::vector<Flags> rivals;
    Status expected;
    friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

class CheckGameTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckGameTest, AppliesTheEndRule) {
    const CheckCase& c = GetParam();
    Player player;
    player.goaled = c.player.goaled;
    player.failed = c.player.failed;
    std::vector<Character> rivals;
    // Fill rivals completely before taking addresses: a later push_back could move the elements
    // and leave dangling pointers in list.
    for (const Flags& f : c.rivals) rivals.push_back(Character{f.goaled, f.failed});
    std::vector<const Character*> list{&player};
    for (const Character& r : rivals) list.push_back(&r);

    game::InGameModel model;
    // Play is also the expected result of an undecided check, so CheckWritesTheStatusEveryTime
    // covers that write from another starting status.
    model.StartGame();
    model.CheckGame(player, list);
    EXPECT_EQ(model.inGameStatus, c.expected);
}

// The cases fix the order of the rule: the player's goal comes first, then the player being out,
// then all rivals being out. With {true, true} the goal decides, giving Success; with the player
// and the only rival both out the result is DeathPlayer. An empty rival list counts as all out,
// hence Success for a lone player.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckGameTest,
    ::testing::Values(CheckCase{"OnlyThePlayer", {false, false}, {}, Status::Success},
                      CheckCase{"Undecided", {false, false}, {{false, false}, {false, true}}, Status::Play},
                      CheckCase{"AllRivalsOut", {false, false}, {{false, true}, {false, true}}, Status::Success},
                      CheckCase{"GoalWinsOverOut", {true, true}, {{false, false}}, Status::Success},
                      CheckCase{"PlayerOut", {false, true}, {{false, false}}, Status::DeathPlayer},
                      CheckCase{"PlayerOutAndAllRivalsOut", {false, true}, {{false, true}}, Status::DeathPlayer},
                      CheckCase{"RivalAtGoalDoesNotEndIt", {false, false}, {{true, false}}, Status::Play}),
    [](const ::testing::TestParamInfo<CheckCase>& p) { return std::string(p.param.name); });

// Skipping the first entry instead of the player would leave the player, who is not out, among the
// rivals and give Play.
TEST(InGameModelTest, PlayerIsFoundByIdentityNotByPosition) {
    Player player;
    Character rival;
    rival.failed = true;
    // The player listed last, and a rival listed twice: still only rivals are checked.
    std::vector<const Character*> list{&rival, &rival, &player};
    game::InGameModel model;
    model.CheckGame(player, list);
    EXPECT_EQ(model.inGameStatus, Status::Success);
}

// The real list holds Refs to components; a destroyed rival can no longer play.
struct CharacterComponent : engine::Component {
    bool failed = false;
    bool IsGoaled() const { return false; }
    bool IsFailed() const { return failed; }
};
struct PlayerComponent : CharacterComponent {};

TEST(InGameModelTest, DestroyedRivalInRefListCountsAsOut) {
    engine::World world{testing_support::TestOptions()};
    auto& player = world.CreateObject("Player").AddComponent<PlayerComponent>();
    auto& rival = world.CreateObject("Rival").AddComponent<CharacterComponent>();
    std::vector<engine::Ref<CharacterComponent>> list{&player, &rival};
    game::InGameModel model;
    model.CheckGame(player, list);
    EXPECT_EQ(model.inGameStatus, Status::Play);
    // The rival never sets failed and no frame runs before the next check, so Success can only
    // come from the Ref to the destroyed object being treated as out at once.
    world.Destroy(rival.sceneObject());
    model.CheckGame(player, list);
    EXPECT_EQ(model.inGameStatus, Status::Success);
}

// The controllers themselves, in the controller's own list type.
class FlagCharacter : public game::CharacterControllerBase {
public:
    // Sets both flags through the base class, so each call also overwrites the flag the caller did
    // not mean to change.
    void Flags(bool goaled, bool failed) {
        SetGoaled(goaled);
        SetFailed(failed);
    }
};

TEST(InGameModelTest, RunsOnTheRealControllerList) {
    engine::World world{testing_support::TestOptions()};
    auto& player = world.CreateObject("Player").AddComponent<FlagCharacter>();
    auto& rival = world.CreateObject("Rival").AddComponent<FlagCharacter>();
    // One list serves all three checks. The flags are read from the characters on each call, so a
    // change shows without setting the list again.
    auto list = std::make_shared<game::InGameModel::CharacterList>(game::InGameModel::CharacterList{&player, &rival});
    game::InGameModel model;
    model.SetCharacterInfoList(list);
    model.CheckGame(player, *model.characterInfoList);
    EXPECT_EQ(model.inGameStatus, Status::Play);
    rival.Flags(false, true);
    model.CheckGame(player, *model.characterInfoList);
    EXPECT_EQ(model.inGameStatus, Status::Success);
    // The rival is still out here, so this repeats the player-before-rivals order on real
    // controllers. It also shows that an earlier Success does not stick.
    player.Flags(false, true);
    model.CheckGame(player, *model.characterInfoList);
    EXPECT_EQ(model.inGameStatus, Status::DeathPlayer);
}

// Finish is overwritten by Play, so CheckGame does not look at the current status. A caller that
// wants to keep Finish has to stop checking.
TEST(InGameModelTest, CheckWritesTheStatusEveryTime) {
    Player player;
    Character rival;
    std::vector<const Character*> list{&player, &rival};
    game::InGameModel model;
    model.FinishGame();
    model.CheckGame(player, list);
    EXPECT_EQ(model.inGameStatus, Status::Play);
}

TEST(InGameModelTest, TransitionsAndInit) {
    game::InGameModel model;
    EXPECT_EQ(model.inGameStatus, Status::Init);
    EXPECT_EQ(model.selectStageId, 0);
    model.PrepareGame();
    EXPECT_EQ(model.inGameStatus, Status::Prepare);
    model.StartGame();
    EXPECT_EQ(model.inGameStatus, Status::Play);
    model.FinishGame();
    EXPECT_EQ(model.inGameStatus, Status::Finish);
    // Init does two things: it returns the status to Init from Finish and records the chosen
    // stage, which was 0 on a new model.
    model.Init(4);
    EXPECT_EQ(model.inGameStatus, Status::Init);
    EXPECT_EQ(model.selectStageId, 4);
}

// The entry is added after the list was handed over; a copy would still have size 0.
TEST(InGameModelTest, CharacterListIsSharedNotCopied) {
    auto list = std::make_shared<game::InGameModel::CharacterList>();
    game::InGameModel model;
    model.SetCharacterInfoList(list);
    list->emplace_back();
    ASSERT_NE(model.characterInfoList, nullptr);
    EXPECT_EQ(model.characterInfoList->size(), 1u);
}

// The variant keeps no status of its own: without a model it reports None, and afterwards it reads
// whatever the current model holds.
TEST(InGameVariantTest, StatusComesFromTheCurrentModel) {
    game::InGameVariant variant;
    EXPECT_EQ(variant.GetGameStatus(), Status::None) << "no attempt has set a model yet";
    variant.inGameModel = std::make_shared<game::InGameModel>();
    variant.inGameModel->StartGame();
    EXPECT_EQ(variant.GetGameStatus(), Status::Play);
}

// The enumerations load from data by member name, with the declared numbers.
TEST(InGameConstantTest, EnumerationsHaveTheirNamesAndValues) {
    using C = game::InGameConstant;
    EXPECT_EQ(engine::EnumFromName<C::Scene>("Title"), C::Scene::Title);
    EXPECT_EQ(engine::EnumName(C::Scene::InGame), "InGame");
    // None is not zero, so a zero-initialised InGameStatus does not mean None.
    EXPECT_EQ(static_cast<int>(C::InGameStatus::None), 999);
    EXPECT_EQ(engine::EnumName(C::InGameStatus::DeathPlayer), "DeathPlayer");
    EXPECT_EQ(engine::EnumFromName<C::HitEvent>("BonusGoal"), C::HitEvent::BonusGoal);
    EXPECT_EQ(static_cast<int>(C::ButtonType::NextGame), 4);
    EXPECT_EQ(engine::EnumFromName<C::SettingButtonType>("PrivacyPolicy"), C::SettingButtonType::PrivacyPolicy);
    // Adding or removing a status changes this count, so the number has to be updated with the
    // enumeration.
    EXPECT_EQ(engine::EnumEntries<C::InGameStatus>().size(), 12u);
    EXPECT_FLOAT_EQ(C::MINI_MAP_SIZE, 40.0f);
}

}  // namespace in_game_model_test
