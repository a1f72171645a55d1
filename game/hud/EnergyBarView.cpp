/*
 * Keeps an energy value within its range and shows it as the filled fraction of the gauge; without
 * a gauge the value is still kept.
 */
#include "game/hud/EnergyBarView.h"

#include <algorithm>

#include "engine/ui/Image.h"

namespace game {

void EnergyBarView::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("gauge", &EnergyBarView::gauge).Add("energyMax", &EnergyBarView::energyMax);
}

void EnergyBarView::Init(float max) {
    energyMax = max;
    SetCurrent(0);
}

void EnergyBarView::SetCurrent(float value) {
    // std::clamp needs an upper bound no lower than 0, hence the max for a negative energyMax. A
    // value of 30 out of 40 fills 0.75.
    current_ = std::clamp(value, 0.0f, std::max(energyMax, 0.0f));
    // An empty gauge (energyMax 0) shows nothing rather than dividing by zero.
    const float fill = energyMax > 0 ? std::clamp(current_ / energyMax, 0.0f, 1.0f) : 0.0f;
    if (gauge) gauge->fillAmount = fill;
}

}  // namespace game

SPLAT_COMPONENT(game::EnergyBarView)
