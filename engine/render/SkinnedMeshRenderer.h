#pragma once
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Object.h"

namespace engine {

class SceneObject;

// A mesh bent by bones: the drawn body of a ragdoll or an animated model. Each bone is an
// object whose transform the drawing follows; `boneMesh` is drawn once per bone when the
// model is built from simple shapes (one shape per bone) and `sharedMesh` is unset, or, where
// `boneMeshes` has one for the bone (same order as `bones`), that bone's own shape instead.
class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<const Mesh> sharedMesh;
    std::shared_ptr<const Mesh> boneMesh;
    std::vector<std::shared_ptr<const Mesh>> boneMeshes;
    std::vector<Ref<SceneObject>> bones;
    Ref<SceneObject> rootBone;

    static void DeclareFields(FieldList<Component>& f);
    // The shape drawn for bones[i]: its own from boneMeshes, else boneMesh (may be none).
    const std::shared_ptr<const Mesh>& MeshOfBone(std::size_t i) const {
        return i < boneMeshes.size() && boneMeshes[i] ? boneMeshes[i] : boneMesh;
    }
    // Around every living bone (and the mesh at the root bone, or at this object).
    Bounds bounds() const override;
};

}  // namespace engine
