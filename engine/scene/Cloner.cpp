#include "engine/scene/Cloner.h"

#include <stdexcept>

#include "engine/scene/RefField.h"

namespace engine {

std::unique_ptr<SceneObject> Cloner::CopyTree(const SceneObject& src, RemapContext& map,
                                              std::vector<Component*>& needRemap) {
    auto dst = std::make_unique<SceneObject>(src.name_);
    dst->tag_ = src.tag_;
    dst->layer_ = src.layer_;
    dst->activeSelf_ = src.activeSelf_;
    dst->transform_.localPosition_ = src.transform_.localPosition_;
    dst->transform_.localRotation_ = src.transform_.localRotation_;
    dst->transform_.localScale_ = src.transform_.localScale_;
    map.Add(src, *dst);
    dst->components_.reserve(src.components_.size());
    for (const auto& c : src.components_) {
        if (c->destroyQueued_) continue;
        const ComponentType& type = c->type();
        if (!type.create) throw std::logic_error("component type '" + type.name + "' cannot be copied");
        Component& copy = dst->AddComponent(type);  // detached: no life cycle yet
        type.fields->Copy(copy, *c);
        map.Add(*c, copy);
        // Only types whose fields need redirecting are listed, so the second pass skips the rest.
        if (type.fields->remaps()) needRemap.push_back(&copy);
    }
    dst->children_.reserve(src.children_.size());
    for (const auto& ch : src.children_) {
        // A child queued for destruction is left out with its whole subtree.
        if (ch->destroyQueued_) continue;
        dst->InsertChild(CopyTree(*ch, map, needRemap), dst->children_.size());
    }
    return dst;
}

std::unique_ptr<SceneObject> Cloner::Copy(const SceneObject& original) {
    // The map and the list of copies to remap are kept from copy to copy (one set a thread),
    // so copying a prefab again takes room only for the copy itself. A copy made while
    // another is being made (a field that copies) uses lists of its own.
    thread_local RemapContext keptMap;
    thread_local std::vector<Component*> keptNeedRemap;
    thread_local bool keptInUse = false;
    RemapContext ownMap;
    std::vector<Component*> ownNeedRemap;
    const bool useKept = !keptInUse;
    RemapContext& map = useKept ? keptMap : ownMap;
    std::vector<Component*>& needRemap = useKept ? keptNeedRemap : ownNeedRemap;
    if (useKept) keptInUse = true;
    struct Release {
        bool kept;
        RemapContext& map;
        std::vector<Component*>& list;
        ~Release() {
            map.Clear();
            list.clear();
            if (kept) keptInUse = false;
        }
    } release{useKept, map, needRemap};
    auto root = CopyTree(original, map, needRemap);
    map.Seal();
    for (Component* c : needRemap) c->type().fields->Remap(*c, map);
    return root;
}

}  // namespace engine
