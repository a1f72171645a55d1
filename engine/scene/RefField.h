#pragma once
// Reference fields in scene data: a path of object names inside the same file
// ("Stage/Goal"), {"asset": "prefabs/Ball"} for the root of a prefab, or null.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FieldList.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// Maps the objects and components of a template to those of its copy. Filled while copying,
// then sorted once (Seal) before it is asked: a flat list, so a kept one can be filled again
// without taking new room.
class RemapContext {
public:
    void Add(const Object& from, Object& to) { map_.emplace_back(&from, &to); }
    void Seal() { std::sort(map_.begin(), map_.end()); }
    Object* Find(const Object* from) const {
        auto it = std::lower_bound(map_.begin(), map_.end(), from,
                                   [](const std::pair<const Object*, Object*>& e, const Object* k) { return e.first < k; });
        return it == map_.end() || it->first != from ? nullptr : it->second;
    }
    void Reserve(std::size_t n) { map_.reserve(n); }
    void Clear() { map_.clear(); }

private:
    std::vector<std::pair<const Object*, Object*>> map_;
};

namespace detail {
std::string TypeName(const std::type_info& t);
}

template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr FieldKind kKind = FieldKind::Reference;
    static constexpr bool kRemaps = true;

    static Json Save(const Ref<T>& r) {
        T* p = r.Get();
        // A destroyed target is saved as null, the same as one never set; a component is saved
        // under its object's name.
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) return p->name();
        else return p->sceneObject().name();
    }
    static T& Resolve(SceneObject& o) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            return o;
        } else {
            T* c = o.GetComponent<T>();
            if (!c) throw FieldError("object '" + o.name() + "' has no " + detail::TypeName(typeid(T)));
            return *c;
        }
    }
    static void Load(Ref<T>& r, const Json& j, LoadContext* ctx) {
        if (j.is_null()) {
            r.Reset();
            return;
        }
        if (!ctx) throw FieldError("a reference can only be read from scene data");
        if (j.is_string()) {
            std::string path = j.get<std::string>();
            // The target may come later in the file, so the lookup waits. The lambda keeps r by
            // reference, so the field must stay at its address until then; path is copied because
            // it is a local.
            ctx->Defer([&r, path, ctx] {
                SceneObject* o = ctx->FindObject(path);
                if (!o) throw FieldError("dangling reference: no object at '" + detail::Excerpt(path) + "'");
                r = Ref<T>(&Resolve(*o));
            });
            return;
        }
        if (j.is_object() && j.size() == 1 && j.contains("asset") && j["asset"].is_string()) {
            r = Ref<T>(&Resolve(ctx->LoadPrefabRoot(j["asset"].get<std::string>())));
            return;
        }
        detail::ThrowType("an object path, {\"asset\": path} or null", j);
    }
    static void Parse(Ref<T>&, std::string_view) { throw FieldError("a reference cannot be read from a table cell"); }
    static bool IsSet(const Ref<T>& r) { return static_cast<bool>(r); }
    static void Remap(Ref<T>& r, const RemapContext& map) {
        // A target outside the copied tree is not in the map, so the reference keeps pointing
        // where it did. The cast holds because the cloner pairs an object with a copy of its own
        // type.
        if (T* p = r.Get())
            if (Object* q = map.Find(p)) r = Ref<T>(static_cast<T*>(q));
    }
};

}  // namespace engine
