/*
 * Queues events in a deque with one list per coming frame, filled by Add and taken from the front
 * by ReadFrame.
 */
#include "engine/input/ScriptedInput.h"

#include <stdexcept>
#include <string>

namespace engine {

ScriptedInput& ScriptedInput::Add(const InputEvent& event, int framesAhead) {
    if (framesAhead < 0) throw std::invalid_argument("input for " + std::to_string(framesAhead) + " frames ahead");
    const auto index = static_cast<std::size_t>(framesAhead);
    // On an empty queue, 5 frames ahead makes six lists, the first five of them empty.
    if (frames_.size() <= index) frames_.resize(index + 1);
    frames_[index].push_back(event);
    return *this;
}

void ScriptedInput::ReadFrame(std::vector<InputEvent>& out) {
    if (frames_.empty()) return;
    out.insert(out.end(), frames_.front().begin(), frames_.front().end());
    frames_.pop_front();
}

}  // namespace engine
