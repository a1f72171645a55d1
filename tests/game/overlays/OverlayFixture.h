#pragma once
// The overlay group on its own canvas, drawn above a scene's (sorting order 10), a switched-off
// shelf for the templates, the "Resident" container a test fills and adds, and a tap.
#include <memory>

#include "game/overlays/OverlayContainer.h"
#include "game/overlays/OverlayGroup.h"
#include "game/overlays/OverlayObject.h"
#include "tests/engine/ui/UIFixture.h"

namespace overlay_testing {

class OverlayFixture : public ui_testing::UIFixture {
protected:
    game::OverlayGroup* group = nullptr;
    engine::Canvas* overlayCanvas = nullptr;
    engine::SceneObject* shelf = nullptr;
    std::shared_ptr<game::OverlayContainer> container = std::make_shared<game::OverlayContainer>();

    // The overlay canvas, the group and the shelf; a scene canvas under them may come first.
    void MakeGroup() {
        overlayCanvas = &MakeCanvas("Overlays", 10);
        group = &world.CreateObject("OverlayGroup").AddComponent<game::OverlayGroup>();
        group->overlayCanvas = engine::Ref<engine::Canvas>(overlayCanvas);
        shelf = &world.CreateObject("Templates");
        shelf->SetActive(false);
        container->ContainerName = "Resident";
    }

    // A template stretched over the whole of its parent.
    template <class T>
    T& FullScreen(const char* name, engine::SceneObject& parent) {
        engine::SceneObject& o = world.CreateObject(name, &parent);
        engine::UIRect& rect = o.AddComponent<engine::UIRect>();
        rect.anchorMin = engine::Vec2(0);
        rect.anchorMax = engine::Vec2(1);
        rect.sizeDelta = engine::Vec2(0);
        return o.AddComponent<T>();
    }

    // Press and release at `at` over the next two frames, and one more for the click to land.
    void Tap(engine::Vec2 at) {
        script->Add(engine::InputEvent::FingerDown(1, at)).Add(engine::InputEvent::FingerUp(1, at), 1);
        Frame(3);
    }
};

}  // namespace overlay_testing
