/*
 * Loads stage templates by number and tests them without playing a match, gathering problems as
 * text so that one run can list many. Check goes from the template and its Stage component to
 * start points, goal, paint floor and energy items, then the route graph, and last the navigation
 * data. It returns early where the later checks would have nothing to work on. The path queries
 * borrow the world's navigation system and leave it empty, so a stage already running in that
 * world would lose its data. CheckStages chains StageNumbers, Check and Format into a printed
 * report.
 */
#include "game/match/StageChecker.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneLoader.h"
#include "game/match/BuildNavMesh.h"
#include "game/match/EnergyItem.h"
#include "game/match/RoutePoint.h"
#include "game/match/Stage.h"

namespace game {

namespace {

constexpr int kMinStartPoints = 5;

// Looks at the object's own colliders, not those of its children, and skips solid ones; null means
// it has no trigger.
engine::Collider* TriggerOf(const engine::SceneObject& o) {
    for (auto* c : o.GetComponents<engine::Collider>())
        if (c->isTrigger) return c;
    return nullptr;
}

// Walks the whole subtree depth first, the object itself included, and appends to `out` without
// clearing it.
void CollectTagged(const engine::SceneObject& o, const std::string& tag, std::vector<const engine::SceneObject*>& out) {
    if (o.CompareTag(tag)) out.push_back(&o);
    for (std::size_t i = 0; i < o.childCount(); ++i) CollectTagged(o.child(i), tag, out);
}

// The layer and the collider must sit on the same object: a Paint object whose collider is on a
// child with another layer does not count.
bool HasLayer(const engine::SceneObject& o, int layer) {
    if (o.layer() == layer && o.GetComponent<engine::Collider>()) return true;
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (HasLayer(o.child(i), layer)) return true;
    return false;
}

// A file that cannot be opened gives an empty vector rather than an exception.
std::vector<unsigned char> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::vector<int> StageChecker::StageNumbers(const std::filesystem::path& assetsRoot) {
    std::vector<int> out;
    // The whole file name has to match, so Stage12.json yields 12 while Stage12.json.bak is passed
    // over.
    const std::regex name(R"(Stage([0-9]+)\.json)");
    // With the error code, a missing stages folder gives an empty list instead of throwing;
    // CheckStages relies on that for its own message.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(assetsRoot / "stages", ec)) {
        std::smatch m;
        const std::string file = e.path().filename().string();
        if (std::regex_match(file, m, name)) out.push_back(std::stoi(m[1]));
    }
    // Directory order is unspecified; sorting the numbers rather than the names puts stage 2
    // before stage 10.
    std::sort(out.begin(), out.end());
    return out;
}

StageReport StageChecker::Check(engine::World& world, int number) {
    StageReport rep;
    rep.number = number;
    auto error = [&](const std::string& e) { rep.errors.push_back(e); };
    const std::string path = "stages/Stage" + std::to_string(number);

    std::shared_ptr<engine::Prefab> prefab;
    // A template that fails to load ends the check with one error; a LoadError also tells the file
    // and the JSON path of the fault.
    try {
        prefab = world.resources().Load<engine::Prefab>(path);
    } catch (const engine::LoadError& e) {
        error(e.file() + ": " + e.jsonPath() + ": " + e.message());
        return rep;
    } catch (const std::exception& e) {
        error(path + ": " + e.what());
        return rep;
    }
    const engine::SceneObject& root = prefab->root();
    const Stage* stage = root.GetComponent<Stage>();
    if (!stage) {
        error("'" + root.name() + "' has no Stage component");
        return rep;
    }

    // Start points.
    rep.startPoints = stage->StartPointCount();
    // Too few points is an error but not a reason to stop: with 3, the report says so and the 3
    // are still checked below.
    if (rep.startPoints < kMinStartPoints)
        error("only " + std::to_string(rep.startPoints) + " start points (at least " + std::to_string(kMinStartPoints) + ")");
    for (int i = 0; i < rep.startPoints; ++i) {
        const StartPoint& s = stage->GetStartPoint(i);
        if (!s.Point) error("start point " + std::to_string(i) + " has no Point");
        if (!s.Route) error("start point " + std::to_string(i) + " has no Route");
    }

    // Goal.
    std::vector<const engine::SceneObject*> goals;
    CollectTagged(root, "Goal", goals);
    // World bounds of the goal triggers, used further down to decide which route points lie in the
    // goal.
    std::vector<engine::Bounds> goalBounds;
    for (const auto* g : goals) {
        if (auto* t = TriggerOf(*g)) goalBounds.push_back(t->bounds());
        else error("goal '" + g->name() + "' has no trigger collider");
    }
    if (goals.empty()) error("no object tagged \"Goal\"");

    // Floors that take paint.
    if (const auto paint = world.project().LayerIndex("Paint"); !paint || !HasLayer(root, *paint))
        error("no collider on the layer \"Paint\"");

    // Energy items.
    for (const EnergyItem* e : root.GetComponentsInChildren<EnergyItem>(true))
        if (!TriggerOf(e->sceneObject())) error("energy item '" + e->sceneObject().name() + "' has no trigger collider");

    // The route network.
    const std::vector<RoutePoint*> routes = root.GetComponentsInChildren<RoutePoint>(true);
    rep.routePoints = static_cast<int>(routes.size());
    // Only points inside this template are known, so an edge to a point of another stage is
    // reported as leading nowhere, just like an empty Ref.
    const std::set<const RoutePoint*> known(routes.begin(), routes.end());
    // Holds valid edges only. The graph walks and path queries below use this map, so they never
    // meet a null or foreign target.
    std::map<const RoutePoint*, std::vector<const RoutePoint*>> next;
    // Route points whose trigger bounds touch a goal's bounds; they are the seeds of the backward
    // walk.
    std::set<const RoutePoint*> atGoal;
    for (const RoutePoint* r : routes) {
        const std::string& name = r->sceneObject().name();
        if (!r->sceneObject().CompareTag("Route")) error("route point '" + name + "' is not tagged \"Route\"");
        const engine::Collider* trigger = TriggerOf(r->sceneObject());
        if (!trigger) error("route point '" + name + "' has no trigger collider");
        else
            for (const auto& gb : goalBounds)
                if (gb.Intersects(trigger->bounds())) atGoal.insert(r);
        int i = 0;
        for (const NextRoutePoint& e : r->NextRoutePointList()) {
            // Counts broken edges too, so the reported total can exceed the number of edges in
            // `next`.
            ++rep.edges;
            const RoutePoint* to = e.Route.Get();
            if (!to || !known.count(to)) error("route point '" + name + "' edge " + std::to_string(i) + " leads nowhere");
            else next[r].push_back(to);
            ++i;
        }
    }
    if (routes.empty()) error("no route points");
    // Stays quiet when there are no route points at all, since the line above has already reported
    // that.
    if (atGoal.empty() && !routes.empty()) error("no route point lies in the goal");

    // Which route points lead to the goal (walking the edges backwards from it).
    std::set<const RoutePoint*> leads(atGoal);
    // Repeats until a pass adds nothing. With A to B to C and C in the goal, C is the seed, B
    // joins because it leads to C, then A because it leads to B. A loop of points with no way out
    // to the goal never joins.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [from, tos] : next)
            if (!leads.count(from) && std::any_of(tos.begin(), tos.end(), [&](auto* t) { return leads.count(t) > 0; })) {
                leads.insert(from);
                grew = true;
            }
    }
    // Every point a start can reach must still lead on to the goal: no dead ends.
    std::set<const RoutePoint*> reachable;
    std::vector<const RoutePoint*> open;
    for (int i = 0; i < rep.startPoints; ++i)
        if (const RoutePoint* r = stage->GetStartPoint(i).Route.Get()) open.push_back(r);
    while (!open.empty()) {
        const RoutePoint* r = open.back();
        open.pop_back();
        // A point seen before is skipped, which ends the walk on routes that run in circles and
        // keeps shared points from being expanded twice.
        if (!reachable.insert(r).second) continue;
        // For a point without valid edges, next[r] creates an empty list, so the walk just stops
        // there.
        for (const RoutePoint* t : next[r]) open.push_back(t);
    }
    // A stage without start points must not pass merely because the loops below find nothing to
    // reject.
    bool startsOk = rep.startPoints > 0;
    for (const RoutePoint* r : reachable)
        if (!leads.count(r)) {
            error("route point '" + r->sceneObject().name() + "' does not lead to the goal");
            startsOk = false;
        }
    // Catches starts without a Route, which never entered the walk above and so could not fail
    // there.
    for (int i = 0; i < rep.startPoints; ++i) {
        const RoutePoint* r = stage->GetStartPoint(i).Route.Get();
        if (!r || !leads.count(r)) startsOk = false;
    }

