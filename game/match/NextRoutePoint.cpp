/*
 * Registers an edge's fields here, where the includes supply the Ref targets that the header only
 * forward-declares.
 */
#include "game/match/NextRoutePoint.h"

#include "game/match/EnergyItem.h"
#include "game/match/RoutePoint.h"

namespace game {

void NextRoutePoint::DeclareFields(engine::FieldList<NextRoutePoint>& f) {
    f.Add("Route", &NextRoutePoint::Route).Add("isShortcut", &NextRoutePoint::isShortcut).Add("Energy", &NextRoutePoint::Energy);
}

}  // namespace game
