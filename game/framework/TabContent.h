#pragma once
#include "engine/core/FieldList.h"
#include "engine/scene/RefField.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIRect.h"

namespace app_system {

// One tab of a TabController: its button, the panel it shows, and optionally a graphic that
// stands in for the button while the tab is the selected one.
struct TabContent {
    engine::Ref<engine::Button> tabButton;
    engine::Ref<engine::UIRect> targetContent;
    engine::Ref<engine::UIRect> selectedTab;

    static void DeclareFields(engine::FieldList<TabContent>& f) {
        f.Add("tabButton", &TabContent::tabButton)
            .Add("targetContent", &TabContent::targetContent)
            .Add("selectedTab", &TabContent::selectedTab);
    }

    // An interactable tab is one that is not selected.
    void SetTabInteractable(bool isEnabled) const;
};

}  // namespace app_system
