#pragma once
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

// The mesh that the object's MeshRenderer draws and its InkCanvas paints.
class MeshFilter : public Component {
public:
    std::shared_ptr<const Mesh> mesh;  // data: "builtin/Box", "meshes/X"

    static void DeclareFields(FieldList<Component>& f) {
        Component::DeclareFields(f);
        f.Add("mesh", &MeshFilter::mesh);
    }
    // Validates first: a broken mesh throws std::invalid_argument and the old one stays.
    void SetMesh(Mesh m);
};

}  // namespace engine
