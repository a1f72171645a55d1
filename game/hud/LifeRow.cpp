/*
 * Builds a centred row of icons, one per possible life, and darkens those whose index is at or
 * above the current life. Init discards the icons of an earlier call, so it can be repeated for
 * another target or maximum.
 */
#include "game/hud/LifeRow.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIRect.h"

namespace game {

void LifeRow::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("root", &LifeRow::root)
        .Add("positionRoot", &LifeRow::positionRoot)
        .Add("iconTemplate", &LifeRow::iconTemplate)
        .Add("iconWidth", &LifeRow::iconWidth);
}

void LifeRow::Init(int startLife, int maxLife, engine::SceneObject* targetObject) {
    mainCamera = engine::Camera::Main(world());
    target = targetObject;
    for (auto& icon : iconList)
        if (icon) world().Destroy(icon->sceneObject());
    iconList.clear();
    if (!iconTemplate || !root) {
        engine::Log::Error(type().name + " on '" + sceneObject().name() + "': the icon template or the root is not set");
        return;
    }
    for (int i = 0; i < maxLife; ++i) {
        LifeIcon& icon = world().Instantiate(*iconTemplate, root.Get());
        // Index 0 gets the largest x and later icons step down from it: three icons of width 80
        // stand at 80, 0 and -80.
        const float x = (static_cast<float>(maxLife - 1) * 0.5f * iconWidth) - iconWidth * static_cast<float>(i);
        icon.transform().SetLocalPosition({x, 0, 0});
        icon.transform().SetLocalRotation(engine::Quat(1, 0, 0, 0));
        icon.Init();
        iconList.emplace_back(&icon);
    }
    SetLife(startLife, false);
}

void LifeRow::SetLife(int current, bool isAnim) {
    if (current == currentLife) return;
    // With three icons and current 1, indexes 1 and 2 are darkened. Icons already damaged ignore
    // the call, and a higher value brightens none; that takes a new Init.
    for (std::size_t i = 0; i < iconList.size(); ++i)
        if (static_cast<int>(i) >= current && iconList[i]) iconList[i]->Damaged(isAnim);
    currentLife = current;
}

void LifeRow::Show() {
    if (root) root->SetActive(true);
}

void LifeRow::Hide() {
    if (root) root->SetActive(false);
}

}  // namespace game
