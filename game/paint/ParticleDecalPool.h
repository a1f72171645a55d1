#pragma once
#include <vector>

#include "engine/render/ParticleModules.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "game/paint/ParticleDecalData.h"

namespace engine {
class ParticleSystem;
}

namespace game {

// The splats left by paint particles, drawn by the particle system on the pool's own object
// (flat particles). A ring of maxDecals splats: once full, each new splat replaces the oldest.
// The pool is ready as soon as it exists, and starts again empty whenever it is disabled.
//
// A splat lies on the object its particle struck and is seen only with it: while that object is
// switched off or its renderer is (a wall the camera hides), the splat is not drawn; once the
// object is destroyed (the stage of the last attempt, replaced at every set-up) the splat is
// gone for good, and a pool left with none starts again at its first slot as Init leaves it.
// The splats follow their surfaces once a frame, after the camera's final pose and before
// anything is drawn.
class ParticleDecalPool : public engine::Component {
public:
    int maxDecals = 100;
    float decalSizeMin = 0.5f;
    float decalSizeMax = 1.5f;

    static void DeclareFields(engine::FieldList<engine::Component>& f);
    // The first enabled pool of a world, for effects copied from templates that cannot name
    // one; none when the scene has no pool.
    static ParticleDecalPool* InWorld(const engine::World& world);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void Init();
    // One splat at the collision, coloured from `colorGradient`, then every splat redrawn.
    void ParticleHit(const engine::ParticleCollisionEvent& event, const engine::Gradient& colorGradient);

    // Draws each splat as its surface is now (shown, hidden, or gone); run once a frame.
    void FollowSurfaces();

    int ParticleDecalDataIndex() const { return particleDecalDataIndex; }
    const std::vector<ParticleDecalData>& ParticleData() const { return particleData; }
    engine::ParticleSystem* DecalParticleSystem() const { return decalParticleSystem.Get(); }

private:
    // What a splat lies on: the collider's object and that object's renderer. A splat made
    // from an event with no collider lies on nothing and is always drawn.
    struct Surface {
        engine::Ref<engine::SceneObject> object;
        engine::Ref<engine::Renderer> renderer;
        bool holds = false;  // the slot holds a splat
        bool onObject = false;
        bool withRenderer = false;
        bool shown = true;
    };
    bool SurfaceShown(const Surface& surface) const;
    void DrawSlot(std::size_t slot);
    void ClearSplats();
    void SetParticleData(const engine::ParticleCollisionEvent& event, const engine::Gradient& colorGradient);
    void DisplayParticles();
    engine::Ref<engine::ParticleSystem> decalParticleSystem;
    int particleDecalDataIndex = 0;
    std::vector<ParticleDecalData> particleData;
    std::vector<engine::Particle> particles;
    std::vector<Surface> surfaces_;
};

}  // namespace game
