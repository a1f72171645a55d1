/*
 * Looks for a mesh on its own object when a button calls Save, and warns if there is none. Save
 * only reads: it writes no file and changes no component.
 */
#include "game/shell/MeshSave.h"

#include "engine/core/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

void MeshSave::DeclareFields(engine::FieldList<engine::Component>& f) {
    engine::Component::DeclareFields(f);
    f.Add("meshName", &MeshSave::meshName);
}

void MeshSave::DeclareClickHandlers(engine::ClickHandlers::List& h) { h.Add("Save", &MeshSave::Save); }

void MeshSave::Save() {
    const engine::MeshFilter* filter = GetComponent<engine::MeshFilter>();
    const engine::SkinnedMeshRenderer* skinned = GetComponent<engine::SkinnedMeshRenderer>();
    // Either source is enough. A mesh filter that is absent or empty does not end the search, as
    // the skinned renderer is still tried.
    const bool hasMesh = (filter && filter->mesh) || (skinned && skinned->sharedMesh);
    if (!hasMesh) engine::Log::Warning("Meshの取得に失敗しました");
}

}  // namespace game

SPLAT_COMPONENT(game::MeshSave)
SPLAT_CLICK_HANDLERS(game::MeshSave)
