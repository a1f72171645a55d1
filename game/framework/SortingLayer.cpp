/*
 * Stores a sorting layer name and an order and copies both to the renderers on the same scene
 * object. The copying happens only in the setters, which Awake calls with the stored values, so a
 * renderer attached later is not updated until a setter runs again.
 */
#include "game/framework/SortingLayer.h"

#include "engine/render/Renderer.h"

void SortingLayer::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("layerName", &SortingLayer::layerName).Add("orderInLayer", &SortingLayer::orderInLayer);
}

void SortingLayer::SetLayerName(std::string value) {
    layerName = std::move(value);
    for (engine::Renderer* r : sceneObject().GetComponents<engine::Renderer>()) r->sortingLayerName = layerName;
}

void SortingLayer::SetOrderInLayer(int value) {
    orderInLayer = value;
    for (engine::Renderer* r : sceneObject().GetComponents<engine::Renderer>()) r->sortingOrder = orderInLayer;
}

void SortingLayer::Awake() {
    SetLayerName(layerName);
    SetOrderInLayer(orderInLayer);
}

SPLAT_COMPONENT(SortingLayer)
