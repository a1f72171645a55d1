#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace templates {

// One named sound of a container: {"Name": "BGM_001", "Clip": "sound/BGM_001", "IsLoop": true}.
struct AudioResource {
    std::string Name;  // compared exactly
    std::shared_ptr<const engine::AudioClip> Clip;  // may be none
    bool IsLoop = false;

    static void DeclareFields(engine::FieldList<AudioResource>& f) {
        f.Add("Name", &AudioResource::Name).Add("Clip", &AudioResource::Clip).Add("IsLoop", &AudioResource::IsLoop);
    }
};

}  // namespace templates
