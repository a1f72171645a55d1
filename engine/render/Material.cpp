/*
 * Saves and loads material fields, which hold either the path of a material file or the material's
 * own fields inline. LoadMaterial reads such a file and records its path in the material, and that
 * path later decides which form Save writes.
 */
#include "engine/render/Material.h"

#include "engine/render/AssetField.h"
#include "engine/scene/JsonFile.h"

namespace engine {

Json FieldCodec<std::shared_ptr<Material>>::Save(const std::shared_ptr<Material>& m) {
    if (!m) return nullptr;
    // The path wins, so changes made in memory to a material loaded from a file are not saved
    // here.
    if (!m->assetPath.empty()) return m->assetPath;
    return FieldsOf<Material>().Save(*m);
}

void FieldCodec<std::shared_ptr<Material>>::Load(std::shared_ptr<Material>& m, const Json& j, LoadContext* ctx) {
    if (j.is_null()) return m.reset();
    if (j.is_string()) {
        m = detail::LoadAssetField<Material>(j.get<std::string>(), ctx);
        return;
    }
    if (!j.is_object()) detail::ThrowType("a material path, an object of material fields or null", j);
    // Filled before it is assigned, so a load that throws leaves m as it was.
    auto fresh = std::make_shared<Material>();
    FieldsOf<Material>().Load(*fresh, j, ctx);
    m = std::move(fresh);
}

void FieldCodec<std::shared_ptr<Material>>::Parse(std::shared_ptr<Material>& m, std::string_view text) {
    const std::string s = detail::Trim(text);
    if (s.empty()) return m.reset();
    m = detail::LoadAssetField<Material>(s, nullptr);
}

namespace {

std::shared_ptr<void> LoadMaterial(World& world, const std::string& assetPath) {
    const auto file = world.resources().FileOf(assetPath, ".json");
    const Json j = ReadJsonFile(file, "the material file is missing");
    auto m = std::make_shared<Material>();
    try {
        FieldsOf<Material>().Load(*m, j, nullptr);
    } catch (const FieldPathError& e) {
        throw LoadError(file.string(), e.path(), e.what());
    }
    m->assetPath = assetPath;
    // Without a slash, npos + 1 wraps to 0 and the whole path becomes the name.
    if (m->name.empty()) m->name = assetPath.substr(assetPath.find_last_of('/') + 1);
    return m;
}

}  // namespace
}  // namespace engine

SPLAT_ASSET_LOADER(engine::Material, engine::LoadMaterial)
