#include "engine/input/InputRecorder.h"

#include <charconv>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/input/RecordedInput.h"

namespace engine {
namespace {
// The shortest text that reads back as the same float, so a replay is exact.
void WriteNumber(std::ofstream& out, float value) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    out << ' ' << std::string_view(text, ec == std::errc() ? static_cast<std::size_t>(end - text) : 0);
}
}  // namespace

InputRecorder::InputRecorder(std::filesystem::path path) : path_(std::move(path)), out_(path_, std::ios::binary | std::ios::trunc) {
    if (!out_) throw std::runtime_error(path_.string() + ": cannot be written");
    out_ << RecordedInput::kHeader << '\n';
    out_.flush();
    if (!out_) throw std::runtime_error(path_.string() + ": cannot be written");
}

void InputRecorder::RecordFrame(const std::vector<InputEvent>& events) {
    ++frame_;
    if (events.empty() || failed_) return;
    for (const InputEvent& e : events) {
        out_ << frame_ << ' ' << InputEvent::Name(e.type);
        if (e.hasId()) out_ << ' ' << e.id;
        WriteNumber(out_, e.position.x);
        WriteNumber(out_, e.position.y);
        out_ << '\n';
    }
    out_.flush();
    if (!out_) {
        // Once: the game goes on, and a full disk would otherwise say so every frame.
        failed_ = true;
        Log::Error(path_.string() + ": writing the input recording failed; it stops at frame " + std::to_string(frame_));
    }
}

}  // namespace engine
