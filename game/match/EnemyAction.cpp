/*
 * Builds the debug shapes for a scripted path from the current positions of its targets: a box at
 * the start, a sphere at each target, and a line for each move with a known origin.
 */
#include "game/match/EnemyAction.h"

namespace game {

std::vector<EnemyAction::Gizmo> EnemyAction::Gizmos() const {
    std::vector<Gizmo> out;
    if (auto* s = startPosition.Get())
        out.push_back({Gizmo::Shape::Box, s->transform().position(), {0.1f, 1, 0.1f}, 0, routeColor});
    const int n = ActionNum();
    auto target = [&](int i) { return actionList[static_cast<std::size_t>(i)].Target.Get(); };
    for (int i = 0; i < n; ++i) {
        engine::SceneObject* t = target(i);
        if (!t) continue;
        const engine::Vec3 p = t->transform().position();
        out.push_back({Gizmo::Shape::Sphere, p, p, 0.2f, routeColor});
        if (actionList[static_cast<std::size_t>(i)].Type != EnemyActionType::Move) continue;
        // A move is drawn from the nearest earlier target, or (looping) from the last one.
        engine::SceneObject* from = nullptr;
        // If steps 0 and 2 have targets and step 1 has none, a move at 2 starts from 0. A move
        // that finds no origin gets only its sphere.
        for (int j = i - 1; j >= 0 && !from; --j) from = target(j);
        if (!from && isLoop)
            for (int j = n - 1; j > i && !from; --j) from = target(j);
        if (from) out.push_back({Gizmo::Shape::Line, p, from->transform().position(), 0, routeColor});
    }
    return out;
}

}  // namespace game

SPLAT_COMPONENT(game::EnemyAction)
