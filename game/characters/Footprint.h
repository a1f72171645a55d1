#pragma once
#include <memory>

#include "engine/scene/World.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

namespace game {

// A footprint left by a step: shown for aliveTime, faded out over fadeTime, then removed; or,
// when a keeper makes its footprints again (KeepWhenDone), switched off until it is reused.
class Footprint : public engine::Component {
public:
    engine::Ref<engine::Renderer> renderer;
    float aliveTime = 5;
    float fadeTime = 0.5f;
    float aliveElapsedTime = 0;
    float fadeElapsedTime = 0;

    static void DeclareFields(engine::FieldList<engine::Component>& f);
    void Update() override;

    // While `keeper` lives, a finished footprint is switched off instead of destroyed.
    void KeepWhenDone(engine::Component& keeper) { keeper_ = &keeper; }
    // Starts over, as a new copy of the footprint would: shown from this frame's end, its
    // renderer's colour as before the fading. The object is switched on again by its keeper.
    void Restart();
    bool finished() const { return finished_; }  // switched off, waiting for its keeper

private:
    engine::Ref<engine::Component> keeper_;
    std::shared_ptr<engine::Material> firstMaterial_;  // the renderer's shared one before the fading
    bool finished_ = false;
    std::uint64_t restartFrame_ = 0;                       // the frame of a restart whose Update is skipped
};

}  // namespace game
