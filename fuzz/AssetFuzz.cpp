// The other files the game reads through its resources, and the project file. The input's
// first line names the kind, the rest is the file:
//
//   material | mesh | clip | controller | sound | overlays | sounds | dialogs | setting | project
//
// ("sound" is an audio file, decoded; "sounds" a sound container). A broken file must be a
// LoadError naming it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/World.h"
#include "fuzz/FuzzSupport.h"
#include "game/dialogs/DialogContainer.h"
#include "game/overlays/OverlayContainer.h"
#include "game/shell/GameSetting.h"
#include "game/sound/SoundContainer.h"

namespace {

constexpr std::string_view kInput = "fuzz/Input";

template <class T>
void LoadAs(std::string_view file, std::string_view extension = ".json") {
    fuzz_support::WriteAsset(kInput, extension, file);
    engine::World world(fuzz_support::Options());
    world.resources().Load<T>(kInput);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::SetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz_support::Text(data, size);
    const std::size_t newline = input.find('\n');
    if (newline == std::string_view::npos) return 0;
    const std::string_view kind = input.substr(0, newline), file = input.substr(newline + 1);
    try {
        if (kind == "material") LoadAs<engine::Material>(file);
        else if (kind == "mesh") LoadAs<engine::Mesh>(file);
        else if (kind == "clip") LoadAs<engine::AnimationClip>(file);
        else if (kind == "controller") LoadAs<engine::AnimatorController>(file);
        else if (kind == "sound") LoadAs<engine::AudioClip>(file, ".ogg");
        else if (kind == "overlays") LoadAs<game::OverlayContainer>(file);
        else if (kind == "sounds") LoadAs<templates::SoundContainer>(file);
        else if (kind == "dialogs") LoadAs<game::DialogContainer>(file);
        else if (kind == "setting") LoadAs<game::GameSetting>(file);
        else if (kind == "project") {
            fuzz_support::WriteAsset(kInput, ".json", file);
            engine::ProjectSettings::Load(fuzz_support::Assets() / "fuzz/Input.json");
        } else return -1;  // not a kind: kept out of the corpus
    } catch (const engine::LoadError& e) {
        fuzz_support::Refused(e);
    }
    return 0;
}
