#pragma once
#include <string>

#include "engine/core/FieldList.h"
#include "game/dialogs/ButtonType.h"

namespace game {

// How the settings want one kind of dialog button: its label (the kind's own label when empty)
// and the sound its press asks for (none when empty).
struct ButtonDesc {
    ButtonType buttonType = ButtonType::YES;
    std::string LocalTextKey;  // kept for the settings' translators; the dialogs do not read it
    std::string LocalTexLabel;
    std::string SoundName;

    static void DeclareFields(engine::FieldList<ButtonDesc>& f) {
        f.Add("ButtonType", &ButtonDesc::buttonType)
            .Add("LocalTextKey", &ButtonDesc::LocalTextKey)
            .Add("LocalTexLabel", &ButtonDesc::LocalTexLabel)
            .Add("SoundName", &ButtonDesc::SoundName);
    }
};

}  // namespace game
