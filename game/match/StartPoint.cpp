/*
 * Registers both start point fields under the names Point and Route.
 */
#include "game/match/StartPoint.h"

#include "game/match/RoutePoint.h"

namespace game {

void StartPoint::DeclareFields(engine::FieldList<StartPoint>& f) {
    f.Add("Point", &StartPoint::Point).Add("Route", &StartPoint::Route);
}

}  // namespace game
