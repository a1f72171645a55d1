#pragma once
#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace game {

// Sits on the animated model and receives the events its clips fire: the ball release of the
// throw motion and the steps of the run, which leave footprints.
class CharacterAnimationEventController : public engine::Component {
public:
    engine::Ref<engine::SceneObject> rotateRoot;
    engine::Ref<engine::SceneObject> footprint;  // template with a Footprint and at least one child
    engine::Ref<engine::SceneObject> leftFootPrintPosition;
    engine::Ref<engine::SceneObject> rightFootPrintPosition;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void Init(std::function<void()> callbackReleaseBall) { callbackReleaseBall_ = std::move(callbackReleaseBall); }
    void OnReleaseBall();
    void OnMakeLeftFootprint();
    void OnMakeRightFootprint();
    void OnAnimationEvent(const std::string& name) override;
    void OnDestroy() override;  // its switched-off footprints go with it

private:
    enum class Missing { Template, LeftFoot, RightFoot, MirrorChild };
    engine::SceneObject* MakeFootprint(const engine::Ref<engine::SceneObject>& at, bool left);
    void ReportOnce(Missing part, engine::LogLevel level, const std::string& what);
    engine::SceneObject* ReuseFootprint(const engine::Vec3& position, const engine::Quat& rotation);
    std::function<void()> callbackReleaseBall_;
    // The footprints made so far, a ring from the oldest (at oldestPrint_) to the newest: all
    // last equally long, so the oldest is the first one finished and switched off for reuse.
    std::vector<engine::Ref<engine::SceneObject>> prints_;
    std::size_t oldestPrint_ = 0;
    unsigned reported_ = 0;  // the Missing parts already reported
};

}  // namespace game
