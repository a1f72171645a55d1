/*
 * Draws one GUI button that steps the frame-rate counter on the same object through three display
 * states. Awake asks for the GUI system, Start reads the build flag and finds the counter, and
 * OnGUI draws the button and turns a press into a step of debugType. Nothing is drawn until Start
 * has set isDevelopment. Start also switches the counter off to agree with debugType's initial
 * Disable; after that ChangeDebugType moves the two together.
 */
#include "game/shell/DebugFpsCounter.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/gui/BuildInfo.h"
#include "engine/gui/GuiSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

namespace {
constexpr engine::Rect kButtonArea{50, 50, 100, 100};
}

void DebugFpsCounter::DeclareFields(engine::FieldList<engine::Component>& f) {
    engine::Component::DeclareFields(f);
    f.Add("guiScreenSize", &DebugFpsCounter::guiScreenSize);
    f.Add("isShowFPSDebugButon", &DebugFpsCounter::isShowFPSDebugButon);
}

void DebugFpsCounter::Awake() {
    ComponentSingleton::Awake();
    // The base's Awake can leave this object no longer alive, as for a second instance, so that is
    // checked before its world is used.
    if (alive()) engine::GuiSystem::Of(world());  // so the button is there from the first frame
}

void DebugFpsCounter::Start() {
    isDevelopment = engine::BuildInfo::isDevelopment();
    // Written as a negated "above 0" test so that NaN is reported as well as zero and negatives.
    // It only reports: GuiScale has its own guard.
    if (!(guiScreenSize.x > 0 && guiScreenSize.y > 0))
        engine::Log::Error("DebugFpsCounter on '" + sceneObject().name() + "': guiScreenSize (" +
                           std::to_string(guiScreenSize.x) + ", " + std::to_string(guiScreenSize.y) +
                           ") must be above 0 both ways; the button is drawn unscaled");
    fPSCounter = GetComponent<engine::FrameRateCounter>();
    if (engine::FrameRateCounter* counter = fPSCounter.Get())
        counter->SetMode(engine::FrameRateCounterMode::Off);
    else
        engine::Log::Error("DebugFpsCounter on '" + sceneObject().name() +
                           "': no FrameRateCounter on its object; the FPS button switches nothing");
}

float DebugFpsCounter::GuiScale(const engine::Vec2& screen) const {
    const bool landscape = screen.x > screen.y;
    // The longer way of the screen is compared with one side of guiScreenSize; a square screen
    // counts as portrait. With the default 1080 by 1920, a 1080 by 1920 screen gives 1920 / 1920 =
    // 1, and a 1920 by 1080 screen gives 1920 / 1080, about 1.78, so the 100-wide button covers
    // about 178 pixels.
    const float reference = landscape ? guiScreenSize.x : guiScreenSize.y;
    if (!(reference > 0)) return 1;
    return (landscape ? screen.x : screen.y) / reference;
}

void DebugFpsCounter::OnGUI() {
    if (!isDevelopment || !isShowFPSDebugButon) return;
    engine::GuiSystem& gui = engine::GuiSystem::Of(world());
    gui.SetScale(GuiScale(engine::Screen::SizeOf(&world())));
    if (gui.Button("FPS", kButtonArea)) ChangeDebugType();
    // The scale is set on the world's shared GUI system, so it is taken back before anything else
    // draws with it.
    gui.ResetTransform();
}

void DebugFpsCounter::ChangeDebugType() {
    using Mode = engine::FrameRateCounterMode;
    engine::FrameRateCounter* counter = fPSCounter.Get();
    // debugType moves on even without a counter, so presses keep cycling the state while nothing
    // is shown.
    switch (debugType) {
        case DebugType::Disable:
            debugType = DebugType::FPSOnly;
            if (counter) {
                counter->SetMode(Mode::Normal);
                counter->SetDeviceInfo(false);
            }
            break;
        case DebugType::FPSOnly:
            debugType = DebugType::AllInfo;
            if (counter) {
                counter->SetMode(Mode::Normal);
                counter->SetDeviceInfo(true);
            }
            break;
        case DebugType::AllInfo:
            debugType = DebugType::Disable;
            if (counter) {
                counter->SetMode(Mode::Off);
                counter->SetDeviceInfo(false);
            }
            break;
    }
}

}  // namespace game

SPLAT_COMPONENT(game::DebugFpsCounter)
