/*
 * Fades a full-screen image by tweening its alpha. FadeIn and FadeOut both go through Start, which
 * finds or shows the single overlay, and then Run, which sets the colour and starts the tween.
 * Finish closes either direction by calling the listener and, after a fade in, dismissing the
 * overlay. The overlay remembers the last fade begun, which is how Run recognises a repeat.
 */
#include "game/overlays/Fade.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/UITweens.h"
#include "engine/ui/Image.h"
#include "game/overlays/OverlayGroup.h"

namespace game {

void Fade::DeclareFields(engine::FieldList<engine::Component>& f) {
    OverlayObject::DeclareFields(f);
    f.Add("fadeImage", &Fade::fadeImage).Add("fadeDuration", &Fade::fadeDuration);
}

Fade* Fade::FadeIn(Listener onCompleteListener, bool isWhite, float duration, engine::Canvas* canvas) {
    return Start(true, isWhite, duration, canvas, std::move(onCompleteListener));
}

Fade* Fade::FadeOut(Listener onCompleteListener, bool isWhite, float duration, engine::Canvas* canvas) {
    return Start(false, isWhite, duration, canvas, std::move(onCompleteListener));
}

Fade* Fade::Start(bool in, bool white, float duration, engine::Canvas* canvas, Listener listener) {
    OverlayGroup* group = OverlayGroup::Instance();
    Fade* fade = group ? group->Get<Fade>() : nullptr;
    // Show returns none while a Fade is live, so the live one is looked up first.
    if (!fade && group) fade = group->Show<Fade>(canvas);
    if (!fade) {
        engine::Log::Warning(group ? "Fade: no Fade overlay template in the overlay containers"
                                   : "Fade: no overlay group in the scene");
        if (listener) listener();
        return nullptr;
    }
    fade->Run(in, white, duration, std::move(listener));
    return fade;
}

void Fade::Run(bool in, bool white, float duration, Listener listener) {
    // A new overlay's flags already read as a black fade out; without the count, the first such
    // request would pass for a repeat and never darken the screen.
    if (fadeCount_ > 0 && isIn_ == in && isWhite_ == white) {
        Finish(in, listener);
        return;
    }
    engine::Image* image = fadeImage.Get();
    if (!image) {
        engine::Log::Error("Fade: the overlay '" + sceneObject().name() + "' has no fadeImage");
        Finish(in, listener);
        return;
    }
    const float level = white ? 1.0f : 0.0f;
    const float endAlpha = in ? 0.0f : 1.0f;
    image->color = engine::Color{level, level, level, in ? 1.0f : 0.0f};
    ++fadeCount_;
    isWhite_ = white;
    isIn_ = in;
    // Replaced before the zero test, so a fadeDuration of 0 also makes a default fade instant.
    if (duration < 0) duration = fadeDuration;
    if (duration == 0) {
        // An instant fade leaves a running one alone: it goes on and its listener still runs
        // (a scene change waiting on it would otherwise never come, under a cover that stays).
        image->color.a = endAlpha;
        Finish(in, listener);
        return;
    }
    // A timed fade takes over: the running one ends here, its listener dropped.
    engine::TweenEngine::Of(world()).Kill(*image, false);
    // The callback captures its values and calls a static method, so it does not hold this
    // overlay.
    engine::tweens::Fade(world(), *image, endAlpha, duration)->OnComplete([in, listener] { Finish(in, listener); });
}

void Fade::Finish(bool in, const Listener& listener) {
    // The listener runs while the cover is still up; the group is looked up only afterwards.
    if (listener) listener();
    if (!in) return;
    if (OverlayGroup* group = OverlayGroup::Instance()) group->Dismiss<Fade>();
}

void Fade::Dismiss() {
    OverlayGroup* group = OverlayGroup::Instance();
    Fade* fade = group ? group->Get<Fade>() : nullptr;
    if (!fade) return;
    // The tween is stopped before its image goes away, and the listener waiting on it is not
    // called.
    if (engine::Image* image = fade->fadeImage.Get()) engine::TweenEngine::Of(fade->world()).Kill(*image, false);
    group->Dismiss<Fade>();
}

bool Fade::Exist() {
    const OverlayGroup* group = OverlayGroup::Instance();
    return group && group->Get<Fade>();
}

}  // namespace game

SPLAT_COMPONENT(game::Fade)
