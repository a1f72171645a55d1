#include "game/overlays/SceneFader.h"

#include "engine/routine/Routine.h"
#include "game/overlays/Fade.h"
#include "game/overlays/OverlayGroup.h"

namespace game {

namespace {

// Runs on the cover itself, so it carries on across the load, which comes at the end of the
// frame it starts in.
engine::Routine FadeInAfterLoad() {
    for (int i = 0; i <= SceneFader::kCoveredFrames; ++i) co_await engine::WaitFrame{};
    Fade::FadeIn();
}

}  // namespace

bool SceneFader::FadeToScene(std::function<void()> load) {
    if (IsChanging()) return false;
    Fade::FadeOut([load = std::move(load)] {
        if (load) load();
        OverlayGroup* group = OverlayGroup::Instance();
        if (Fade* fade = group ? group->Get<Fade>() : nullptr) fade->StartRoutine(FadeInAfterLoad());
    });
    return true;
}

bool SceneFader::IsChanging() {
    // A fade out stands until the new scene's fade in has removed the cover.
    OverlayGroup* group = OverlayGroup::Instance();
    const Fade* fade = group ? group->Get<Fade>() : nullptr;
    return fade && !fade->isIn();
}

}  // namespace game
