#pragma once
#include "engine/scene/World.h"

namespace engine {
class Image;
}

namespace game {

// A fill gauge for an energy value between 0 and energyMax.
class EnergyBarView : public engine::Component {
public:
    engine::Ref<engine::Image> gauge;
    float energyMax = 1;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void Init(float max);
    float Current() const { return current_; }
    void SetCurrent(float value);

private:
    float current_ = 0;
};

}  // namespace game
