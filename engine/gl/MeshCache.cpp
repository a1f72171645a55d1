/*
 * Keeps one GPU copy per mesh, keyed by the mesh's address. Get checks that the entry still
 * belongs to the same living mesh and the same revision, calls Upload when it does not, and stamps
 * the frame; Trim uses that stamp to drop idle entries. Erasing an entry deletes its GL objects,
 * so both need the context current.
 */
#include "engine/gl/MeshCache.h"

#include <epoxy/gl.h>

#include <vector>

#include "engine/render/Mesh.h"

namespace engine::gl {

namespace {

constexpr std::uint64_t kKeepUnused = 300;  // frames a mesh stays on the GPU without being drawn

// Interleaved layout of 32 bytes with offsets 0, 12 and 24. Upload binds the fields to locations
// 0, 1 and 2, which shaders drawing these meshes must match.
struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
};

}  // namespace

const MeshCache::GpuMesh* MeshCache::Get(const std::shared_ptr<const Mesh>& mesh, std::uint64_t frame) {
    if (!mesh || mesh->indices.empty() || mesh->vertices.empty()) return nullptr;
    auto it = entries_.find(mesh.get());
    // A mesh freed and another made at the same address is a different mesh.
    if (it != entries_.end() && it->second.source.lock() != mesh) {
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        Entry e;
        e.source = mesh;
        e.revision = mesh->revision;
        Upload(*mesh, e.gpu);
        it = entries_.emplace(mesh.get(), std::move(e)).first;
    } else if (it->second.revision != mesh->revision) {
        it->second.revision = mesh->revision;
        Upload(*mesh, it->second.gpu);
    }
    it->second.lastUsed = frame;
    // The pointer survives later insertions, as unordered_map does not move its elements, but not
    // the erasure of this entry, so it should not be kept past a Trim.
    return &it->second.gpu;
}

void MeshCache::Trim(std::uint64_t frame) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A mesh last used in frame 100 stays through frame 400 and goes at 401. The subtraction
        // is unsigned, so frame must not be lower than a stored lastUsed.
        if (it->second.source.expired() || frame - it->second.lastUsed > kKeepUnused) it = entries_.erase(it);
        else ++it;
    }
}

void MeshCache::Upload(const Mesh& mesh, GpuMesh& gpu) {
    const std::size_t n = mesh.vertices.size();
    std::vector<Vec3> normals = mesh.normals;
    if (normals.size() != n) {
        normals.assign(n, Vec3(0));
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
            if (a >= n || b >= n || c >= n) continue;
            // Left unnormalised on purpose of weighting: the cross product's length is twice the
            // triangle's area, so large faces count more in the shared normal.
            const Vec3 face = glm::cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
            normals[a] += face;
            normals[b] += face;
            normals[c] += face;
        }
    }
    // Reading the first vertex relies on Get having turned away meshes without vertices.
    Vec3 lo = mesh.vertices[0], hi = mesh.vertices[0];
    for (const Vec3& v : mesh.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    gpu.lo = lo;
    gpu.hi = hi;
    gpu.centre = (lo + hi) * 0.5f;
    // Half the box's diagonal, which encloses every vertex: a 2 x 2 x 1 box has diagonal 3 and
    // radius 1.5.
    gpu.radius = glm::length(hi - lo) * 0.5f;
    std::vector<Vertex> vertices(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& p = mesh.vertices[i];
        const float len = glm::length(normals[i]);
        // Vertices in no usable triangle have a zero sum; they get an upward normal instead of a
        // division by zero.
        const Vec3 nn = len > 1e-12f ? normals[i] / len : Vec3(0, 1, 0);
        const Vec2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vec2(0);
        vertices[i] = {{p.x, p.y, p.z}, {nn.x, nn.y, nn.z}, {uv.x, uv.y}};
    }
    // Indices past the vertices would read outside the buffer: such triangles are left out.
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh.indices.size());
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        if (mesh.indices[i] < n && mesh.indices[i + 1] < n && mesh.indices[i + 2] < n)
            indices.insert(indices.end(), {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});

    // Names are made once and reused, so a new revision keeps the same vertex array.
    if (gpu.vertexArray.id() == 0) {
        gpu.vertexArray = GlObject::Make(GlObject::Kind::VertexArray);
        gpu.vertices = GlObject::Make(GlObject::Kind::Buffer);
        gpu.indices = GlObject::Make(GlObject::Kind::Buffer);
    }
    // A mesh that changes while shown is written again now and then.
    const GLenum usage = mesh.revision > 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    gpu.indexCount = static_cast<int>(indices.size());
    glBindVertexArray(gpu.vertexArray.id());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), usage);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // Unbound so that a later index buffer binding elsewhere does not alter this mesh's vertex
    // array.
    glBindVertexArray(0);
}

}  // namespace engine::gl
