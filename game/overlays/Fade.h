#pragma once
#include <functional>

#include "game/overlays/OverlayObject.h"

namespace engine {
class Canvas;
class Image;
}  // namespace engine

namespace game {

// A full-screen cover that fades the picture out to black or white, or back in from it. There
// is one at most: a fade out leaves the full cover standing, a fade in removes it when done.
// Asking again for the fade already started (same direction, same colour) does not restart it;
// its caller's listener runs at once.
class Fade : public OverlayObject {
public:
    engine::Ref<engine::Image> fadeImage;  // the cover; its alpha is what fades
    float fadeDuration = 0.5f;             // seconds, for callers that pass a negative duration

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    using Listener = std::function<void()>;
    // The Fade overlay (none when the containers have no Fade template: the listener then runs
    // at once, so that whatever waits on the fade goes on).
    static Fade* FadeIn(Listener onCompleteListener = {}, bool isWhite = false, float duration = -1,
                        engine::Canvas* canvas = nullptr);
    static Fade* FadeOut(Listener onCompleteListener = {}, bool isWhite = false, float duration = -1,
                         engine::Canvas* canvas = nullptr);
    static Fade* WhiteIn(Listener onCompleteListener = {}, float duration = -1, engine::Canvas* canvas = nullptr) {
        return FadeIn(std::move(onCompleteListener), true, duration, canvas);
    }
    static Fade* WhiteOut(Listener onCompleteListener = {}, float duration = -1, engine::Canvas* canvas = nullptr) {
        return FadeOut(std::move(onCompleteListener), true, duration, canvas);
    }
    // Ends any fade at once and removes the cover.
    static void Dismiss();
    static bool Exist();

    int fadeCount() const { return fadeCount_; }
    bool isWhite() const { return isWhite_; }
    bool isIn() const { return isIn_; }

private:
    static Fade* Start(bool in, bool white, float duration, engine::Canvas* canvas, Listener listener);
    void Run(bool in, bool white, float duration, Listener listener);
    static void Finish(bool in, const Listener& listener);

    int fadeCount_ = 0;
    bool isWhite_ = false;
    bool isIn_ = false;
};

}  // namespace game
