#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/input/InputSource.h"

namespace engine {

// Replays a file written by InputRecorder, one recorded frame per frame read; after its last
// frame there is no more input. The file is text:
//
//   splat-input 1
//   # frame event [id] x y
//   1 mouse-down 0 540 960
//   1 finger-down 3 100.5 200
//   4 mouse-move 560 990
//
// The first line names the format and its version. Then one event per line: the frame (1 is
// the first frame read, numbers never go back, frames without events have no lines), the event
// (mouse-down, mouse-up, mouse-move, finger-down, finger-move, finger-up, finger-cancel), the
// button (0, 1, 2) or finger (0 or more) except for mouse-move, and the position in pixels from
// the bottom-left. Blank lines and lines starting with '#' are skipped. A file that would hold
// more than InputState::kMaxFingers fingers down at once is refused at the line of the one too
// many.
class RecordedInput final : public InputSource {
public:
    static constexpr std::string_view kHeader = "splat-input 1";

    // Reads the whole file at once; a malformed one throws InputFileError ("FILE:LINE: what").
    static std::unique_ptr<RecordedInput> Load(const std::filesystem::path& path);
    // The same, from text; `fileName` goes into the messages.
    static std::unique_ptr<RecordedInput> Parse(std::string_view text, const std::string& fileName);

    // The last recorded frame has been read.
    bool finished() const { return next_ == entries_.size(); }
    int lastFrame() const { return entries_.empty() ? 0 : entries_.back().frame; }

    void ReadFrame(std::vector<InputEvent>& out) override;

private:
    struct Entry {
        int frame;
        InputEvent event;
    };
    std::vector<Entry> entries_;
    std::size_t next_ = 0;
    int framesRead_ = 0;
};

}  // namespace engine
