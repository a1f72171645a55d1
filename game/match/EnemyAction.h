#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "game/match/EnemyActionInfo.h"

namespace game {

// Authoring data for a scripted enemy path; no match operation reads it. Gizmos() lists what
// a debug view draws for it.
class EnemyAction : public engine::Component {
public:
    engine::Ref<engine::SceneObject> startPosition;
    std::vector<EnemyActionInfo> actionList;
    bool isLoop = false;
    engine::Color routeColor{1, 0, 0, 1};

    static void DeclareFields(engine::FieldList<engine::Component>& f) {
        Component::DeclareFields(f);
        f.Add("startPosition", &EnemyAction::startPosition).Add("actionList", &EnemyAction::actionList)
            .Add("isLoop", &EnemyAction::isLoop).Add("routeColor", &EnemyAction::routeColor);
    }

    int ActionNum() const { return static_cast<int>(actionList.size()); }
    engine::SceneObject* StartPosition() const { return startPosition.Get(); }
    bool IsLoop() const { return isLoop; }
    const EnemyActionInfo& GetAction(int index) const { return actionList.at(static_cast<std::size_t>(index)); }

    struct Gizmo {
        enum class Shape { Box, Sphere, Line } shape;
        engine::Vec3 a{0}, b{0};  // centre (and size for a box), or the two ends of a line
        float radius = 0;
        engine::Color color;
    };
    std::vector<Gizmo> Gizmos() const;
};

}  // namespace game
