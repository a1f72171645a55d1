#pragma once
#include "engine/scene/World.h"
#include "game/framework/ComponentSingleton.h"

namespace engine {
class Canvas;
class UIGraphic;
class UIRect;
}  // namespace engine

namespace game {

// The two bars over the screen's unusable side margins (cut-outs, rounded corners). The margin
// is the platform's: the wider of the safe area's left and right insets, in canvas units, so
// the bars are as wide as each other and neither side is left uncovered. With a margin below
// one canvas unit the mask switches its own object off for the rest of the run.
class UnsafeAreaMask : public app_system::ComponentSingleton<UnsafeAreaMask> {
public:
    engine::Ref<engine::UIRect> originTrans;  // put on the inner edge of the left margin
    engine::Ref<engine::UIGraphic> leftMask;
    engine::Ref<engine::UIGraphic> RightMask;
    engine::Ref<engine::Canvas> canvas;  // none: the canvas above the mask
    engine::Ref<engine::SceneObject> miniCharacter;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    // Each measures first when the mask has not yet, so an anchor that starts before the mask
    // sees the margin it will have.
    bool IsMasked();
    float MaskWidth();
    float MaskViewPortWidth();  // the margin as a fraction of the screen's width

    void Start() override;

private:
    void Measure();
    const engine::Canvas* MeasuringCanvas() const;
    float maskWidth = 0;
    bool measured_ = false;
};

}  // namespace game
