#pragma once
// Characters made from the real prefab, for the tests of the body, the throw and the ball.
#include <memory>
#include <vector>

#include "engine/scene/SceneLoader.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/characters/PlayerView.h"
#include "game/match/InGameConstant.h"
#include "game/match/RoutePoint.h"
#include "support/TestWorld.h"

namespace testing_support {

struct CharacterSpawn {
    engine::SceneObject* root = nullptr;
    game::CharacterControllerBase* controller = nullptr;
    game::PlayerView* view = nullptr;
    std::shared_ptr<std::vector<game::InGameConstant::HitEvent>> hits = std::make_shared<std::vector<game::InGameConstant::HitEvent>>();
    std::shared_ptr<std::vector<game::RoutePoint*>> routes = std::make_shared<std::vector<game::RoutePoint*>>();
};

inline std::shared_ptr<engine::Prefab> CharacterPrefab(engine::World& world) {
    return world.resources().Load<engine::Prefab>("prefabs/Character");
}

// A character placed at `position` facing `yaw` degrees, its body initialised with callbacks
// that record what it reports (the controller is left alone).
inline CharacterSpawn SpawnCharacter(engine::World& world, const engine::Vec3& position = engine::Vec3(0), float yaw = 0) {
    CharacterSpawn s;
    s.root = &world.Instantiate(CharacterPrefab(world)->root());
    s.controller = s.root->GetComponent<game::CharacterControllerBase>();
    s.view = s.root->GetComponentInChildren<game::PlayerView>();
    engine::SceneObject& start = world.CreateObject("Start");
    start.transform().SetPosition(position);
    start.transform().SetRotation(engine::math::Euler({0, yaw, 0}));
    auto hits = s.hits;
    auto routes = s.routes;
    s.view->Init(&start, [hits](game::InGameConstant::HitEvent h, float) { hits->push_back(h); },
                 [routes](game::RoutePoint* p) { routes->push_back(p); });
    return s;
}

// A controller from the prefab with `startLife`, its body at `at`, added to `list`; the list's
// characters are initialised together by InitCharacters once all are made.
inline game::CharacterControllerBase& SpawnController(engine::World& world, game::CharacterControllerBase::CharacterList& list,
                                                      float startLife, const engine::Vec3& at) {
    engine::SceneObject& c = world.Instantiate(CharacterPrefab(world)->root());
    auto* controller = c.GetComponent<game::CharacterControllerBase>();
    controller->startLife = startLife;
    controller->Character()->transform().SetPosition(at);
    list.emplace_back(controller);
    return *controller;
}

// Every character of `list` initialised with the list, on no stage.
inline void InitCharacters(const std::shared_ptr<game::CharacterControllerBase::CharacterList>& list) {
    for (auto& c : *list) c->Init(nullptr, 0, list);
}

}  // namespace testing_support
