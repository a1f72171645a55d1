#include "game/overlays/LoadingScreen.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenEngine.h"

namespace game {

void LoadingScreen::DeclareFields(engine::FieldList<engine::Component>& f) {
    OverlayObject::DeclareFields(f);
    f.Add("loadingIcon", &LoadingScreen::loadingIcon);
}

void LoadingScreen::Start() {
    engine::SceneObject* icon = loadingIcon.Get();
    if (!icon) {
        engine::Log::Error("LoadingScreen: the overlay '" + sceneObject().name() + "' has no loadingIcon");
        return;
    }
    // The turn about the axis facing the viewer, from the icon's pose at the start; negative
    // degrees turn it clockwise on screen.
    const engine::Ref<engine::SceneObject> target(icon);
    const engine::Quat start = icon->transform().localRotation();
    auto spin = std::make_shared<engine::ValueTween<float>>(
        [] { return 0.0f; },
        [target, start](const float& degrees) {
            if (target) target->transform().SetLocalRotation(start * engine::math::AngleAxis(degrees, {0, 0, 1}));
        },
        -720.0f, 1.0f);
    spin->SetEase(engine::Ease::OutQuad).SetLoops(-1, engine::Tween::LoopType::Restart).SetLink(*icon);
    engine::TweenEngine::Of(world()).Add(spin);
}

}  // namespace game

SPLAT_COMPONENT(game::LoadingScreen)
