#pragma once
#include <cstdint>
#include <optional>

#include "engine/routine/Routine.h"
#include "game/characters/CharacterControllerBase.h"

namespace engine {
class NavMeshAgent;
}

namespace game {

class CharacterView;
class RoutePoint;

// A rival: runs from route point to route point on the navigation mesh, branching at random,
// and watches the line ahead of it. A character standing on that line within attackRange
// draws a throw, a short stand, and then a chase for as long as it stays standing and near.
class NpcController : public CharacterControllerBase {
public:
    engine::Ref<engine::NavMeshAgent> navigationAgent;
    float attackRange = 8;          // how far ahead it looks, and the size of its range marker
    float attackInterval = 1;       // seconds it stands after a throw (real time)
    float raycastStartOffset = 2;   // how far ahead of the body the look-out ray starts

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    // ---- what the rival is up to
    RoutePoint* TargetRoute() const { return targetRoute.Get(); }
    CharacterView* TargetCharacter() const { return targetCharacter.Get(); }
    bool IsAttack() const { return isAttack; }
    int AttackLayerMask() const { return attackLayerMask; }

    // ---- operations
    void OnEnable() override;
    void Init(Stage* stage, int startIndex, std::shared_ptr<const CharacterList> characterList) override;
    void StartGame() override;
    void Move() override;
    void HitRoutePointEvent(RoutePoint* point) override;
    void Death() override;

    void LockOnAttack(const engine::Vec3& targetPosition);
    // Degrees on the horizontal plane from the body's facing to `target`; negative to the left.
    float GetDirectionAngle(const engine::Transform& target) const;

    static constexpr float kChaseSlowDistance = 3;
    static constexpr float kChaseSlowFactor = 0.1f;
    static constexpr float kLookOutHeight = 1;

private:
    struct Sighting {
        engine::Vec3 position;
        CharacterView* character;
    };
    std::optional<Sighting> LookOut(const engine::Vec3& origin, const engine::Vec3& direction) const;
    engine::Routine KnockOut();
    bool IsLastStanding() const;
    void ReportMissingAgent();

    engine::Ref<RoutePoint> targetRoute;
    engine::Ref<CharacterView> targetCharacter;
    int attackLayerMask = 0;
    bool isAttack = false;

    // Counts throws and attempts, so that the end of a throw's wait that was overtaken by a
    // later throw or a new attempt leaves the rival alone.
    std::uint32_t attackSerial_ = 0;
    engine::RoutineHandle knockOut_;
    bool warnedNoAgent_ = false;
    bool warnedNoLayer_ = false;
};

}  // namespace game
