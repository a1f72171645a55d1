/*
 * Connects tab buttons to their panels and switches panels on a click. Awake takes the starting
 * look from the panels' own active flags and adds the listeners; from then on each click goes
 * through Select, which updates the panels first and the buttons second.
 */
#include "game/framework/TabController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

SPLAT_COMPONENT(app_system::TabController)

namespace app_system {

void TabController::Awake() {
    for (std::size_t i = 0; i < tabContents.size(); ++i) {
        const TabContent& tab = tabContents[i];
        const engine::UIRect* const panel = tab.targetContent.Get();
        engine::Button* const button = tab.tabButton.Get();
        if (!panel || !button) {
            engine::Log::Error("TabController on '" + sceneObject().name() + "': tab " + std::to_string(i) +
                               " has no " + (button ? "targetContent" : "tabButton") + "; it is left out");
            continue;
        }
        // The tab whose panel the scene data already shows starts as the selected one.
        tab.SetTabInteractable(!panel->sceneObject().activeSelf());
        // The listener holds an index, not a reference, and looks the tab up when clicked, so
        // reordering tabContents after Awake would make a button open another tab's panel.
        button->AddClickListener([this, i] { Select(i); });
    }
}

void TabController::Select(std::size_t index) {
    if (index >= tabContents.size()) return;
    for (const TabContent& tab : tabContents)
        if (engine::UIRect* panel = tab.targetContent.Get()) panel->sceneObject().SetActive(false);
    if (engine::UIRect* panel = tabContents[index].targetContent.Get()) panel->sceneObject().SetActive(true);
    // All tabs are released before the chosen one is locked, so the previously selected tab needs
    // no separate record.
    for (const TabContent& tab : tabContents) tab.SetTabInteractable(true);
    tabContents[index].SetTabInteractable(false);
}

}  // namespace app_system
