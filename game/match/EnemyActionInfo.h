/*
 * Describes one step of a scripted enemy path as plain data, with the tables that give its fields
 * and step kinds their names. EnemyAction holds a list of these steps and draws them.
 */
#pragma once
#include "engine/core/Enum.h"
#include "engine/scene/SceneObject.h"

namespace game {

enum class EnemyActionType { None = 0, Move = 1, Wait = 2, Search = 3 };

// One step of a scripted enemy path (authoring data).
struct EnemyActionInfo {
    // A step left at its defaults has no target, so EnemyAction::Gizmos() draws nothing for it.
    EnemyActionType Type = EnemyActionType::None;
    engine::Ref<engine::SceneObject> Target;
    float MoveSpeed = 10;
    float WaitTime = 1;
    float SearchAngle = 0;
    float SearchSpeed = 30;

    static void DeclareFields(engine::FieldList<EnemyActionInfo>& f) {
        f.Add("Type", &EnemyActionInfo::Type).Add("Target", &EnemyActionInfo::Target).Add("MoveSpeed", &EnemyActionInfo::MoveSpeed)
            .Add("WaitTime", &EnemyActionInfo::WaitTime).Add("SearchAngle", &EnemyActionInfo::SearchAngle)
            .Add("SearchSpeed", &EnemyActionInfo::SearchSpeed);
    }
};

}  // namespace game

template <>
struct engine::EnumTable<game::EnemyActionType> {
    // A new step kind needs an entry here too, or it has no name to look up.
    static constexpr EnumEntry<game::EnemyActionType> entries[] = {
        {"None", game::EnemyActionType::None}, {"Move", game::EnemyActionType::Move},
        {"Wait", game::EnemyActionType::Wait}, {"Search", game::EnemyActionType::Search}};
};
