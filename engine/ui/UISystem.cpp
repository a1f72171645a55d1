#include "engine/ui/UISystem.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIRect.h"

namespace engine {

namespace {

// Sibling indices from the root down: ordering by them is the order of the scene's tree.
std::vector<int> TreePlace(const SceneObject& object) {
    std::vector<int> place;
    for (const Transform* t = &object.transform(); t; t = t->parent()) place.push_back(t->GetSiblingIndex());
    std::reverse(place.begin(), place.end());
    return place;
}

bool Live(const Canvas& c) { return c.alive() && c.sceneObject().alive() && c.isActiveAndEnabled(); }

}  // namespace

UISystem& UISystem::Of(World& world) {
    if (auto* s = world.GetSystem<UISystem>()) return *s;
    InputState::Of(world);
    return world.AddSystem<UISystem>(world);
}

void UISystem::Enabled(Canvas& canvas) {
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
    return items;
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

void UISystem::Down(int pointer, const Vec2& at) {
    std::erase_if(presses_, [pointer](const Press& p) { return p.pointer == pointer; });
    const UIGraphic* hit = FrontMostAt(at);
    presses_.push_back({pointer, hit != nullptr, Ref<Button>(ButtonOf(hit)), false});
}

void UISystem::Up(int pointer, const Vec2& at, bool canClick) {
    Press* const press = FindPress(pointer);
    if (!press || press->over) return;
    press->over = true;
    Button* const pressed = press->button.Get();
    if (!canClick || !pressed || ButtonOf(FrontMostAt(at)) != pressed) return;
    // Listeners run inside the frame's first phase; one that throws must not end the frame.
    try {
        pressed->Click();
    } catch (const std::exception& e) {
        Log::Exception("Button.Click on '" + pressed->sceneObject().name() + "': " + e.what());
    }
}

void UISystem::BeginFrame() {
    std::erase_if(presses_, [](const Press& p) { return p.over; });
    for (Canvas* c : canvases_)
        if (Live(*c)) c->FollowScreen();

    const auto* input = world_.GetSystem<InputState>();
    if (!input) return;
    if (input->ButtonPressed(0)) Down(kMousePointer, input->mousePosition());
    if (input->ButtonReleased(0)) Up(kMousePointer, input->mousePosition(), true);
    for (const Touch& t : input->touches()) {
        if (t.fingerId == InputState::kMouseFinger) continue;  // the mouse, above
        if (t.phase == TouchPhase::Began) Down(t.fingerId, t.position);
        else if (t.phase == TouchPhase::Ended) Up(t.fingerId, t.position, true);
        else if (t.phase == TouchPhase::Canceled) Up(t.fingerId, t.position, false);
    }
}

}  // namespace engine
