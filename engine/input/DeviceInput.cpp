/*
 * Hands over the queued events in arrival order, then empties the queue.
 */
#include "engine/input/DeviceInput.h"

namespace engine {

void DeviceInput::ReadFrame(std::vector<InputEvent>& out) {
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

}  // namespace engine
