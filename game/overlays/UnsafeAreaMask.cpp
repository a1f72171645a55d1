/*
 * Measures the screen's side margins once, sizes two bars to the wider one and answers queries
 * about it. The queries and Start all go through Measure, whose flag lets only the first caller do
 * the work, so start order among components does not matter. Whether the mask is on is kept as the
 * object's own active state, which Measure turns off when there is nothing to cover or no usable
 * canvas.
 */
#include "game/overlays/UnsafeAreaMask.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIRect.h"

namespace game {

void UnsafeAreaMask::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("originTrans", &UnsafeAreaMask::originTrans)
        .Add("leftMask", &UnsafeAreaMask::leftMask)
        .Add("RightMask", &UnsafeAreaMask::RightMask)
        .Add("canvas", &UnsafeAreaMask::canvas)
        .Add("miniCharacter", &UnsafeAreaMask::miniCharacter);
}

bool UnsafeAreaMask::IsMasked() {
    Measure();
    return sceneObject().activeSelf();
}

float UnsafeAreaMask::MaskWidth() { return IsMasked() ? maskWidth : 0.0f; }

float UnsafeAreaMask::MaskViewPortWidth() {
    if (!IsMasked()) return 0;
    const engine::Canvas* c = MeasuringCanvas();
    // Back to pixels, then over the screen width: 60 units at scale 1.5 on a 2400 pixel screen
    // give 90 / 2400 = 0.0375.
    return maskWidth * (c ? c->scaleFactor : 1.0f) / engine::Screen::SizeOf(worldOrNull()).x;
}

void UnsafeAreaMask::Start() { Measure(); }

const engine::Canvas* UnsafeAreaMask::MeasuringCanvas() const {
    if (canvas) return canvas.Get();
    return GetComponentInParent<engine::Canvas>();
}

void UnsafeAreaMask::Measure() {
    if (measured_) return;
    // Set before any exit, so a failed measurement is neither repeated nor logged again.
    measured_ = true;
    const engine::Canvas* c = MeasuringCanvas();
    // Written as a negated comparison so that a NaN scale is refused too, along with zero and
    // negative ones, before the division below.
    if (!c || !(c->scaleFactor > 0)) {
        // Without a scale the margin cannot be put into canvas units; bars of a guessed width
        // would cover the wrong part of the screen.
        engine::Log::Error(type().name + " on '" + sceneObject().name() +
                           "': no canvas with a positive scale to measure the margin in; the mask is off");
        sceneObject().SetActive(false);
        return;
    }
    // Read, not made: a world without a screen has the default one, which has no cut-outs.
    if (const auto* screen = world().GetSystem<engine::Screen>()) {
        const engine::Rect& safe = screen->safeArea();
        const float leftPixels = safe.x;
        const float rightPixels = static_cast<float>(screen->width()) - safe.max().x;
        // With a 2400 pixel screen, a safe area from 90 to 2340 and scale 1.5, the insets are 90
        // and 60, and the width is 90 / 1.5 = 60 units.
        maskWidth = std::max(leftPixels, rightPixels) / c->scaleFactor;
    }

    for (engine::UIGraphic* bar : {leftMask.Get(), RightMask.Get()}) {
        if (!bar) continue;
        if (auto* rect = bar->GetComponent<engine::UIRect>()) rect->sizeDelta.x = maskWidth;
    }
    if (originTrans) {
        engine::Vec3 p = originTrans->transform().position();
        // The position is set in pixels, so the scale is multiplied back in: 60 units become 90
        // again.
        p.x = maskWidth * c->scaleFactor;
        originTrans->transform().SetPosition(p);
    }
    if (std::abs(maskWidth) < 1) sceneObject().SetActive(false);
}

}  // namespace game

SPLAT_COMPONENT(game::UnsafeAreaMask)