    // Navigation: the committed data, a path for every edge and from every start.
    const int navId = stage->NavMeshId();
    // Without data no path can be queried, so edgesHavePaths keeps its default of false and the
    // result is settled here.
    if (navId <= 0) {
        error("navMeshId is " + std::to_string(navId) + ": the stage has no navigation data");
        rep.startsReachGoal = false;
        return rep;
    }
    const std::string navPath = BuildNavMesh::LoadFilePath(navId);
    auto& nav = engine::NavMeshSystem::Of(world);
    // Data left from another stage could otherwise answer the path queries for this one.
    nav.RemoveAll();
    try {
        const auto data = world.resources().Load<engine::NavMeshData>(navPath);
        if (!nav.Add(data)) error(navPath + ": Detour refused the data");
        // The bake is compared byte for byte with the file, so a stage edited without a new bake
        // shows up as stale when its result differs. The loaded data stays in use for the path
        // queries either way.
        const auto fresh = BuildNavMesh::Bake(root).Serialize();
        rep.navDataCurrent = fresh == ReadBytes(world.resources().FileOf(navPath, ".bin"));
        if (!rep.navDataCurrent) error(navPath + " is stale: re-bake with splat_navbake");
    } catch (const std::exception& e) {
        error(e.what());
    }
    // Judged by what was really added, not by the absence of errors: if loading failed the count
    // is 0 and the queries are skipped, but if only the fresh bake threw, the added data is still
    // tested.
    bool pathsOk = nav.dataCount() > 0;
    if (pathsOk) {
        for (const RoutePoint* r : routes)
            for (const RoutePoint* t : next[r]) {
                const auto p = nav.CalculatePath(r->transform().position(), t->transform().position());
                // Anything short of Complete fails, including a path that gets only part of the
                // way.
                if (p.status != engine::NavMeshPathStatus::Complete) {
                    error("no navigation path from '" + r->sceneObject().name() + "' to '" + t->sceneObject().name() + "'");
                    pathsOk = false;
                }
            }
        for (int i = 0; i < rep.startPoints; ++i) {
            const StartPoint& s = stage->GetStartPoint(i);
            if (!s.Point || !s.Route) continue;
            const auto p = nav.CalculatePath(s.Point->transform().position(), s.Route->transform().position());
            if (p.status != engine::NavMeshPathStatus::Complete) {
                error("no navigation path from start point " + std::to_string(i) + " to its route");
                // Clears startsOk rather than pathsOk, so edgesHavePaths goes on speaking of route
                // edges alone.
                startsOk = false;
            }
        }
    }
    // Leaves no data of this stage behind for the next check or for the caller.
    nav.RemoveAll();
    rep.edgesHavePaths = pathsOk;
    rep.startsReachGoal = startsOk && pathsOk;
    return rep;
}

