#pragma once
#include "engine/input/InputSource.h"

namespace engine {

// The device's input: the window's event pump pushes what happened between two frames, and
// the frame takes it all at its start.
class DeviceInput final : public InputSource {
public:
    void Push(const InputEvent& event) { pending_.push_back(event); }
    // Windows count pixels from the top-left; the game counts from the bottom-left.
    static Vec2 FromWindow(float x, float yFromTop, int windowHeight) {
        return {x, static_cast<float>(windowHeight) - yFromTop};
    }

    void ReadFrame(std::vector<InputEvent>& out) override;

private:
    std::vector<InputEvent> pending_;
};

}  // namespace engine
