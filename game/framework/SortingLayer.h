#pragma once
#include <string>

#include "engine/scene/World.h"
#include "game/framework/SortingLayerAttribute.h"

// Puts every renderer on its own scene object into a named sorting layer with an order.
class SortingLayer : public engine::Component {
public:
    std::string layerName = "Default";  // a sorting-layer name (SortingLayerAttribute)
    int orderInLayer = 0;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    const std::string& LayerName() const { return layerName; }
    // Stores the value and applies it to each renderer on this object, in attachment order.
    void SetLayerName(std::string value);
    int OrderInLayer() const { return orderInLayer; }
    void SetOrderInLayer(int value);

    void Awake() override;
};
