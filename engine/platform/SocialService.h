#pragma once
#include <functional>

#include "engine/scene/World.h"

namespace engine {

// The social network's SDK, as far as the game uses it: initialise it once with two callbacks,
// ask whether it is initialised, report that the app was activated.
//
// This is the desktop stand-in. It has no network and sends nothing anywhere. Init succeeds at
// once, calling the initialisation callback before it returns, and from then on the service
// reports itself initialised; activations are only counted. Made unavailable, it behaves as an
// SDK that could not start: Init still calls the callback, but the service stays uninitialised.
// It never covers the game by itself; Cover() plays the part of the SDK's own screens for the
// windowed app and for tests, calling the hide callback.
class SocialService final : public WorldSystem {
public:
    using InitCallback = std::function<void()>;
    using HideCallback = std::function<void(bool isGameShown)>;

    // The world's service, made on first use (available, not initialised).
    static SocialService& Of(World& world);

    bool IsInitialized() const { return initialized_; }
    // Starts the SDK. The callbacks are kept for the whole run: the hide callback may be called
    // long after whoever handed it in is gone. A later Init (after a failed one, say) replaces them.
    void Init(InitCallback onInitComplete, HideCallback onHideGame);
    void ActivateApp();

    int initCount() const { return initCount_; }
    int activationCount() const { return activationCount_; }

    // ---- the stand-in's own controls
    void SetAvailable(bool available) { available_ = available; }
    // The SDK's screens come over the game (true) or leave it (false); nothing without a
    // hide callback.
    void Cover(bool covered);

private:
    HideCallback onHideGame_;
    bool available_ = true;
    bool initialized_ = false;
    int initCount_ = 0;
    int activationCount_ = 0;
};

}  // namespace engine
