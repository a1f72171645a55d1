#pragma once
#include <vector>

#include "engine/input/InputState.h"
#include "engine/scene/World.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class Button;
class Canvas;
class UIGraphic;

// The UI's part of every frame, at its very start (BeginFrame, right after the input is read,
// so that everything the frame runs, its fixed steps included, knows which presses the UI
// took): screen canvases follow the screen, then each pointer that went down finds the
// front-most ray-target graphic under it, and one that comes up over the same button as it
// went down clicks that button. Pointers are the left mouse button (kMousePointer) and each
// finger (its finger id); the mouse's own touch, when the mouse is the finger, is the mouse.
//
// Rays hit the graphics of screen canvases only, front-most first: the canvas drawn last
// first, and in it the graphic drawn last. A graphic is hit when it is a ray target, no group
// above it lets rays through, and the point lies on its UIRect. A press is taken by the UI
// when it lands on such a graphic, whether or not there is a button; what reads the raw input
// behind the UI (the player's steering) asks PressTakenByUI and leaves such a press alone. A
// click needs the button (the nearest enabled one on the hit graphic's object or above it) to
// be interactable, its groups too, when the pointer is released. Click listeners thus run
// before the frame's fixed steps and updates; one that throws is logged.
//
// Components that implement PointerHandler hear the press of their widget: down, exit when
// the pressing pointer moves off it, up at the release, and click when released over it. A
// handler that clears the press (PointerEvent::ClearPressedObject) keeps the button from
// clicking. With multi-touch off, only the first finger down is the UI's until it comes up.
class UISystem final : public WorldSystem {
public:
    static constexpr int kMousePointer = InputState::kMouseFinger;
    static constexpr int kDefaultDragThreshold = 10;

    explicit UISystem(World& world) : world_(world) {}
    // The world's system, made on first use (the input first, so that it reads each frame's
    // input before this system looks at it).
    static UISystem& Of(World& world);

    // The enabled screen canvases at the top of their trees, back to front.
    std::vector<Canvas*> ScreenCanvases() const;
    // Every screen canvas's graphics, back to front; those on or below a button that a pointer
    // holds down while over it name that button (it draws pressed).
    std::vector<UIDrawList::Item> DrawList() const;
    // The ray-target graphics under a screen point (pixels from the bottom-left), front-most
    // first.
    std::vector<UIGraphic*> RayTest(const Vec2& screenPoint) const;
    UIGraphic* FrontMostAt(const Vec2& screenPoint) const;

    // The pointer is at a ray-target graphic now (the mouse wherever it is; a finger while it
    // touches). A ray test on every call; PressTakenByUI is the cheap question.
    bool IsPointerOverUI(int pointer) const;
    // The pointer's press went down on the UI: from the frame it went down to the frame it
    // came up in, both included.
    bool PressTakenByUI(int pointer) const;
    // The button the pointer's press went down on, over the same frames; none if none.
    Button* PressedButton(int pointer) const;

    // The event of the pointer's press while it is down; none otherwise.
    PointerEvent* LiveEvent(int pointer);
    // How far (whole pixels) a pointer moves from where it went down before it drags.
    int pixelDragThreshold() const { return dragThreshold_; }
    void SetPixelDragThreshold(int pixels) { dragThreshold_ = pixels > 0 ? pixels : 0; }
    // The pointer's press has moved at least the drag threshold away from where it went down.
    bool IsDragging(int pointer) const;

    bool multiTouchEnabled() const { return multiTouch_; }
    void SetMultiTouchEnabled(bool enabled) { multiTouch_ = enabled; }

    void BeginFrame() override;

private:
    friend class Canvas;
    void Enabled(Canvas& canvas);
    void Disabled(const Canvas& canvas);

    struct Press {
        int pointer;
        bool onUI;
        Ref<Button> button;
        bool over;  // released or cancelled in this frame; forgotten at the next
        Ref<SceneObject> handler;  // the object whose pointer handlers hear this press
        bool inside;               // the pointer is still over the handler's widget
        PointerEvent event;
    };
    const Press* FindPress(int pointer) const;
    Press* FindPress(int pointer);
    void Down(int pointer, const Vec2& at);
    void Up(int pointer, const Vec2& at, bool canClick);
    void Moved(Press& press, const Vec2& at);
    bool FingerPressLive() const;
    void MarkHeld(std::vector<UIDrawList::Item>& items) const;
    static Button* ButtonOf(const UIGraphic* hit);  // the nearest enabled one on it or above

    World& world_;
    std::vector<Canvas*> canvases_;  // enabled ones, in the order they were enabled
    std::vector<Press> presses_;
    int dragThreshold_ = kDefaultDragThreshold;
    bool multiTouch_ = true;
};

}  // namespace engine
