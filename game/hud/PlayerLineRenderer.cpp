#include "game/hud/PlayerLineRenderer.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

void PlayerLineRenderer::DeclareFields(engine::FieldList<engine::Component>& f) { Component::DeclareFields(f); }

void PlayerLineRenderer::Init() {
    meshFilter = GetComponent<engine::MeshFilter>();
    if (!meshFilter)
        engine::Log::Error("PlayerLineRenderer on '" + sceneObject().name() +
                           "': its object has no MeshFilter; the line is built but not shown");
    Reset();
}

void PlayerLineRenderer::Reset() {
    points.clear();
    vertices.clear();
    uvs.clear();
    triangles.clear();
    offset = 0;
    index = 0;
    enabledLine_ = true;
    if (mesh_) {
        mesh_->vertices.clear();
        mesh_->uv.clear();
        mesh_->indices.clear();
        ++mesh_->revision;
    }
    if (meshFilter) meshFilter->mesh.reset();
}

void PlayerLineRenderer::PutPoint(const engine::Vec3& position) {
    if (!enabledLine_) return;
    if (index == 0) {
        points.push_back(position);
        vertices.push_back(position + engine::Vec3(-kFirstHalfWidth, 0, 0));
        vertices.push_back(position + engine::Vec3(kFirstHalfWidth, 0, 0));
        uvs.emplace_back(0, 1);
        uvs.emplace_back(0, 0);
    } else {
        CreateMesh(position);
    }
    ++index;
}

void PlayerLineRenderer::CreateMesh(const engine::Vec3& p) {
    const engine::Vec3 l = points.back();
    const float length = glm::length(p - l);
    // A point on top of the last one has no direction: the segment folds onto the point.
    const engine::Vec3 d = length > 0 ? (p - l) / length : engine::Vec3(0);
    const engine::Vec3 a = engine::Vec3(-d.z, d.y, d.x) * width;  // left of the way travelled
    const engine::Vec3 b = engine::Vec3(d.z, d.y, -d.x) * width;  // right of it
    points.push_back(p);
    vertices.insert(vertices.end(), {l + b, l + a, p + b, p + a});
    const float u = xoffset;
    uvs.insert(uvs.end(), {{u, 0}, {u, 1}, {u, 0}, {u, 1}});
    xoffset += length / kUnitsPerU;
    const int o = offset;
    // Two triangles join the last end pair to this segment's start, two fill the segment.
    triangles.insert(triangles.end(), {o, o + 1, o + 2, o + 1, o + 3, o + 2, o + 2, o + 3, o + 4, o + 3, o + 5, o + 4});
    offset += 4;
    ShowMesh();
}

void PlayerLineRenderer::ShowMesh() {
    if (!mesh_) {
        mesh_ = std::make_shared<engine::Mesh>();
        mesh_->name = "PlayerLine";
    }
    // The lists only grow between resets, so the mesh takes what it does not have yet.
    engine::Mesh& m = *mesh_;
    m.vertices.insert(m.vertices.end(), vertices.begin() + static_cast<std::ptrdiff_t>(m.vertices.size()), vertices.end());
    m.uv.insert(m.uv.end(), uvs.begin() + static_cast<std::ptrdiff_t>(m.uv.size()), uvs.end());
    for (std::size_t i = m.indices.size(); i < triangles.size(); ++i) m.indices.push_back(static_cast<std::uint32_t>(triangles[i]));
    ++m.revision;
    if (meshFilter && meshFilter->mesh != mesh_) meshFilter->mesh = mesh_;
}

}  // namespace game

SPLAT_COMPONENT(game::PlayerLineRenderer)
