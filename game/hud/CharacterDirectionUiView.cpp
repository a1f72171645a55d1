#include "game/hud/CharacterDirectionUiView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "game/characters/CharacterControllerBase.h"

namespace game {

void CharacterDirectionUiView::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("root", &CharacterDirectionUiView::root)
        .Add("iconTemplate", &CharacterDirectionUiView::iconTemplate)
        .Add("characterList", &CharacterDirectionUiView::characterList)
        .Add("canvas", &CharacterDirectionUiView::canvas);
}

void CharacterDirectionUiView::Init() {
    mainCamera = engine::Camera::Main(world());
    // Icons from an earlier Init are destroyed first, so calling it again does not leave
    // duplicates.
    for (auto& icon : iconList)
        if (icon) world().Destroy(icon->sceneObject());
    iconList.clear();
    if (!iconTemplate || !root) {
        engine::Log::Error(type().name + " on '" + sceneObject().name() + "': the marker template or the root is not set");
        return;
    }
    iconList.reserve(characterList.size());
    for (const auto& character : characterList) {
        CharacterDirectionUiIcon& icon = world().Instantiate(*iconTemplate, root.Get());
        icon.sceneObject().SetActive(true);
        icon.transform().SetLocalPosition(engine::Vec3(0));
        icon.transform().SetLocalRotation(engine::Quat(1, 0, 0, 0));
        if (character) icon.SetColor(character->IconColor());
        // An icon is added even for an empty character reference, which keeps both lists aligned
        // by index.
        iconList.emplace_back(&icon);
    }
    // Entry 0 gets no marker. It stays in the list to preserve the indices, and UpdateArrow starts
    // at 1.
    if (!iconList.empty()) iconList[0]->sceneObject().SetActive(false);
}

void CharacterDirectionUiView::UpdateArrow() {
    if (!mainCamera || !canvas) return;
    const float s = canvas->transform().localScale().z;
    if (s <= 0) return;
    const engine::Vec2 centre = engine::Screen::SizeOf(worldOrNull()) * 0.5f;
    const std::size_t count = std::min(characterList.size(), iconList.size());
    for (std::size_t i = 1; i < count; ++i) {
        CharacterDirectionUiIcon* icon = iconList[i].Get();
        if (!icon) continue;
        engine::SceneObject& marker = icon->sceneObject();
        const CharacterControllerBase* character = characterList[i].Get();
        // A character that is gone counts as out, as it does for the match's end rule.
        // The marker's state is set once, when it is known: switching it on and off again in
        // one frame would wake and put to sleep its components every frame.
        if (!character || character->IsFailed()) {
            marker.SetActive(false);
            continue;
        }

        const engine::Vec3 p = mainCamera->WorldToScreenPoint(character->Position());
        float x = p.x - centre.x;
        float y = p.y - centre.y;
        if (p.z < 0) {
            // Behind the camera the projection comes out mirrored through the centre; turn it
            // back. Straight behind at the horizon, the bottom edge is the way to turn to.
            x = -x;
            y = engine::math::Approximately(-y, 0) ? -centre.y : -y;
        }
        engine::UIRect* rect = icon->GetComponent<engine::UIRect>();
        const engine::Vec3& scale = icon->transform().localScale();
        const engine::Vec2 half =
            rect ? rect->rect().size() * engine::Vec2(scale.x, scale.y) * (s * 0.5f) : engine::Vec2(0);
        // A marker as large as the screen still gets a border of one pixel to sit on.
        const engine::Vec2 inner = glm::max(centre - half, engine::Vec2(1));
        const float m = std::max(std::fabs(x / inner.x), std::fabs(y / inner.y));
        if (p.z >= 0 && m <= 1) {
            marker.SetActive(false);
            continue;
        }
        marker.SetActive(true);
        const engine::Vec2 edge(x / m, y / m);
        if (rect) rect->SetAnchoredPosition(edge / s);
        const float degrees = glm::degrees(std::atan2(edge.y, edge.x));
        icon->transform().SetRotation(engine::math::Euler({0, 0, degrees}));
    }
}

}  // namespace game

SPLAT_COMPONENT(game::CharacterDirectionUiView)
