#pragma once
// The settings asset each scene object hands to the game registry: assets/settings/NAME.json,
// or an object of these fields written inline where a scene refers to one. Fields left out keep
// the defaults below.
//   {"FrameRate": 60, "MaxThreadCount": 8,
//    "ResidentialSoundAssetList": ["sound/BGMContainer", "sound/SEContainer"],
//    "ResidentialOverlayAsset": "overlays/Resident", "KeepAliveOverlayObjects": ["Fade"],
//    "ResidentialDialogAsset": "dialogs/DialogContainer",
//    "DefaultButtonDescList": [{"ButtonType": "YES", "LocalTexLabel": "OK", "SoundName": "SE_001"}]}
// Containers are named by asset path (or null); every one named is loaded with the settings, so
// a missing or broken container is an error of the settings that name it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldList.h"
#include "game/dialogs/ButtonDesc.h"
#include "game/dialogs/DialogContainer.h"
#include "game/overlays/OverlayContainer.h"
#include "game/sound/SoundContainer.h"

namespace game {

class GameSetting {
public:
    int FrameRate = 60;  // frames per second the registry asks for
    std::shared_ptr<DialogContainer> ResidentialDialogAsset;  // added to the dialog manager's containers
    std::vector<ButtonDesc> DefaultButtonDescList;  // a later entry of a kind replaces an earlier one
    std::shared_ptr<const OverlayContainer> ResidentialOverlayAsset;  // added to the overlay group's containers
    std::vector<std::string> KeepAliveOverlayObjects;  // overlay class names
    std::vector<std::shared_ptr<templates::SoundContainer>> ResidentialSoundAssetList;
    std::vector<std::string> HistoryClearSceneNameList;
    std::string BaseUrlAtNoLogin = "https://assets.example.com/quillbeck/development/v1/assetbundle/";
    std::string EditorPlatformName = "editor";
    std::string EditorPlatformNameForMac = "editor_mac";
    std::string SavedFolder = "Cache";
    std::string SavedExtension = ".bin";
    int MaxActiveAssetLoaderCount = 64;
    float WwwRequestTimeout = 30.0f;
    int MaxThreadCount = 8;  // the thread manager's limit
    std::string DomainKey = "Domain Key";
    int RequestTimeOut = 10;
    int UniWebResponseBufferSize = 4194304;  // 4 MiB

    std::string assetPath;  // set for settings loaded from the assets folder

    // The frame rates a settings asset may ask for; anything else is an error of the asset.
    static constexpr int kMinFrameRate = 1;
    static constexpr int kMaxFrameRate = 1000;

    static void DeclareFields(engine::FieldList<GameSetting>& f);
    // Reads the fields of `j` over the defaults; throws engine::FieldPathError at the fault, a
    // value out of its range included.
    static std::shared_ptr<GameSetting> FromFields(const engine::Json& j, engine::LoadContext* ctx);
};

}  // namespace game

namespace engine {
// A settings field: an asset path ("settings/Main"), an inline object of fields, or null.
template <>
struct FieldCodec<std::shared_ptr<const game::GameSetting>> {
    static constexpr FieldKind kKind = FieldKind::Asset;
    static constexpr bool kRemaps = false;
    using Ptr = std::shared_ptr<const game::GameSetting>;
    static Json Save(const Ptr& v);
    static void Load(Ptr& v, const Json& j, LoadContext* ctx);
    static void Parse(Ptr& v, std::string_view text);
    template <class R>
    static void Remap(Ptr&, const R&) {}
};
}  // namespace engine
