#pragma once
#include <memory>
#include <vector>

#include "engine/vcam/CameraWatcher.h"
#include "game/match/InGameModel.h"

namespace engine {
class Camera;
}

namespace game {

class CharacterControllerBase;

// The match's short answers on the HUD, read from the shared match state and never fed back
// into it: "Go!" for a moment when play starts after the prepare panel, a flash over a body
// the moment it loses a life (and a short vibration of the device when it is the player's),
// and a pop-up over a character the moment it is knocked out ("Out!"), growing in, rising and
// fading.
class MatchFeedbackView : public engine::CameraWatcher {
public:
    engine::Ref<engine::SceneObject> goCaption;      // shown when play starts
    float goTime = 0.8f;                             // seconds "Go!" stays
    engine::Ref<engine::SceneObject> popupTemplate;  // the knock-out pop-up (a UIRect with its text)
    float popupTime = 1;                             // seconds a pop-up lasts
    float popupRise = 120;                           // screen pixels it rises in that time
    engine::Ref<engine::SceneObject> flashTemplate;  // the hit flash (a UIRect with its image)
    float flashTime = 0.15f;                         // seconds a flash lasts
    int vibrateMilliseconds = 40;                    // the player's hit; 0: none

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void LateUpdate() override;  // after the frame's routines, which change the status
    void OnCameraPlaced() override;
    void OnDestroy() override;

    static constexpr float kHeadHeight = 2.0f;  // the pop-up's anchor above the body
    static constexpr float kGoFadeTime = 0.2f;  // "Go!" fades out over its last seconds (its group)
    static constexpr float kPopupGrowShare = 0.25f;  // of a pop-up's life, spent growing to its size
    static constexpr float kPopupStartScale = 0.4f;

    int LivePopups() const { return static_cast<int>(marks_.size()); }

private:
    struct Watched {
        const CharacterControllerBase* character = nullptr;
        float life = 0;
        bool failed = false;
    };
    // A pop-up or a flash, kept over a point of the world.
    struct Mark {
        engine::SceneObject* object = nullptr;
        engine::Vec3 anchor{0};
        float age = 0;
        float lifetime = 0;
        float rise = 0;
        std::vector<float> alphas;  // each graphic's own alpha (and a text's rim's), which the fade scales
    };

    void NewAttempt();
    void ShakeTheCamera();
    void Spawn(const engine::Ref<engine::SceneObject>& original, const engine::Vec3& anchor, float lifetime, float rise);
    void ClearMarks();

    std::shared_ptr<const InGameModel> model_;
    InGameConstant::InGameStatus lastStatus_ = InGameConstant::InGameStatus::None;
    std::vector<Watched> watched_;
    std::vector<Mark> marks_;
    std::vector<engine::UIGraphic*> graphics_;  // one mark's graphics, kept for the storage
    float goLeft_ = 0;
};

}  // namespace game
