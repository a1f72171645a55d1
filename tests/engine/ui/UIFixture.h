#pragma once
// A screen of 1000 x 2000 pixels with scripted input, and helpers that build screen canvases
// with boxes placed in pixels (canvas scale 1, boxes pinned by their lower-left corner).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Rect.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "support/TestWorld.h"

namespace ui_testing {

class UIFixture : public ::testing::Test {
protected:
    engine::World world{testing_support::TestOptions()};
    engine::ScriptedInput* script = nullptr;
    std::map<std::string, int> clicks;  // by button object name

    void SetUp() override {
        engine::Screen::Of(world).SetSize(1000, 2000);
        auto s = std::make_unique<engine::ScriptedInput>();
        script = s.get();
        input().SetSource(std::move(s));
        input().SetMouseIsFinger(false);
    }
    engine::InputState& input() { return engine::InputState::Of(world); }
    engine::UISystem& ui() { return engine::UISystem::Of(world); }
    // One frame with exactly one fixed step.
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) world.StepFrame(0.02f);
    }

    engine::Canvas& MakeCanvas(const char* name, int sortingOrder = 0, engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = world.CreateObject(name, parent);
        o.SetActive(false);
        engine::Canvas& c = o.AddComponent<engine::Canvas>();
        c.sortingOrder = sortingOrder;
        o.SetActive(true);
        return c;
    }
    // A box covering `r` (pixels from the parent's lower-left corner), with an image.
    engine::SceneObject& Box(const char* name, engine::SceneObject& parent, const engine::Rect& r) {
        engine::SceneObject& o = world.CreateObject(name, &parent);
        o.SetActive(false);
        engine::UIRect& rect = o.AddComponent<engine::UIRect>();
        rect.anchorMin = rect.anchorMax = rect.pivot = engine::Vec2(0);
        rect.sizeDelta = r.size();
        o.AddComponent<engine::Image>();
        o.SetActive(true);
        rect.SetAnchoredPosition(r.min());
        return o;
    }
    // A box with a button that counts its clicks in `clicks`.
    engine::Button& ButtonBox(const char* name, engine::SceneObject& parent, const engine::Rect& r) {
        engine::Button& b = Box(name, parent, r).AddComponent<engine::Button>();
        b.AddClickListener([this, n = std::string(name)] { ++clicks[n]; });
        return b;
    }
};

}  // namespace ui_testing
