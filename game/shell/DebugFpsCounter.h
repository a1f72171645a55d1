#pragma once
#include "engine/core/Math.h"
#include "engine/gui/FrameRateCounter.h"
#include "engine/scene/Object.h"
#include "game/framework/ComponentSingleton.h"

namespace game {

// The developer's "FPS" button, drawn by the GUI pass in development builds only: each press
// moves the frame-rate counter on its object to the next of off, rate only, rate with device
// information, and back to off. The button sits at (50, 50), 100 by 100, in a GUI that is
// scaled so that guiScreenSize fills the screen's longer way in landscape and its height in
// portrait.
//
// Scene data: {"type": "DebugFpsCounter", "isShowFPSDebugButon": true}, next to a
// FrameRateCounter.
class DebugFpsCounter : public app_system::ComponentSingleton<DebugFpsCounter> {
public:
    enum class DebugType { Disable = 0, FPSOnly = 1, AllInfo = 2 };

    engine::Vec2 guiScreenSize{1080, 1920};
    bool isShowFPSDebugButon = false;
    bool isDevelopment = false;  // from the build, before the first frame
    DebugType debugType = DebugType::Disable;
    engine::Ref<engine::FrameRateCounter> fPSCounter;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void Awake() override;
    void Start() override;
    void OnGUI() override;

private:
    float GuiScale(const engine::Vec2& screen) const;
    void ChangeDebugType();
};

}  // namespace game
