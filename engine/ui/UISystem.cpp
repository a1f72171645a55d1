/*
 * Turns the frame's mouse and touch input into presses, and those into handler events and button
 * clicks. BeginFrame drives it: it drops the presses that ended last frame, lets the canvases
 * follow the screen, then passes each pointer to Down, Moved or Up, which share presses_. To find
 * what a pointer is over, ScreenCanvases sorts the canvases, DrawList flattens them into one list
 * and RayTest walks that list backwards. Handlers and click listeners run in the middle of this,
 * so a Press pointer or reference is not kept across a callback.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIRect.h"

namespace engine {

namespace {

// Sibling indices from the root down: ordering by them is the order of the scene's tree.
std::vector<int> TreePlace(const SceneObject& object) {
    std::vector<int> place;
    for (const Transform* t = &object.transform(); t; t = t->parent()) place.push_back(t->GetSiblingIndex());
    // The walk goes from the object up, but vectors compare from their first element, so the root
    // has to come first: {0, 2} sorts before {0, 2, 1}, and that before {0, 3}.
    std::reverse(place.begin(), place.end());
    return place;
}

bool Live(const Canvas& c) { return c.alive() && c.sceneObject().alive() && c.isActiveAndEnabled(); }

bool HasHandler(const SceneObject& object) {
    // The enabled flag belongs to Component, so the handler is cast to it; the reference form
    // throws std::bad_cast for a handler that is not a component.
    for (const PointerHandler* h : object.GetComponents<PointerHandler>())
        if (dynamic_cast<const Component&>(*h).enabled()) return true;
    return false;
}

// The nearest object with an enabled pointer handler, from the hit graphic's object up.
SceneObject* HandlerOf(const UIGraphic* hit) {
    if (!hit) return nullptr;
    for (const Transform* t = &hit->transform(); t; t = t->parent())
        if (HasHandler(t->sceneObject())) return &t->sceneObject();
    return nullptr;
}

// No hit counts as outside the widget, so moving onto empty screen is an exit too.
bool Under(const UIGraphic* hit, const SceneObject& widget) {
    return hit && hit->transform().IsChildOf(widget.transform());
}

// Handlers run inside the frame's first phase; one that throws must not end the frame.
template <class F>
void Send(SceneObject* object, const char* what, F&& call) {
    if (!object) return;
    for (PointerHandler* h : object->GetComponents<PointerHandler>()) {
        auto& component = dynamic_cast<Component&>(*h);
        // Asked again for each handler, as one called earlier in this loop may have disabled or
        // destroyed the next.
        if (!component.alive() || !component.enabled()) continue;
        try {
            call(*h);
        } catch (const std::exception& e) {
            Log::Exception(std::string(what) + " on '" + object->name() + "': " + e.what());
        }
        if (!object->alive()) return;
    }
}

}  // namespace

UISystem& UISystem::Of(World& world) {
    if (auto* s = world.GetSystem<UISystem>()) return *s;
    InputState::Of(world);
    return world.AddSystem<UISystem>(world);
}

void UISystem::Enabled(Canvas& canvas) {
    // Enabling a canvas twice leaves one entry, moved to the end.
    std::erase(canvases_, &canvas);
    canvases_.push_back(&canvas);
}

void UISystem::Disabled(const Canvas& canvas) { std::erase(canvases_, &canvas); }

std::vector<Canvas*> UISystem::ScreenCanvases() const {
    struct Entry {
        Canvas* canvas;
        std::vector<int> place;
    };
    std::vector<Entry> entries;
    for (Canvas* c : canvases_)
        if (Live(*c) && c->isScreenRoot()) entries.push_back({c, TreePlace(c->sceneObject())});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Tree place only breaks ties: order 5 at {0}, order 0 at {1} and order 0 at {0, 3} come
        // out as {0, 3}, {1}, {0}.
        if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.place < b.place;
    });
    std::vector<Canvas*> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) out.push_back(e.canvas);
    return out;
}

std::vector<UIDrawList::Item> UISystem::DrawList() const {
    std::vector<UIDrawList::Item> items;
    for (const Canvas* c : ScreenCanvases()) UIDrawList::Collect(*c, items);
    MarkHeld(items);
    return items;
}

void UISystem::MarkHeld(std::vector<UIDrawList::Item>& items) const {
    for (const Press& p : presses_) {
        // A press that is over holds nothing, so the button stops drawing pressed in the very
        // frame of the release.
        const Button* button = p.over ? nullptr : p.button.Get();
        if (!button || !button->isActiveAndEnabled() || !button->IsInteractable()) continue;
        const auto* rect = button->GetComponent<UIRect>();
        // Only the button's own rectangle counts here, not what is in front of it. It is tested
        // afresh on each call, so sliding off drops the pressed look and sliding back restores it.
        if (!rect || !rect->ContainsScreenPoint(p.event.position())) continue;
        const Transform& face = button->transform();
        for (UIDrawList::Item& item : items)
            if (item.graphic->transform().IsChildOf(face)) item.heldButton = button;
    }
}

std::vector<UIGraphic*> UISystem::RayTest(const Vec2& screenPoint) const {
    std::vector<UIGraphic*> hits;
    if (canvases_.empty()) return hits;
    const std::vector<UIDrawList::Item> items = DrawList();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->graphic->raycastTarget || !it->blocksRays) continue;
        const auto* rect = it->graphic->GetComponent<UIRect>();
        if (rect && rect->ContainsScreenPoint(screenPoint)) hits.push_back(it->graphic);
    }
    return hits;
}

UIGraphic* UISystem::FrontMostAt(const Vec2& screenPoint) const {
    const std::vector<UIGraphic*> hits = RayTest(screenPoint);
    return hits.empty() ? nullptr : hits.front();
}

// Only the enabled flag is asked, so a button that is not interactable still hides an enabled one
// further up.
Button* UISystem::ButtonOf(const UIGraphic* hit) {
    if (!hit) return nullptr;
    for (const Transform* t = &hit->transform(); t; t = t->parent())
        for (Button* b : t->sceneObject().GetComponents<Button>())
            if (b->enabled()) return b;
    return nullptr;
}

const UISystem::Press* UISystem::FindPress(int pointer) const {
    for (const Press& p : presses_)
        if (p.pointer == pointer) return &p;
    return nullptr;
}

UISystem::Press* UISystem::FindPress(int pointer) {
    return const_cast<Press*>(std::as_const(*this).FindPress(pointer));
}

bool UISystem::IsPointerOverUI(int pointer) const {
    const auto* input = world_.GetSystem<InputState>();
    if (!input) return false;
    if (pointer == kMousePointer) return FrontMostAt(input->mousePosition()) != nullptr;
    const Touch* t = input->FindTouch(pointer);
    return t && FrontMostAt(t->position) != nullptr;
}

bool UISystem::PressTakenByUI(int pointer) const {
    const Press* p = FindPress(pointer);
    return p && p->onUI;
}

Button* UISystem::PressedButton(int pointer) const {
    const Press* p = FindPress(pointer);
    return p ? p->button.Get() : nullptr;
}

// The result points into presses_ and holds only until a press is added or removed.
PointerEvent* UISystem::LiveEvent(int pointer) {
    Press* p = FindPress(pointer);
    return p && !p->over ? &p->event : nullptr;
}

bool UISystem::IsDragging(int pointer) const {
    const Press* p = FindPress(pointer);
    return p && p->event.dragging();
}

// The mouse is left out, so a held mouse button does not keep a finger from pressing.
bool UISystem::FingerPressLive() const {
    return std::any_of(presses_.begin(), presses_.end(),
                       [](const Press& p) { return p.pointer != kMousePointer && !p.over; });
}

void UISystem::Down(int pointer, const Vec2& at) {
    // Keeps at most one press per pointer, which FindPress relies on when it returns the first
    // match.
    std::erase_if(presses_, [pointer](const Press& p) { return p.pointer == pointer; });
    const UIGraphic* hit = FrontMostAt(at);
    Button* const button = ButtonOf(hit);
    SceneObject* const handler = HandlerOf(hit);
    SceneObject* const pressed = handler ? handler : button ? &button->sceneObject() : nullptr;
    // Stored even when nothing was hit, with onUI false, so drags off the UI are tracked as well.
    // It must be in the list before the send, because the handlers' event is looked up there.
    presses_.push_back({pointer, hit != nullptr, Ref<Button>(button), false, Ref<SceneObject>(handler),
                        handler != nullptr, PointerEvent(pointer, at, pressed)});
    // A handler may press or release other pointers; look the press up again afterwards.
    Send(handler, "OnPointerDown", [this, pointer](PointerHandler& h) {
        if (Press* p = FindPress(pointer)) h.OnPointerDown(p->event);
    });
}

void UISystem::Moved(Press& press, const Vec2& at) {
    // A pointer that stays still is not tested again, so a widget sliding out from under it sends
    // no exit until the pointer moves.
    if (press.over || at == press.event.position_) return;
    press.event.position_ = at;
    const Vec2 d = at - press.event.pressPosition_;
    const auto reach = static_cast<float>(dragThreshold_);
    // Squared lengths avoid a root: with a threshold of 10, a move of (6, 8) gives 36 + 64 = 100
    // and drags. Once set, the flag stays, even if the pointer returns.
    if (!press.event.dragging_ && d.x * d.x + d.y * d.y >= reach * reach) press.event.dragging_ = true;
    if (!press.inside) return;
    SceneObject* const handler = press.handler.Get();
    if (handler && Under(FrontMostAt(at), *handler)) return;
    // Not set back to true during the press, so a handler hears one exit at most, however often
    // the pointer crosses the edge.
    press.inside = false;
    // Copied because the handlers may change presses_, which would leave `press` dangling.
    const int pointer = press.pointer;
    Send(handler, "OnPointerExit", [this, pointer](PointerHandler& h) {
        if (Press* p = FindPress(pointer)) h.OnPointerExit(p->event);
    });
}

void UISystem::Up(int pointer, const Vec2& at, bool canClick) {
    Press* press = FindPress(pointer);
    if (!press || press->over) return;
    // Brings the event to the release point first, which may send an exit; hence the second
    // lookup.
    Moved(*press, at);
    press = FindPress(pointer);
    if (!press || press->over) return;
    // Set before the handlers run, so that LiveEvent already gives none during OnPointerUp, while
    // PressTakenByUI still answers for this frame.
    press->over = true;
    SceneObject* const handler = press->handler.Get();
    Send(handler, "OnPointerUp", [this, pointer](PointerHandler& h) {
        if (Press* p = FindPress(pointer)) h.OnPointerUp(p->event);
    });
    press = FindPress(pointer);
    // A cancelled touch ends here: its handlers heard the up, but nothing is clicked.
    if (!press || !canClick || press->event.pressCleared()) return;
    const UIGraphic* const hit = FrontMostAt(at);
    Button* const pressed = press->button.Get();
    if (pressed && ButtonOf(hit) == pressed) {
        try {
            pressed->Click();
        } catch (const std::exception& e) {
            Log::Exception("Button.Click on '" + pressed->sceneObject().name() + "': " + e.what());
        }
    }
    press = FindPress(pointer);
    // Click listeners have run by now; they may have cleared the press or destroyed the handler's
    // object, and then the Ref no longer matches the saved pointer.
    if (!press || press->event.pressCleared() || !handler || press->handler.Get() != handler) return;
    if (HandlerOf(hit) != handler) return;
    Send(handler, "OnPointerClick", [this, pointer](PointerHandler& h) {
        if (Press* p = FindPress(pointer)) h.OnPointerClick(p->event);
    });
}

void UISystem::BeginFrame() {
    std::erase_if(presses_, [](const Press& p) { return p.over; });
    // Done before the hit tests below, so that they see the canvases as they fit the screen this
    // frame.
    for (Canvas* c : canvases_)
        if (Live(*c)) c->FollowScreen();

    const auto* input = world_.GetSystem<InputState>();
    if (!input) return;
    const bool mouseDown = input->ButtonPressed(0), mouseUp = input->ButtonReleased(0);
    // Down goes before Up, so a press and release within one frame still click.
    if (mouseDown) Down(kMousePointer, input->mousePosition());
    if (mouseUp) Up(kMousePointer, input->mousePosition(), true);
    if (!mouseDown && !mouseUp)
        if (Press* p = FindPress(kMousePointer)) Moved(*p, input->mousePosition());
    for (const Touch& t : input->touches()) {
        if (t.fingerId == InputState::kMouseFinger) continue;  // the mouse, above
        if (t.phase == TouchPhase::Began) {
            // A finger turned away here gets no press, so its later phases find nothing, and it
            // does not take over when the first finger lifts.
            if (multiTouch_ || !FingerPressLive()) Down(t.fingerId, t.position);
        } else if (t.phase == TouchPhase::Ended) {
            Up(t.fingerId, t.position, true);
        } else if (t.phase == TouchPhase::Canceled) {
            Up(t.fingerId, t.position, false);
        } else if (Press* p = FindPress(t.fingerId)) {
            Moved(*p, t.position);
        }
    }
}

}  // namespace engine
