#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipPlayback.h"
#include "engine/scene/Component.h"

namespace engine {

struct AnimatorStateInfo {
    std::int32_t fullPathHash = 0;  // 0: no state (no controller, or no such layer)
    std::int32_t shortNameHash = 0;
    float normalizedTime = 0;  // plays so far: 1.5 is halfway through the second play
    float length = 0;          // seconds of one play
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view name) const;  // short name or full path
};

// Plays the states of a controller asset, one per layer, advancing every frame by the scaled
// frame time times `speed` (and the state's speed). Each layer starts in its default state.
// Events of the clips call OnAnimationEvent(name) on every component of this object as
// playback passes them; the joint keys pose the objects below this one, later layers over
// earlier ones. Only Play switches states: there are no blends. Enabled, the animator poses its
// object at once, so a copy made mid-frame never shows its template's pose for a frame.
//
// Data: {"type": "Animator", "controller": "animations/character/CharacterController"}.
class Animator : public Component {
public:
    // Play without a time: a state that is already playing goes on; another starts at 0.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    std::shared_ptr<const AnimatorController> controller;
    float speed = 1;

    static void DeclareFields(FieldList<Component>& f);

    // A stable 32-bit hash (FNV-1a) of a state name or full path.
    static std::int32_t StringToHash(std::string_view text);

    // `state` is a short name ("Run") or a full path ("Base Layer.Run"). Layer -1 plays it on
    // every layer that has it. A state that is nowhere to be found logs a warning.
    void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
    void Play(std::int32_t stateHash, int layer = -1, float normalizedTime = kKeepTime);

    int layerCount() const { return controller ? static_cast<int>(controller->layers.size()) : 0; }
    std::string GetLayerName(int layer) const;
    bool HasState(int layer, std::int32_t stateHash) const;
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    // The clip of the layer's current state (none without a state).
    const AnimationClip* CurrentClip(int layer) const;
    // The names of the clips playing on the layer: one, or none without a state.
    std::vector<std::string> CurrentClipNames(int layer) const;

    void SetController(std::shared_ptr<const AnimatorController> c);
    void OnEnable() override;
    void Update() override;

private:
    struct LayerState {
        int state = -1;
        ClipPlayback playback;
        std::uint64_t generation = 0;  // bumped by every Play, so events of an old pass stop
    };
    void EnsureLayers() const;
    bool PlayOn(int layer, int state, float normalizedTime, std::string_view what);
    void Advance(float dt);
    void ApplyPoses();
    mutable std::vector<LayerState> layers_;
    mutable const AnimatorController* builtFor_ = nullptr;
};

}  // namespace engine
