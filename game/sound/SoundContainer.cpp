/*
 * Turns a sound container's JSON file into an object of the class that the file names. The asset
 * loader registered at the end reads the file, hands the JSON to Parse and records the asset path
 * on the result. Parse finds the class in a fixed table, creates the object and fills it through
 * the declared fields. A file that breaks a rule ends in a LoadError carrying the file and the
 * JSON path.
 */
#include "game/sound/SoundContainer.h"

#include <algorithm>
#include <functional>

#include "engine/render/AssetField.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/TypeRegistry.h"
#include "game/sound/BGMContainer.h"
#include "game/sound/JingleContainer.h"
#include "game/sound/SEContainer.h"
#include "game/sound/VoiceContainer.h"

namespace templates {
namespace {

struct ContainerClass {
    const char* name;
    std::function<std::shared_ptr<SoundContainer>()> make;
};
// Built on the first call. Both the lookup in Parse and the list in its error messages read this
// table, so a new container class needs a row here before a file can name it.
const std::vector<ContainerClass>& ContainerClasses() {
    static const std::vector<ContainerClass> classes{
        {"BGMContainer", [] { return std::make_shared<BGMContainer>(); }},
        {"JingleContainer", [] { return std::make_shared<JingleContainer>(); }},
        {"SEContainer", [] { return std::make_shared<SEContainer>(); }},
        {"VoiceContainer", [] { return std::make_shared<VoiceContainer>(); }},
    };
    return classes;
}

std::string ClassNames() {
    std::string names;
    for (const auto& c : ContainerClasses()) names += (names.empty() ? "" : ", ") + std::string(c.name);
    return names;
}

}  // namespace

// assetPath is left out because LoadContainer sets it, not the file.
void SoundContainer::DeclareFields(engine::FieldList<SoundContainer>& f) {
    f.Add("ContainerName", &SoundContainer::ContainerName)
        .Add("MaxChannelCount", &SoundContainer::MaxChannelCount)
        .Add("Resources", &SoundContainer::Resources)
        .Add("IsResidential", &SoundContainer::IsResidential);
}

void SoundContainer::AddResource(AudioResource audioResource) {
    // The first resource of a name wins: a later one is dropped without a message, even if its
    // clip differs. The comparison is case-sensitive.
    const bool known = std::any_of(Resources.begin(), Resources.end(),
                                   [&](const AudioResource& r) { return r.Name == audioResource.Name; });
    if (!known) Resources.push_back(std::move(audioResource));
}

std::string SoundContainer::FullClassName(const std::type_info& type) {
    std::string name = engine::detail::Demangle(type.name());
    // Each "::" shrinks to one dot, so the search resumes just behind it.
    for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1)) name.replace(at, 2, ".");
    return name;
}

std::string SoundContainer::ToString() const {
    // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // path. "sound/BGMContainer" gives "BGMContainer".
    const std::string asset = assetPath.empty() ? ContainerName : assetPath.substr(assetPath.find_last_of('/') + 1);
    return asset + " (" + FullClassName(typeid(*this)) + ")";
}

std::shared_ptr<SoundContainer> SoundContainer::Parse(const engine::Json& j, const std::string& file) {
    if (!j.is_object()) throw engine::LoadError(file, "", "expected an object with a class and the container's fields");
    if (!j.contains("class") || !j["class"].is_string())
        throw engine::LoadError(file, "/class", "a sound container names its class: one of " + ClassNames());
    const std::string name = j["class"].get<std::string>();
    const auto& classes = ContainerClasses();
    const auto it = std::find_if(classes.begin(), classes.end(), [&](const ContainerClass& c) { return name == c.name; });
    if (it == classes.end())
        throw engine::LoadError(file, "/class",
                                "no sound container class is named '" + engine::detail::Excerpt(name) + "' (" + ClassNames() + ")");
    auto container = it->make();
    try {
        // "class" is no declared field, so it is passed to Load separately.
        engine::FieldsOf<SoundContainer>().Load(*container, j, nullptr, {"class"});
    } catch (const engine::FieldPathError& e) {
        throw engine::LoadError(file, e.path(), e.what());
    }
    // Each channel is a player kept for the whole run and visited every frame.
    if (container->MaxChannelCount > kMaxChannelCount)
        throw engine::LoadError(file, "/MaxChannelCount",
                                "a container's class gets at most " + std::to_string(kMaxChannelCount) + " channels, not " +
                                    std::to_string(container->MaxChannelCount));
    return container;
}

namespace {

std::shared_ptr<void> LoadContainer(engine::World& world, const std::string& assetPath) {
    const auto file = world.resources().FileOf(assetPath, ".json");
    auto container = SoundContainer::Parse(engine::ReadJsonFile(file, "the sound container file is missing"), file.string());
    // ToString takes the asset's name from this path, and the sound manager unloads the container
    // by it.
    container->assetPath = assetPath;
    return container;
}

}  // namespace
}  // namespace templates


SPLAT_ASSET_LOADER(templates::SoundContainer, templates::LoadContainer)
