#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace game {

// What the checker found in one stage template.
struct StageReport {
    int number = 0;
    int startPoints = 0;
    int routePoints = 0;
    int edges = 0;
    bool edgesHavePaths = false;   // every route edge has a complete navigation path
    bool startsReachGoal = false;  // every start leads to the goal along the routes
    bool navDataCurrent = false;   // the committed navigation data equals a fresh bake
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

// Loads every stage template (assets/stages/Stage{N}.json) and checks what a match needs of
// it: start points, route network, goal, navigation data. Used by tools/ and by the tests.
class StageChecker {
public:
    static std::vector<int> StageNumbers(const std::filesystem::path& assetsRoot);
    static StageReport Check(engine::World& world, int number);
    static std::string Format(const StageReport& report);
};

// One line per stage (and its errors) on `out`; returns the number of broken stages.
int CheckStages(engine::World& world, std::ostream& out);

}  // namespace game
