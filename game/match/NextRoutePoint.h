#pragma once
#include "engine/scene/SceneObject.h"

namespace game {

class EnergyItem;
class RoutePoint;

// One edge of the route network: the next point, whether the edge is a shortcut, and the energy
// item that lies on it. Only `Route` is read by the rivals; the rest describes the stage.
struct NextRoutePoint {
    engine::Ref<RoutePoint> Route;
    bool isShortcut = false;
    engine::Ref<EnergyItem> Energy;

    static void DeclareFields(engine::FieldList<NextRoutePoint>& f);  // NextRoutePoint.cpp
};

}  // namespace game
