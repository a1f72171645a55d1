/*
 * Holds the bounds-checked lookup of a stage's start points.
 */
#include "game/match/Stage.h"

#include <stdexcept>
#include <string>

#include "game/match/RoutePoint.h"

namespace game {

const StartPoint& Stage::GetStartPoint(int index) const {
    // With 5 points, 0 to 4 pass while -1 and 5 throw; the test must precede the cast, which would
    // turn -1 into a huge index.
    if (index < 0 || index >= StartPointCount())
        throw std::out_of_range("stage '" + sceneObject().name() + "' has no start point " + std::to_string(index) +
                                " (it has " + std::to_string(StartPointCount()) + ")");
    return startPointList[static_cast<std::size_t>(index)];
}

}  // namespace game

SPLAT_COMPONENT(game::Stage)
