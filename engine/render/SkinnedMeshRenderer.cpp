/*
 * Declares the fields of a bone-driven renderer and works out its world box from the bones'
 * transforms at the time of the call, with nothing cached.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/render/WorldBounds.h"
#include "engine/scene/SceneObject.h"

namespace engine {

void SkinnedMeshRenderer::DeclareFields(FieldList<Component>& f) {
    Renderer::DeclareFields(f);
    f.Add("sharedMesh", &SkinnedMeshRenderer::sharedMesh)
        .Add("boneMesh", &SkinnedMeshRenderer::boneMesh)
        .Add("boneMeshes", &SkinnedMeshRenderer::boneMeshes)
        .Add("bones", &SkinnedMeshRenderer::bones)
        .Add("rootBone", &SkinnedMeshRenderer::rootBone);
}

Bounds SkinnedMeshRenderer::bounds() const {
    const Transform& root = rootBone ? rootBone->transform() : transform();
    // Without a sharedMesh the box starts as a point at the root, so it is valid even with no
    // bones.
    Bounds b = sharedMesh ? WorldBounds(sharedMesh->bounds(), root.localToWorld()) : Bounds{root.position(), Vec3(0)};
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const auto& bone = bones[i];
        // Missing bones are skipped but keep their index, since MeshOfBone pairs shapes with bones
        // by position.
        if (!bone) continue;
        if (const auto& mesh = MeshOfBone(i)) b.Encapsulate(WorldBounds(mesh->bounds(), bone->transform().localToWorld()));
        else b.Encapsulate(bone->transform().position());
    }
    return b;
}

}  // namespace engine

SPLAT_COMPONENT(engine::SkinnedMeshRenderer)
