/*
 * Turns JSON into a settings object and back, for an asset file as well as for a field that refers
 * to one. Both routes go through FromFields, which fills a fresh object from the declared field
 * table and then checks it, so inline settings and files obey the same rules. The assetPath that
 * the asset loader fills in later decides how such a field is saved.
 */
#include "game/shell/GameSetting.h"

#include <string>

#include "engine/render/AssetField.h"
#include "engine/scene/JsonFile.h"

namespace game {

// The strings are the JSON keys for loading and saving alike, so a renamed one no longer matches
// existing settings data. "FrameRate" is also spelled out in the error path in FromFields.
void GameSetting::DeclareFields(engine::FieldList<GameSetting>& f) {
    f.Add("FrameRate", &GameSetting::FrameRate)
        .Add("ResidentialDialogAsset", &GameSetting::ResidentialDialogAsset)
        .Add("DefaultButtonDescList", &GameSetting::DefaultButtonDescList)
        .Add("ResidentialOverlayAsset", &GameSetting::ResidentialOverlayAsset)
        .Add("KeepAliveOverlayObjects", &GameSetting::KeepAliveOverlayObjects)
        .Add("ResidentialSoundAssetList", &GameSetting::ResidentialSoundAssetList)
        .Add("HistoryClearSceneNameList", &GameSetting::HistoryClearSceneNameList)
        .Add("BaseUrlAtNoLogin", &GameSetting::BaseUrlAtNoLogin)
        .Add("EditorPlatformName", &GameSetting::EditorPlatformName)
        .Add("EditorPlatformNameForMac", &GameSetting::EditorPlatformNameForMac)
        .Add("SavedFolder", &GameSetting::SavedFolder)
        .Add("SavedExtension", &GameSetting::SavedExtension)
        .Add("MaxActiveAssetLoaderCount", &GameSetting::MaxActiveAssetLoaderCount)
        .Add("WwwRequestTimeout", &GameSetting::WwwRequestTimeout)
        .Add("MaxThreadCount", &GameSetting::MaxThreadCount)
        .Add("DomainKey", &GameSetting::DomainKey)
        .Add("RequestTimeOut", &GameSetting::RequestTimeOut)
        .Add("UniWebResponseBufferSize", &GameSetting::UniWebResponseBufferSize);
}

std::shared_ptr<GameSetting> GameSetting::FromFields(const engine::Json& j, engine::LoadContext* ctx) {
    if (!j.is_object()) throw engine::FieldPathError("", "expected an object of settings");
    auto setting = std::make_shared<GameSetting>();
    engine::FieldsOf<GameSetting>().Load(*setting, j, ctx);
    // Checked after the load, so a value the JSON left out is tested too; both limits themselves
    // are accepted.
    if (setting->FrameRate < kMinFrameRate || setting->FrameRate > kMaxFrameRate)
        throw engine::FieldPathError("/FrameRate", "a frame rate is " + std::to_string(kMinFrameRate) + " to " +
                                                       std::to_string(kMaxFrameRate) + " frames a second, not " +
                                                       std::to_string(setting->FrameRate));
    return setting;
}

namespace {

std::shared_ptr<void> LoadSetting(engine::World& world, const std::string& assetPath) {
    const auto file = world.resources().FileOf(assetPath, ".json");
    const engine::Json j = engine::ReadJsonFile(file, "the settings file is missing");
    try {
        auto setting = GameSetting::FromFields(j, nullptr);
        // The path is not in the field table, so it has to be set here.
        setting->assetPath = assetPath;
        return setting;
    } catch (const engine::FieldPathError& e) {
        // The field error knows only its place inside the JSON; this adds which file it came from.
        throw engine::LoadError(file.string(), e.path(), e.what());
    }
}

}  // namespace
}  // namespace game

namespace engine {

// A setting with a path is saved as that path alone, so changes made to it in memory are not
// written.
Json FieldCodec<std::shared_ptr<const game::GameSetting>>::Save(const Ptr& v) {
    if (!v) return nullptr;
    if (!v->assetPath.empty()) return v->assetPath;
    return FieldsOf<game::GameSetting>().Save(*v);
}

void FieldCodec<std::shared_ptr<const game::GameSetting>>::Load(Ptr& v, const Json& j, LoadContext* ctx) {
    if (j.is_null()) return v.reset();
    if (j.is_string()) {
        v = detail::LoadAssetField<game::GameSetting>(j.get<std::string>(), ctx);
        return;
    }
    if (!j.is_object()) detail::ThrowType("a settings asset path, an object of settings or null", j);
    // Assigned only once FromFields returns: if it throws, the field keeps its previous setting.
    v = game::GameSetting::FromFields(j, ctx);
}

// Text is taken as an asset path, never as inline JSON; "  " trims to nothing and clears the
// field.
void FieldCodec<std::shared_ptr<const game::GameSetting>>::Parse(Ptr& v, std::string_view text) {
    const std::string s = detail::Trim(text);
    if (s.empty()) return v.reset();
    v = detail::LoadAssetField<game::GameSetting>(s, nullptr);
}

}  // namespace engine

SPLAT_ASSET_LOADER(game::GameSetting, game::LoadSetting)
