#pragma once
#include "engine/scene/SceneObject.h"

namespace game {

class RoutePoint;

// Where a character starts (position and facing of `Point`) and the first route point a rival
// heads for from there.
struct StartPoint {
    engine::Ref<engine::SceneObject> Point;
    engine::Ref<RoutePoint> Route;

    static void DeclareFields(engine::FieldList<StartPoint>& f);  // StartPoint.cpp
};

}  // namespace game
