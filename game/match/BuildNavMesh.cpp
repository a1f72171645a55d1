/*
 * Turns a stage's colliders into navigation data. Bake() reads the hidden objects from the
 * component on the stage root, lets Collect() walk the object tree into one geometry, and hands
 * that with the fixed agent settings to the engine's baker. No state is kept between calls.
 */
#include "game/match/BuildNavMesh.h"

#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace game {

namespace {

using engine::Mat4;
using engine::SceneObject;
using engine::Vec3;

// Pose relative to the stage root, so that the bake does not depend on where the template is.
Mat4 ToStage(const SceneObject& o, const SceneObject& root) {
    Mat4 m(1);
    // The walk stops before the root, so the root's own position, rotation and scale are left out;
    // for the root itself the result is the identity.
    for (const engine::Transform* t = &o.transform(); t && &t->sceneObject() != &root; t = t->parent()) {
        const Mat4 local = glm::translate(Mat4(1), t->localPosition()) * glm::mat4_cast(t->localRotation()) *
                           glm::scale(Mat4(1), t->localScale());
        // Parents multiply from the left: a child at (1,0,0) below an unrotated, unscaled parent
        // at (0,0,5) ends at (1,0,5).
        m = local * m;
    }
    return m;
}

void Collect(const SceneObject& o, const SceneObject& root, const std::vector<const SceneObject*>& hidden,
             engine::NavMeshGeometry& g) {
    // Returning before the recursion drops the whole subtree, not just this object's colliders.
    if (!o.activeSelf() || std::find(hidden.begin(), hidden.end(), &o) != hidden.end()) return;
    const Mat4 m = ToStage(o, root);
    for (const auto& c : o.components()) {
        auto* col = dynamic_cast<const engine::Collider*>(c.get());
        if (!col || col->isTrigger || !col->enabled()) continue;
        if (auto* box = dynamic_cast<const engine::BoxCollider*>(col)) {
            g.AddBox(m, box->center, box->size);
        } else if (auto* mesh = dynamic_cast<const engine::MeshCollider*>(col)) {
            // The centre is applied inside m, so it turns and scales with the object.
            g.AddTriangles(glm::translate(m, mesh->center), mesh->vertices, mesh->indices);
        } else {
            // Round shapes stand in as their boxes: good enough for the obstacles they are.
            const engine::Bounds b = col->LocalBounds();
            g.AddBox(m, col->center + b.center, b.size());
        }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) Collect(o.child(i), root, hidden, g);
}

}  // namespace

std::string BuildNavMesh::LoadFilePath(int navMeshId) {
    std::string p = LOAD_FILE_PATH;
    // Number 3 gives "NavMeshData/stage3". The path constant must keep its {0}, or replace()
    // throws std::out_of_range.
    p.replace(p.find("{0}"), 3, std::to_string(navMeshId));
    return p;
}

engine::NavMeshGeometry BuildNavMesh::CollectGeometry(const SceneObject& stageRoot, const std::vector<const SceneObject*>& hidden) {
    engine::NavMeshGeometry g;
    Collect(stageRoot, stageRoot, hidden, g);
    return g;
}

engine::NavMeshBakeSettings BuildNavMesh::Settings() {
    engine::NavMeshBakeSettings s;
    s.agentRadius = 0.4f;
    s.agentHeight = 1.8f;
    s.agentMaxClimb = 0.4f;
    s.agentMaxSlope = 40;
    return s;
}

engine::NavMeshData BuildNavMesh::Bake(const SceneObject& stageRoot) {
    std::vector<const SceneObject*> hidden;
    // Only a component on the root itself counts; empty references are skipped.
    if (auto* b = stageRoot.GetComponent<BuildNavMesh>())
        for (const auto& h : b->hideObjectList)
            if (h) hidden.push_back(h.Get());
    try {
        return engine::NavMeshBaker::Bake(CollectGeometry(stageRoot, hidden), Settings());
    } catch (const engine::NavMeshBakeError& e) {
        throw engine::NavMeshBakeError("stage '" + stageRoot.name() + "': " + e.what());
    }
}

}  // namespace game

SPLAT_COMPONENT(game::BuildNavMesh)
