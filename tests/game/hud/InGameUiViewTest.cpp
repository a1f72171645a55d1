#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/hud/MiniMapUiView.h"
#include "tests/game/hud/HudFixture.h"

using namespace engine;
using game::InGameUiView;
using Status = game::InGameConstant::InGameStatus;
using ButtonType = game::InGameConstant::ButtonType;

namespace {

class InGameUiViewTest : public hud_testing::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        view = &LoadHud();
        model.characterInfoList = std::make_shared<game::InGameModel::CharacterList>();
        view->Init(model, [this](ButtonType b) { sent.push_back(b); });
    }
    bool Shown(const Ref<SceneObject>& o) const { return o->activeInHierarchy(); }
    std::string Caption() const { return view->resulButtonText->text(); }
    Vec2 ScreenCentreOf(const Ref<SceneObject>& o) const { return o->GetComponent<UIRect>()->ScreenRect().center(); }

    InGameUiView* view = nullptr;
    game::InGameModel model;
    std::vector<ButtonType> sent;
};

// The button appears 0.5 s after the panel (frame 30 of 1/60 s, not 29), with the caption and
// decoration of the status the panel was shown with, and a tap on it sends that status's code.
TEST_F(InGameUiViewTest, ResultButtonShowsAtHalfASecondAndSendsTheCodeOfTheResult) {
    struct Case {
        Status status;
        const char* caption;
        std::size_t decoration;
        ButtonType code;
    };
    const Case cases[] = {
        {Status::Success, "NextGame", 0, ButtonType::NextGame},
        {Status::DeathPlayer, "RetryGame", 1, ButtonType::Retry},
        {Status::Finish, "RetryGame", 1, ButtonType::Retry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        sent.clear();
        view->Init(model, [this](ButtonType b) { sent.push_back(b); });
        view->UpdatePlay(model);
        model.inGameStatus = c.status;
        view->ShowResult(model);
        model.inGameStatus = Status::Play;  // the stored status decides, not the model's later one
        EXPECT_TRUE(Shown(view->resultRoot));
        EXPECT_FALSE(Shown(view->playRoot));
        // It starts below the screen, under the point where it comes to rest.
        const Vec3 start = view->resultActionPoint->transform().position();
        EXPECT_EQ(view->resultActionRoot->transform().position().x, start.x);
        EXPECT_LT(view->resultActionRoot->GetComponent<UIRect>()->ScreenRect().max().y, 0) << "off the screen";

        testing_support::Step(world, 29);
        EXPECT_FALSE(Shown(view->resulButton));
        EXPECT_EQ(Caption(), "");
        for (const auto& d : view->resultObjectList) EXPECT_FALSE(d->activeSelf());
        testing_support::Step(world, 1);
        ASSERT_TRUE(Shown(view->resulButton));
        EXPECT_EQ(Caption(), c.caption);
        for (std::size_t i = 0; i < view->resultObjectList.size(); ++i)
            EXPECT_EQ(view->resultObjectList[i]->activeSelf(), i == c.decoration) << i;
        EXPECT_NEAR(view->resultActionRoot->anchoredPosition().y, 0, 1e-3) << "the slide has ended at 0";

        // The hop lands on the resting point, 0.2 s later.
        testing_support::Step(world, 12);
        const Vec3 end = view->resultActionRoot->transform().position();
        EXPECT_NEAR(end.x, start.x, 1e-3);
        EXPECT_NEAR(end.y, start.y, 1e-3);
        EXPECT_TRUE(sent.empty());
        Tap(ScreenCentreOf(view->resulButton));
        EXPECT_EQ(sent, std::vector<ButtonType>{c.code});
    }
}

TEST_F(InGameUiViewTest, ANewInitDuringTheSlideStopsItWhereItStandsAndHidesThePanel) {
    model.inGameStatus = Status::Success;
    view->ShowResult(model);
    testing_support::Step(world, 10);
    const Vec2 stoppedAt = view->resultActionRoot->anchoredPosition();
    ASSERT_LT(stoppedAt.y, -1) << "still on its way up";
    view->Init(model, [this](ButtonType b) { sent.push_back(b); });
    EXPECT_FALSE(Shown(view->resultRoot));
    EXPECT_EQ(view->resultSequence, nullptr);
    testing_support::Step(world, 60);
    EXPECT_EQ(view->resultActionRoot->anchoredPosition(), stoppedAt);
    EXPECT_EQ(Caption(), "") << "the killed sequence never showed the result";
    for (const auto& d : view->resultObjectList) EXPECT_FALSE(d->activeSelf());
    EXPECT_EQ(view->resultStatus, Status::None);
    view->OnClickResultButton();
    EXPECT_EQ(sent, std::vector<ButtonType>{ButtonType::Retry}) << "no result shown: the button means retry";
}

// Shown again while it slides in, the panel starts over: the first animation never shows the
// button early.
TEST_F(InGameUiViewTest, ASecondResultStartsTheSlideOver) {
    model.inGameStatus = Status::Success;
    view->ShowResult(model);
    testing_support::Step(world, 10);
    model.inGameStatus = Status::DeathPlayer;
    view->ShowResult(model);
    testing_support::Step(world, 29);
    EXPECT_FALSE(Shown(view->resulButton));
    testing_support::Step(world, 1);
    EXPECT_TRUE(Shown(view->resulButton));
    EXPECT_EQ(Caption(), "RetryGame");
    EXPECT_FALSE(view->resultObjectList[0]->activeSelf());
    EXPECT_TRUE(view->resultObjectList[1]->activeSelf());
}

TEST_F(InGameUiViewTest, PlayPanelCountsTheCharactersStillStanding) {
    auto& player = MakeCharacter("Player");
    std::vector<hud_testing::HudCharacter*> rivals;
    for (const char* n : {"Rival1", "Rival2", "Rival3"}) rivals.push_back(&MakeCharacter(n));
    *model.characterInfoList = {&player, rivals[0], rivals[1], rivals[2]};
    view->UpdatePlay(model);
    EXPECT_TRUE(Shown(view->playRoot));
    EXPECT_EQ(view->remainingCharacterNumText->text(), "4");
    rivals[1]->Fail();
    player.Goal();  // reaching the goal still counts
    view->UpdatePlay(model);
    EXPECT_EQ(view->remainingCharacterNumText->text(), "3");
    // A character that is gone is out, as the end rule counts it.
    world.Destroy(rivals[2]->sceneObject());
    view->UpdatePlay(model);
    EXPECT_EQ(view->remainingCharacterNumText->text(), "2");
    view->HidePlay(model);
    EXPECT_FALSE(Shown(view->playRoot));
}

TEST_F(InGameUiViewTest, TheMinimapFollowsIsShowMiniMapForTheWholeMatch) {
    for (const bool show : {false, true}) {
        SCOPED_TRACE(show);
        view->isShowMiniMap = show;
        view->Init(model, {});
        view->ShowPrepare();
        testing_support::Step(world, 30);
        view->HidePrepare();
        for (int i = 0; i < 30; ++i) {
            view->UpdatePlay(model);
            testing_support::Step(world, 1);
            ASSERT_EQ(view->miniMap->sceneObject().activeInHierarchy(), show) << "frame " << i;
        }
    }
}

TEST_F(InGameUiViewTest, PanelsFollowThePrepareSequence) {
    EXPECT_FALSE(Shown(view->prepareRoot));
    EXPECT_FALSE(Shown(view->playRoot));
    EXPECT_FALSE(Shown(view->resultRoot));
    EXPECT_TRUE(view->resulButton->activeSelf());
    view->ShowPrepare();
    EXPECT_TRUE(Shown(view->prepareRoot));
    view->StartGame();
    view->HidePrepare();
    EXPECT_FALSE(Shown(view->prepareRoot));
}

// Every handler sends its code; before Init (no listener) none does anything.
TEST_F(InGameUiViewTest, HandlersSendTheirCodesOnlyOnceThereIsAListener) {
    InGameUiView& fresh = LoadHud();
    fresh.OnClickStartButton();
    fresh.OnClickRetryButton();
    fresh.OnClickResultButton();
    fresh.OnClickSettingButton();
    std::vector<ButtonType> got;
    fresh.Init(model, [&got](ButtonType b) { got.push_back(b); });
    fresh.OnClickStartButton();
    fresh.OnClickRetryButton();
    fresh.OnClickSettingButton();
    EXPECT_EQ(got, (std::vector<ButtonType>{ButtonType::Start, ButtonType::Retry}));
}

// A bot (or a player stuck somewhere) gives up with the small button on the play panel.
TEST_F(InGameUiViewTest, TheRetryButtonOfThePlayPanelSendsRetry) {
    view->UpdatePlay(model);
    testing_support::Step(world, 1);
    Tap(ScreenCentreOf(world.Find("RetryButton")));
    EXPECT_EQ(sent, std::vector<ButtonType>{ButtonType::Retry});
}

// Once the end rule has decided (a success shows the panel once more with its final count; a
// knock-out hides it), the play panel's Retry gives nothing up; the next attempt's Init, or the
// result panel's own button, answer again.
TEST_F(InGameUiViewTest, TheRetryButtonGivesNothingUpBetweenAResultAndItsPanel) {
    model.inGameStatus = Status::Play;
    view->UpdatePlay(model);
    const Vec2 retry = ScreenCentreOf(world.Find("RetryButton"));
    testing_support::Step(world, 1);
    Tap(retry);
    ASSERT_EQ(sent, std::vector<ButtonType>{ButtonType::Retry}) << "in play it gives the attempt up";

    struct Case {
        const char* what;
        Status status;
        bool panelShown;  // a success shows the panel again, a knock-out leaves it hidden
    };
    const Case cases[] = {{"success", Status::Success, true},
                          {"player out", Status::DeathPlayer, false},
                          {"failed", Status::Failed, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        view->Init(model, [this](ButtonType b) { sent.push_back(b); });
        model.inGameStatus = Status::Play;
        view->UpdatePlay(model);
        model.inGameStatus = c.status;
        view->HidePlay(model);
        if (c.panelShown) view->UpdatePlay(model);
        ASSERT_EQ(Shown(view->playRoot), c.panelShown);
        testing_support::Step(world, 1);
        if (c.panelShown) Tap(retry);
        view->OnClickRetryButton();
        EXPECT_TRUE(sent.empty()) << "the decided attempt is not given up";

        view->ShowResult(model);
        testing_support::Step(world, 31);
        ASSERT_TRUE(Shown(view->resulButton));
        Tap(ScreenCentreOf(view->resulButton));
        EXPECT_EQ(sent, std::vector<ButtonType>{c.status == Status::Success ? ButtonType::NextGame : ButtonType::Retry});

        sent.clear();
        view->Init(model, [this](ButtonType b) { sent.push_back(b); });
        model.inGameStatus = Status::Play;
        view->UpdatePlay(model);
        testing_support::Step(world, 1);
        Tap(retry);
        EXPECT_EQ(sent, std::vector<ButtonType>{ButtonType::Retry}) << "the next attempt's Retry works";
    }
}

// The match controller answers a button by starting the next attempt, whose Init hands in a
// new listener while the old one is still running.
TEST_F(InGameUiViewTest, AListenerMayReInitTheViewWhileItRuns) {
    auto log = std::make_shared<std::vector<std::string>>();
    view->Init(model, [this, log, tag = std::string(64, 'a')](ButtonType) {
        view->Init(model, [log](ButtonType) { log->push_back("second"); });
        log->push_back(tag.substr(0, 5));  // the first listener's own state, after the swap
    });
    view->OnClickRetryButton();
    view->OnClickRetryButton();
    EXPECT_EQ(*log, (std::vector<std::string>{"aaaaa", "second"}));
}

TEST_F(InGameUiViewTest, TheHudPrefabHasTheLayoutTheViewNeeds) {
    ASSERT_TRUE(view->miniMap && view->characterArrow && view->resultActionRoot && view->resultActionPoint);
    EXPECT_GE(view->resultObjectList.size(), 2u);
    // The map's width is the 40 units of the stage's width, less the margins.
    const auto& map = *view->miniMap;
    EXPECT_FLOAT_EQ(map.mapScale, (map.background->rect().width - 2 * map.edgeSize) / 40);
    EXPECT_TRUE(view->isShowMiniMap);
    for (const Text* t : view->sceneObject().GetComponentsInChildren<Text>(true)) {
        SCOPED_TRACE(t->sceneObject().name());
        EXPECT_GE(t->fontSize, 48);
        EXPECT_GT(t->outlineWidth, 0);
        EXPECT_FALSE(t->raycastTarget) << "labels never take a press from the buttons or the steering";
    }
}

// The minimap is fixed to the world at the scale its width sets: a character 20 units to either
// side (half of the 40 it covers) sits on the background's inner edge, and every stage's start
// points and goal lie inside it, on the reference 1080 x 1920 screen.
TEST_F(InGameUiViewTest, TheMinimapsWidthCoversFortyUnitsAndItsHeightEveryStage) {
    Screen::Of(world).SetSize(1080, 1920);
    game::MiniMapUiView& map = *view->miniMap;
    auto& character = MakeCharacter("Runner");
    map.characterList = {&character};
    view->Init(model, [](ButtonType) {});
    view->playRoot->SetActive(true);
    const auto iconAt = [&](const Vec3& position) {
        Place(character, position);
        testing_support::Step(world, 1);
        return map.iconList.at(0)->GetComponent<UIRect>()->ScreenRect().center();
    };
    const Rect back = map.background->ScreenRect();
    const float pixelsPerUnit = back.width / map.background->rect().width;
    const float edge = map.edgeSize * pixelsPerUnit;
    EXPECT_NEAR(iconAt({-20, 0, 0}).x, back.x + edge, 0.05f);
    EXPECT_NEAR(iconAt({20, 0, 0}).x, back.x + back.width - edge, 0.05f);

    std::vector<std::pair<std::string, Vec3>> places;
    for (int n = 1; n <= 5; ++n) {
        const std::string stage = "Stage" + std::to_string(n);
        const auto prefab = world.resources().Load<Prefab>("stages/" + stage);
        const std::function<void(const SceneObject&, bool)> visit = [&](const SceneObject& o, bool isStart) {
            if (isStart || o.tag() == "Goal") places.emplace_back(stage + " " + o.name(), o.transform().position());
            for (std::size_t i = 0; i < o.childCount(); ++i) visit(o.child(i), o.name() == "StartPoints");
        };
        visit(prefab->root(), false);
    }
    ASSERT_GE(places.size(), 10u);
    const Rect inner{back.x + edge, back.y + edge, back.width - 2 * edge, back.height - 2 * edge};
    for (const auto& [what, position] : places) {
        SCOPED_TRACE(what);
        const Vec2 at = iconAt(position);
        EXPECT_TRUE(inner.Contains(at)) << at.x << ", " << at.y << " outside " << inner.x << ", " << inner.y << " + "
                                        << inner.width << " x " << inner.height;
    }
}

}  // namespace