// Gives one summary line, then an indented line for each error; there is no newline at the end, so
// the caller adds it.
std::string StageChecker::Format(const StageReport& r) {
    auto yes = [](bool b) { return b ? "yes" : "no"; };
    std::ostringstream s;
    s << "Stage" << r.number << ": " << (r.ok() ? "ok" : "BROKEN") << " | start points " << r.startPoints
      << " | route points " << r.routePoints << " | edges " << r.edges << " | every edge has a navigation path: "
      << yes(r.edgesHavePaths) << " | every start reaches the goal: " << yes(r.startsReachGoal)
      << " | navigation data up to date: " << yes(r.navDataCurrent);
    for (const auto& e : r.errors) s << "\n  error: Stage" << r.number << ": " << e;
    return s.str();
}

int CheckStages(engine::World& world, std::ostream& out) {
    const auto numbers = StageChecker::StageNumbers(world.resources().root());
    // Returns 1 although no stage was checked, because 0 would read as every stage being fine.
    if (numbers.empty()) {
        out << "no stages under " << (world.resources().root() / "stages").string() << "\n";
        return 1;
    }
    int broken = 0;
    for (int n : numbers) {
        const StageReport r = StageChecker::Check(world, n);
        out << StageChecker::Format(r) << "\n";
        // With three stages of which one has errors, the result is 1, however many errors that
        // stage has.
        broken += r.ok() ? 0 : 1;
    }
    return broken;
}

}  // namespace game
