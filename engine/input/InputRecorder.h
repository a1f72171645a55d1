#pragma once
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

// Writes every frame's raw input to a file that RecordedInput replays (the format is described
// there). Each frame's lines reach the file at the end of that frame, so a run that stops
// abruptly still leaves the frames it played.
class InputRecorder {
public:
    // Creates or replaces the file; throws std::runtime_error naming it when it cannot.
    explicit InputRecorder(std::filesystem::path path);

    // The events of the next frame (the first call is frame 1).
    void RecordFrame(const std::vector<InputEvent>& events);
    int framesRecorded() const { return frame_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::ofstream out_;
    int frame_ = 0;
    bool failed_ = false;
};

}  // namespace engine
