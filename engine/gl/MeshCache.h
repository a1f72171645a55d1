#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/gl/GlObject.h"

namespace engine {
class Mesh;
}

namespace engine::gl {

// The GPU copies of meshes: uploaded on first use and kept while the mesh lives and is drawn;
// a mesh whose revision went up is uploaded again into the same buffers.
// Vertices carry position, normal and uv; a mesh without normals gets smooth ones made from
// its triangles, one without uv gets zeros.
class MeshCache {
public:
    struct GpuMesh {
        GlObject vertexArray, vertices, indices;
        int indexCount = 0;
        Vec3 centre{0};   // of the local bounding sphere, for culling
        float radius = 0;
        Vec3 lo{0}, hi{0};  // the local bounding box
    };

    // The GPU mesh of `mesh` (uploaded now if it was not); none for an empty mesh.
    const GpuMesh* Get(const std::shared_ptr<const Mesh>& mesh, std::uint64_t frame);
    // Lets go of meshes that are gone or went undrawn for a while.
    void Trim(std::uint64_t frame);
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const Mesh> source;
        GpuMesh gpu;
        std::uint64_t lastUsed = 0;
        std::uint64_t revision = 0;
    };
    static void Upload(const Mesh& mesh, GpuMesh& gpu);
    std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace engine::gl
