#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "game/framework/TabContent.h"

namespace app_system {

// A row of buttons that behave as tabs: clicking one shows its panel, hides the others, and
// makes it the one tab that cannot be pressed again.
class TabController : public engine::Component {
public:
    std::vector<TabContent> tabContents;

    static void DeclareFields(engine::FieldList<engine::Component>& f) {
        engine::Component::DeclareFields(f);
        f.Add("tabContents", &TabController::tabContents);
    }

    void Awake() override;
    void Select(std::size_t index);
};

}  // namespace app_system
