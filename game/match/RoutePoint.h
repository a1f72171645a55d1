#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "game/match/NextRoutePoint.h"

namespace game {

// A waypoint of the rivals: a trigger volume tagged "Route". Its edges lead on towards the goal.
class RoutePoint : public engine::Component {
public:
    int id = 0;
    std::vector<NextRoutePoint> nextRoutePointList;

    static void DeclareFields(engine::FieldList<engine::Component>& f) {
        Component::DeclareFields(f);
        f.Add("id", &RoutePoint::id).Add("nextRoutePointList", &RoutePoint::nextRoutePointList);
    }

    int ID() const { return id; }
    const std::vector<NextRoutePoint>& NextRoutePointList() const { return nextRoutePointList; }
};

}  // namespace game
