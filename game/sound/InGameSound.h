#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Button;
}

namespace game {

class InGameController;
class InGameModel;

// What a match sounds like, through the sound manager: the match's music, faded in over
// whatever music played before (the title's), and an effect in the very frame of each of the
// match's events: a ball leaving a hand, a ball hitting a body, a body knocked out, the stage
// won, a press of one of the HUD's buttons. It only listens: the match runs the same with or
// without it, and with no sound manager (a match scene started on its own) it stays silent.
//
// Scene data: {"type": "InGameSound", "inGameController": "InGameController",
//              "buttonList": ["InGameHud/ResultPanel/ResultAction/ResultButton"],
//              "bgmName": "BGM_002", "bgmFadeDuration": 1}
class InGameSound : public engine::Component {
public:
    engine::Ref<InGameController> inGameController;  // whose match is won
    std::vector<engine::Ref<engine::Button>> buttonList;  // each press plays buttonSoundName
    std::string bgmName = "BGM_002";
    float bgmFadeDuration = 1;  // seconds of the cross-fade from the music that played before
    std::string throwSoundName = "SE_THROW";
    std::string hitSoundName = "SE_HIT";
    std::string knockOutSoundName = "SE_KNOCKOUT";
    std::string goalSoundName = "SE_GOAL";
    std::string buttonSoundName = "SE_001";

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    // The engine's play events of this world: a ball thrown, a hit, a knock-out.
    void OnPlayEvent(std::string_view kind);
    void PlayEffect(const std::string& name);

    int eventSink_ = 0;
    bool checked_ = false;  // the names were looked up in the sound manager's containers
    std::vector<std::string> missing_;  // names that no effect container holds: never played
    std::weak_ptr<const InGameModel> wonModel_;  // the attempt whose win was heard
    std::uint64_t startedFrame_ = 0;
    std::vector<std::string> startedNames_;  // the effects started in frame startedFrame_
};

}  // namespace game
