#pragma once
#include <memory>
#include <vector>

#include "engine/scene/Object.h"
#include "game/match/InGameConstant.h"

namespace game {

class CharacterControllerBase;
class PlayerController;

// The model of one match attempt: status, stage number and the characters. The match
// controller makes a new one for every start, retry and next stage.
class InGameModel {
public:
    // Every character of the match, the player first. The controller's own list, shared with
    // the model (not copied); shared ownership keeps it valid while the model outlives a scene.
    using CharacterList = std::vector<engine::Ref<CharacterControllerBase>>;

    InGameConstant::InGameStatus inGameStatus = InGameConstant::InGameStatus::Init;
    int selectStageId = 0;
    std::shared_ptr<CharacterList> characterInfoList;

    void Init(int selectStageGroupId);
    void SetCharacterInfoList(std::shared_ptr<CharacterList> _characterInfoList) {
        characterInfoList = std::move(_characterInfoList);
    }
    void PrepareGame() { inGameStatus = InGameConstant::InGameStatus::Prepare; }
    void StartGame() { inGameStatus = InGameConstant::InGameStatus::Play; }
    void FinishGame() { inGameStatus = InGameConstant::InGameStatus::Finish; }
    void ResetCharacterStatus() {}

    // The end rule, run once per physics step while playing; writes the status every time.
    // Goal beats being out; the rivals end the match only by all being out. The list holds
    // pointers or Refs; a rival that is missing (destroyed) counts as out.
    template <class Player, class List>
    void CheckGame(const Player& playerController, const List& characterControllerList);

private:
    template <class T>
    static const T* Pointer(const T* p) { return p; }
    template <class T>
    static const T* Pointer(const engine::Ref<T>& r) { return r.Get(); }
    template <class T>
    static const T* Pointer(const std::shared_ptr<T>& p) { return p.get(); }
};

template <class Player, class List>
void InGameModel::CheckGame(const Player& playerController, const List& characterControllerList) {
    using Status = InGameConstant::InGameStatus;
    if (playerController.IsGoaled()) {
        inGameStatus = Status::Success;
        return;
    }
    if (playerController.IsFailed()) {
        inGameStatus = Status::DeathPlayer;
        return;
    }
    for (const auto& entry : characterControllerList) {
        const auto* character = Pointer(entry);
        if (character == &playerController) continue;
        if (character && !character->IsFailed()) {
            inGameStatus = Status::Play;
            return;
        }
    }
    inGameStatus = Status::Success;
}

}  // namespace game
