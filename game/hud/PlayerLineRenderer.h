#pragma once
#include <memory>
#include <vector>

#include "engine/render/MeshFilter.h"
#include "engine/scene/World.h"

namespace game {

// A flat ribbon through the points handed in, as a trail of where someone has been: each
// point adds a segment of constant width, and the ribbon is one mesh in the object's mesh
// filter (in world space, so the object stays at the origin). The texture runs across the
// ribbon in v and along it by one u per 6 world units; each segment shows one column of it.
class PlayerLineRenderer : public engine::Component {
public:
    static constexpr float kUnitsPerU = 6;
    static constexpr float kFirstHalfWidth = 0.3f;  // of the pair the first point puts down

    engine::Ref<engine::MeshFilter> meshFilter;
    std::vector<engine::Vec3> points;
    std::vector<engine::Vec3> vertices;
    std::vector<engine::Vec2> uvs;
    std::vector<int> triangles;
    int offset = 0;       // first vertex of the last segment's end pair
    float xoffset = 0;    // u of the next segment; goes on across resets
    float width = 0.5f;   // half the ribbon's width
    int index = 0;        // points put since the last reset

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    // Points are taken only while this is set (by Reset).
    bool Enabled() const { return enabledLine_; }
    void Enabled(bool value) { enabledLine_ = value; }

    void Init();
    void Reset();
    void PutPoint(const engine::Vec3& position);

    // The mesh the ribbon is built in (none before the first segment).
    const engine::Mesh* mesh() const { return mesh_.get(); }

private:
    void CreateMesh(const engine::Vec3& position);
    void ShowMesh();

    bool enabledLine_ = false;
    // Kept and refilled: a growing trail makes no new mesh, only a new revision of this one.
    std::shared_ptr<engine::Mesh> mesh_;
};

}  // namespace game
