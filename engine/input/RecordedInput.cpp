/*
 * Reads a recorded input file into a list of events ordered by frame, then plays it back one frame
 * per ReadFrame call. Load takes in the whole file and Parse checks it line by line; the first bad
 * line throws with its number, so no partly read recording is ever returned. Playback does no
 * checking of its own and relies on the order that Parse enforces.
 */
#include "engine/input/RecordedInput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/FieldList.h"
#include "engine/input/InputFileError.h"
#include "engine/input/InputState.h"

namespace engine {
namespace {

// Values quoted in messages are cut short: a garbled file can hold a very long "word".
std::string Excerpt(std::string_view word) { return "'" + detail::Excerpt(word, 24) + "'"; }

// Runs of blanks give no empty words, so the first character of a word can be read without a
// check. The words point into `line` and last only as long as its text.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

class LineReader {
public:
    LineReader(const std::string& file, int line) : file_(file), line_(line) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw InputFileError(file_ + ":" + std::to_string(line_) + ": " + what);
    }
    // The whole word has to be used up: "12x" and "3.5" both stop early and fail. A minus sign is
    // accepted, so callers check the range themselves.
    int Integer(std::string_view word, const char* what) const {
        int value = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (ec == std::errc::result_out_of_range) Fail(std::string(what) + " " + Excerpt(word) + " is out of range");
        if (ec != std::errc() || end != word.data() + word.size())
            Fail(std::string(what) + " " + Excerpt(word) + " is not a whole number");
        return value;
    }
    float Number(std::string_view word) const {
        float value = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        // from_chars also accepts "inf" and "nan", which would spoil positions and deltas, hence
        // the isfinite test.
        if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
            Fail(Excerpt(word) + " is not a number");
        return value;
    }

private:
    // A reference, so a reader must not outlive the name; Parse makes a new one for each line.
    const std::string& file_;
    int line_;
};

}  // namespace

std::unique_ptr<RecordedInput> RecordedInput::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputFileError(path.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path.string());
}

std::unique_ptr<RecordedInput> RecordedInput::Parse(std::string_view text, const std::string& fileName) {
    auto input = std::make_unique<RecordedInput>();
    std::vector<int> held;  // the fingers down after the lines read so far, at most kMaxFingers
    int lineNumber = 0;
    bool header = false;
    std::size_t at = 0;
    // The second condition sends an empty text through once, so that it fails the header check
    // instead of passing as a recording without events.
    while (at < text.size() || !header) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const LineReader reader(fileName, lineNumber);

        if (!header) {
            if (line != kHeader) {
                const auto words = Words(line);
                if (words.size() == 2 && words[0] == Words(kHeader)[0])
                    reader.Fail("version " + Excerpt(words[1]) + " is not the one this build reads (1)");
                reader.Fail("not an input recording: the first line is not '" + std::string(kHeader) + "'");
            }
            header = true;
            continue;
        }
        const auto words = Words(line);
        if (words.empty() || words[0].front() == '#') continue;

        const int frame = reader.Integer(words[0], "frame");
        if (frame < 1) reader.Fail("frame " + std::to_string(frame) + " is before the first frame (1)");
        // Frames may repeat but not go back: 3, 3, 7 is accepted, 7 then 5 is not. ReadFrame would
        // get stuck on an entry whose frame had already passed.
        if (!input->entries_.empty() && frame < input->entries_.back().frame)
            reader.Fail("frame " + std::to_string(frame) + " comes after frame " +
                        std::to_string(input->entries_.back().frame));
        if (words.size() < 2) reader.Fail("an event is missing after the frame");
        const auto type = InputEvent::TypeNamed(words[1]);
        if (!type) reader.Fail("unknown event " + Excerpt(words[1]));

        InputEvent event;
        event.type = *type;
        // The count includes the frame and the event name: "12 mouse-down 0 100 50" has five
        // words, and a mouse move has no id and so has four.
        const std::size_t wanted = event.hasId() ? 5 : 4;
        const char* const fields = !event.hasId() ? "X Y" : (event.isMouse() ? "BUTTON X Y" : "FINGER X Y");
        if (words.size() != wanted)
            reader.Fail(std::string(words[1]) + (words.size() < wanted ? " is missing values: " : " has too many values: ") +
                        "it takes " + fields);
        std::size_t next = 2;
        if (event.hasId()) {
            event.id = reader.Integer(words[next], event.isMouse() ? "button" : "finger");
            if (event.isMouse() && (event.id < 0 || event.id > 2))
                reader.Fail("button " + std::to_string(event.id) + " is not 0, 1 or 2");
            // InputState uses -1 as the mouse's finger id, so a negative finger could be confused
            // with it.
            if (!event.isMouse() && event.id < 0) reader.Fail("finger " + std::to_string(event.id) + " is below 0");
            ++next;
        }
        event.position = {reader.Number(words[next]), reader.Number(words[next + 1])};
        if (!event.isMouse() && event.hasId()) {
            // Only distinct fingers count: a second down of a held finger takes no further place,
            // and an up or cancel frees one. Downs and ups that match nothing are still stored,
            // and InputState ignores them.
            const auto finger = std::find(held.begin(), held.end(), event.id);
            if (event.type == InputEvent::Type::FingerDown && finger == held.end()) {
                if (static_cast<int>(held.size()) == InputState::kMaxFingers)
                    reader.Fail("finger " + std::to_string(event.id) + " goes down while " +
                                std::to_string(InputState::kMaxFingers) + " fingers are down; a screen takes at most " +
                                std::to_string(InputState::kMaxFingers) + " at once");
                held.push_back(event.id);
            } else if ((event.type == InputEvent::Type::FingerUp || event.type == InputEvent::Type::FingerCancel) &&
                       finger != held.end()) {
                held.erase(finger);
            }
        }
        input->entries_.push_back({frame, event});
    }
    return input;
}

// Hands out the events whose frame equals the new count, in file order. With entries at 3, 3 and
// 7, count 3 gives two events, 4 to 6 give none and 7 gives the last; after that `out` is left as
// it was.
void RecordedInput::ReadFrame(std::vector<InputEvent>& out) {
    ++framesRead_;
    while (next_ < entries_.size() && entries_[next_].frame == framesRead_) out.push_back(entries_[next_++].event);
}

}  // namespace engine
