/*
 * Counts initialisations and activations and relays cover events for one service per world.
 */
#include "engine/platform/SocialService.h"

namespace engine {

SocialService& SocialService::Of(World& world) {
    if (auto* s = world.GetSystem<SocialService>()) return *s;
    return world.AddSystem<SocialService>();
}

void SocialService::Init(InitCallback onInitComplete, HideCallback onHideGame) {
    ++initCount_;
    onHideGame_ = std::move(onHideGame);
    // Availability is read only here, before the callback runs, so a later SetAvailable waits for
    // the next Init.
    initialized_ = available_;
    if (onInitComplete) onInitComplete();
}

void SocialService::ActivateApp() {
    if (initialized_) ++activationCount_;
}

void SocialService::Cover(bool covered) {
    if (onHideGame_) onHideGame_(!covered);
}

}  // namespace engine
