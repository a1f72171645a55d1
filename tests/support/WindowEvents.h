#pragma once
// SDL events pushed onto the queue as the desktop window would receive them, for tests of the
// window's handling (the off-screen video driver delivers them like a real display's).
#include <gtest/gtest.h>

#include <SDL.h>

namespace testing_support::window_events {

inline void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// A left-button press or release at (x, y), or the mouse moved there.
inline void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    Push(e);
}

// A touch finger's event at (x, y) in the window's 0..1 units.
inline void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
}

inline void Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    Push(e);
}

}  // namespace testing_support::window_events
