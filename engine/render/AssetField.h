#pragma once
// Fields that hold an asset (a clip, a material, a mesh) name it by its path under assets/.
// The asset is loaded while the data is read, through the resources of the world that reads it
// (outside a file, the current world's), so a missing or broken asset is a load error of the
// scene or prefab that names it, never a surprise later in the match.
#include <memory>

#include "engine/core/FieldList.h"
#include "engine/scene/World.h"

namespace engine::detail {

template <class T>
std::shared_ptr<T> LoadAssetField(const std::string& path, LoadContext* ctx) {
    World* world = World::Current();
    if (!ctx && !world) throw FieldError("the asset '" + path + "' can only be loaded inside a world");
    try {
        return (ctx ? ctx->resources() : world->resources()).template Load<T>(path);
    } catch (const LoadError& e) {
        throw FieldError(std::string("cannot load the asset '") + path + "': " + e.what());
    }
}

// A shared_ptr<const T> field (or shared_ptr<T>, for assets their users change); T has an
// `assetPath` member that its loader fills.
template <class T, class P = std::shared_ptr<const T>>
struct AssetCodec {
    static constexpr FieldKind kKind = FieldKind::Asset;
    static constexpr bool kRemaps = false;
    using Ptr = P;
    static Json Save(const Ptr& v) {
        if (!v || v->assetPath.empty()) return nullptr;
        return v->assetPath;
    }
    static void Load(Ptr& v, const Json& j, LoadContext* ctx) {
        if (j.is_null()) return v.reset();
        if (!j.is_string()) ThrowType("an asset path or null", j);
        v = LoadAssetField<T>(j.get<std::string>(), ctx);
    }
    static void Parse(Ptr& v, std::string_view t) {
        const std::string s = Trim(t);
        if (s.empty()) return v.reset();
        v = LoadAssetField<T>(s, nullptr);
    }
    template <class R>
    static void Remap(Ptr&, const R&) {}
};

}  // namespace engine::detail
