#pragma once
// A sound container: a data asset (assets/sound/NAME.json) listing named clips. Its class picks
// the sound manager's channel pool; the file names it:
//   {"class": "SEContainer", "ContainerName": "SE", "MaxChannelCount": 8,
//    "Resources": [{"Name": "SE_001", "Clip": "sound/SE_001", "IsLoop": false}]}
// The classes are BGMContainer, JingleContainer, SEContainer and VoiceContainer.
#include <memory>
#include <typeinfo>
#include <string>
#include <vector>

#include "engine/core/FieldList.h"
#include "engine/render/AssetField.h"
#include "game/sound/AudioResource.h"

namespace templates {

class SoundContainer {
public:
    using FieldBase = SoundContainer;
    virtual ~SoundContainer() = default;

    std::string ContainerName;  // container lookups ignore case
    // The most channels a container file may give its class's pool.
    static constexpr int kMaxChannelCount = 32;

    int MaxChannelCount = 0;    // channels of the pool this container makes for its class
    std::vector<AudioResource> Resources;
    bool IsResidential = false;
    std::string assetPath;  // set for containers loaded from the assets folder

    // Appends the resource unless one of the same Name is there already.
    void AddResource(AudioResource audioResource);
    // "BGM (templates.BGMContainer)": its asset's name (the container's name when it has no
    // asset) and its class.
    std::string ToString() const;

    static void DeclareFields(engine::FieldList<SoundContainer>& f);
    // A container of the class the file names; throws LoadError naming `file` and the JSON path
    // (also for a MaxChannelCount above kMaxChannelCount).
    static std::shared_ptr<SoundContainer> Parse(const engine::Json& j, const std::string& file);
    // "templates.BGMContainer": the namespaces and the name of the object's own class.
    static std::string FullClassName(const std::type_info& type);
};

}  // namespace templates

// Fields that name a container by its asset path ("sound/BGMContainer"), or null.
namespace engine {
template <>
struct FieldCodec<std::shared_ptr<templates::SoundContainer>>
    : detail::AssetCodec<templates::SoundContainer, std::shared_ptr<templates::SoundContainer>> {};
}  // namespace engine
