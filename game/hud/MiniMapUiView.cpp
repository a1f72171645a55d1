/*
 * Places an icon for each listed character on a scaled top view of the stage. Init rebuilds the
 * icons and works out the scale, and LateUpdate then copies position and heading from character to
 * icon. The two lists are paired by index, so reordering characterList after Init would move icons
 * to the wrong characters.
 */
#include "game/hud/MiniMapUiView.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/UIRect.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/characters/CharacterView.h"

namespace game {

void MiniMapUiView::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("root", &MiniMapUiView::root)
        .Add("background", &MiniMapUiView::background)
        .Add("iconTemplate", &MiniMapUiView::iconTemplate)
        .Add("characterList", &MiniMapUiView::characterList)
        .Add("edgeSize", &MiniMapUiView::edgeSize);
}

void MiniMapUiView::Init(float stageWidth) {
    for (auto& icon : iconList)
        if (icon) world().Destroy(icon->sceneObject());
    iconList.clear();
    const std::string where = type().name + " on '" + sceneObject().name() + "'";
    if (!iconTemplate || !root) {
        engine::Log::Error(where + ": the icon template or the root is not set");
        return;
    }
    iconList.reserve(characterList.size());
    for (const auto& character : characterList) {
        engine::SceneObject& copy =
            world().Instantiate(iconTemplate->sceneObject(), engine::Vec3(0), engine::Quat(1, 0, 0, 0), root.Get());
        // Each new icon goes beneath the ones before it, so the first character's is on top.
        copy.transform().SetAsFirstSibling();
        // A template kept hidden in the layout still gives visible icons.
        copy.SetActive(true);
        // The template is itself a MiniMapUiIcon, so its copy carries one. A null character still
        // gets an icon, which keeps the indexes of both lists aligned.
        auto* icon = copy.GetComponent<MiniMapUiIcon>();
        if (character) icon->SetColor(character->IconColor());
        iconList.emplace_back(icon);
    }
    if (!background || stageWidth <= 0) {
        engine::Log::Error(where + ": no background or no stage width to scale the map by");
        return;
    }
    // The margin comes off both sides: a background 210 wide with edgeSize 5 and a stage of 50
    // gives 4, so world x 25 lands at 100, just inside the margin.
    mapScale = (background->rect().width - 2 * edgeSize) / stageWidth;
}

void MiniMapUiView::LateUpdate() {
    const std::size_t count = std::min(characterList.size(), iconList.size());
    for (std::size_t i = 0; i < count; ++i) {
        MiniMapUiIcon* icon = iconList[i].Get();
        if (!icon) continue;
        const CharacterControllerBase* character = characterList[i].Get();
        // A character that is gone counts as out, as it does for the match's end rule.
        if (!character || character->IsFailed()) {
            // Nothing here switches the icon on again; it stays hidden until Init builds new ones.
            icon->sceneObject().SetActive(false);
            continue;
        }
        const CharacterView* view = character->Character();
        if (!view) continue;
        icon->SetPositon(view->Position(), mapScale);
        icon->SetDirection(view->Angles().y);
    }
}

}  // namespace game

SPLAT_COMPONENT(game::MiniMapUiView)
