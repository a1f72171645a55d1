#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/ClickHandlers.h"

namespace game {

// A developer's check that its object carries a mesh; a button can call Save by name.
class MeshSave : public engine::Component {
public:
    std::string meshName;

    static void DeclareFields(engine::FieldList<engine::Component>& f);
    static void DeclareClickHandlers(engine::ClickHandlers::List& h);

    // Warns "Meshの取得に失敗しました" when no mesh can be had from the object: it has no mesh
    // filter or skinned mesh renderer, or the one it has holds no mesh.
    void Save();
};

}  // namespace game
