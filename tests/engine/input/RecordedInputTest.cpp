/*
 * Checks that input written to a text file by InputRecorder comes back through RecordedInput as
 * the same input, that malformed files are refused with an exact message, and that DeviceInput
 * passes on what was pushed into it. The main test records a scripted world, then feeds a second
 * world from the file and compares text snapshots of the two frame by frame. A recorder has to be
 * gone before its file is read, which the inner scopes take care of. Parsing is tested without
 * files, by giving RecordedInput::Parse a text and a name for its messages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/DeviceInput.h"
#include "engine/input/InputFileError.h"
#include "engine/input/InputState.h"
#include "engine/input/RecordedInput.h"
#include "engine/input/ScriptedInput.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Each test needs a name of its own, as the path depends on nothing else that differs between
// them.
std::filesystem::path TempFile(const std::string& name) {
    return std::filesystem::path(testing::TempDir()) / ("splat_input_" + name);
}

// Everything a frame's input shows, as text: two frames compare equal when this does.
std::string Snapshot(const InputState& in) {
    std::ostringstream s;
    // Nine significant digits tell any two different floats apart, so a coordinate that was
    // rounded on its way through the file gives a different text.
    s.precision(9);
    s << "mouse " << in.mousePosition().x << "," << in.mousePosition().y;
    // Three digits a button, for pressed, held and released: 110 is the frame of a press.
    for (int b = 0; b < InputState::kMouseButtons; ++b)
        s << " " << in.ButtonPressed(b) << in.ButtonHeld(b) << in.ButtonReleased(b);
    for (const Touch& t : in.touches())
        s << " | " << t.fingerId << ":" << static_cast<int>(t.phase) << " " << t.position.x << "," << t.position.y
          << " d" << t.delta.x << "," << t.delta.y;
    return s.str();
}

// A bot-like script: two fingers, the mouse, odd positions that only an exact record keeps.
void WriteScript(ScriptedInput& s) {
    // 0.1, 1/3 and 1e-7 have no exact binary form, so they come back the same only if the file
    // carries enough digits. Frames count from 0 here and from 1 in the file, which makes the last
    // up, at 20, frame 21 there.
    s.Add(InputEvent::MouseMove({0.1f, 1.0f / 3.0f}), 0)
        .Add(InputEvent::MouseDown(0, {540.25f, 960.5f}), 1)
        .Add(InputEvent::FingerDown(0, {100, 200}), 1)
        .Add(InputEvent::FingerMove(0, {101.7f, 260.03f}), 2)
        .Add(InputEvent::FingerDown(3, {700, 1500}), 2)
        .Add(InputEvent::MouseMove({600, 1000.125f}), 4)
        .Add(InputEvent::FingerUp(0, {103, 270}), 5)
        .Add(InputEvent::FingerDown(0, {10, 10}), 5)  // again in the same frame: waits a frame
        .Add(InputEvent::MouseUp(0, {610, 1001}), 7)
        .Add(InputEvent::MouseDown(1, {610, 1001}), 7)
        .Add(InputEvent::FingerCancel(3, {700, 1490}), 9)
        .Add(InputEvent::MouseUp(1, {1e-7f, 1919.99f}), 12)
        .Add(InputEvent::FingerUp(0, {12, 10}), 20);
}

TEST(RecordedInputTest, ARecordingReplaysTheSameInputFrameByFrame) {
    const auto path = TempFile("record.txt");
    constexpr int kFrames = 25;
    std::vector<std::string> live;
    {
        // The block ends this world, and the recording with it, before the file is loaded below.
        World world{testing_support::TestOptions()};
        auto& in = InputState::Of(world);
        auto script = std::make_unique<ScriptedInput>();
        WriteScript(*script);
        in.SetSource(std::move(script));
        in.StartRecording(path);
        for (int i = 0; i < kFrames; ++i) {
            testing_support::Step(world);
            live.push_back(Snapshot(in));
        }
        // Frames without events are counted too.
        EXPECT_EQ(in.recorder()->framesRecorded(), kFrames);
    }
    // Set up like the first world, so a difference in a snapshot points to the recording or its
    // replay.
    World world{testing_support::TestOptions()};
    auto& in = InputState::Of(world);
    auto replay = RecordedInput::Load(path);
    // The four silent frames after the last event leave no trace in the file.
    EXPECT_EQ(replay->lastFrame(), 21);
    // Kept because the pointer is moved into the InputState next; the object itself stays where it
    // is.
    const RecordedInput& file = *replay;
    in.SetSource(std::move(replay));
    for (int i = 0; i < kFrames; ++i) {
        SCOPED_TRACE(i + 1);
        testing_support::Step(world);
        EXPECT_EQ(Snapshot(in), live[static_cast<std::size_t>(i)]);
        // Turns true with the step that takes frame 21, at i = 20. The four steps after it run
        // past the end of the file and must still match the live run.
        EXPECT_EQ(file.finished(), i + 1 >= 21);
    }
    std::filesystem::remove(path);
}

TEST(RecordedInputTest, TheFileIsOneReadableLinePerEvent) {
    const auto path = TempFile("lines.txt");
    {
        // Destroyed at the end of the block, so the whole text is in the file when it is read.
        InputRecorder rec(path);
        rec.RecordFrame({InputEvent::MouseDown(0, {540, 960.5f})});
        // Writes no line but still uses up frame 2, which is why the next events are marked 3.
        rec.RecordFrame({});
        rec.RecordFrame({InputEvent::MouseMove({1, 2}), InputEvent::FingerCancel(2, {3, 4})});
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "splat-input 1\n1 mouse-down 0 540 960.5\n3 mouse-move 1 2\n3 finger-cancel 2 3 4\n");
    std::filesystem::remove(path);
}

TEST(RecordedInputTest, AMalformedFileIsRefusedNamingFileAndLine) {
    struct Case {
        const char* what;
        const char* text;
        const char* message;  // after "FILE:"
    };
    const Case cases[] = {
        {"empty", "", "1: not an input recording: the first line is not 'splat-input 1'"},
        {"bad header", "splat-output 1\n1 mouse-move 1 2\n",
         "1: not an input recording: the first line is not 'splat-input 1'"},
        {"other version", "splat-input 2\n", "1: version '2' is not the one this build reads (1)"},
        {"unknown event", "splat-input 1\n1 mouse-move 1 2\n\n2 mouse-wheel 0 1 2\n", "4: unknown event 'mouse-wheel'"},
        {"long unknown event", "splat-input 1\n1 finger-down-finger-down-finger-down 0 0 0\n",
         "2: unknown event 'finger-down-finger-down-...'"},
        {"missing field", "splat-input 1\n# a comment\n3 finger-up 2 5\n",
         "3: finger-up is missing values: it takes FINGER X Y"},
        {"too many fields", "splat-input 1\n3 mouse-move 2 5 6\n", "2: mouse-move has too many values: it takes X Y"},
        {"no event", "splat-input 1\n3\n", "2: an event is missing after the frame"},
        {"not a number", "splat-input 1\n1 mouse-down 0 12x 5\n", "2: '12x' is not a number"},
        {"not finite", "splat-input 1\n1 mouse-move inf 5\n", "2: 'inf' is not a number"},
        {"frame not a number", "splat-input 1\nfirst mouse-move 1 1\n", "2: frame 'first' is not a whole number"},
        {"finger not whole", "splat-input 1\n1 finger-move 1.5 1 1\n", "2: finger '1.5' is not a whole number"},
        {"frame zero", "splat-input 1\n0 mouse-move 1 1\n", "2: frame 0 is before the first frame (1)"},
        {"frame going back", "splat-input 1\n5 mouse-move 1 1\r\n4 mouse-move 1 1\r\n", "3: frame 4 comes after frame 5"},
        {"no such button", "splat-input 1\n1 mouse-up 3 1 1\n", "2: button 3 is not 0, 1 or 2"},
        {"negative finger", "splat-input 1\n1 finger-down -2 1 1\n", "2: finger -2 is below 0"},
        {"huge frame", "splat-input 1\n99999999999 mouse-move 1 1\n", "2: frame '99999999999' is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            RecordedInput::Parse(c.text, "match.input");
            // Reached when nothing was thrown. An exception of another type is not caught here and
            // fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const InputFileError& e) {
            // The whole message is compared, so a change of wording in the parser has to be made
            // in the table too.
            EXPECT_EQ(std::string(e.what()), std::string("match.input:") + c.message);
        }
    }
    // The header is enough: a recording without events is valid, also with Windows line ends.
    EXPECT_NO_THROW(RecordedInput::Parse("splat-input 1\r\n\r\n# nothing yet\r\n", "ok.input"));
}

// n lines "1 finger-down i ..." for fingers first .. first + n - 1, after the header.
std::string FingersDown(int first, int n, int frame = 1) {
    // Callers that append to earlier lines pass a later frame, since frames in a file may not go
    // back.
    std::string text;
    for (int i = first; i < first + n; ++i)
        text += std::to_string(frame) + " finger-down " + std::to_string(i) + " 10 " + std::to_string(i) + "\n";
    return text;
}

TEST(RecordedInputTest, AFileWithMoreFingersDownAtOnceThanAScreenTakesIsRefusedAtTheLineOfTheOneTooMany) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;  // after "FILE:"; none: accepted
    };
    const Case cases[] = {
        {"ten at once", FingersDown(0, 10), nullptr},
        {"eleven at once", FingersDown(0, 11),
         "12: finger 10 goes down while 10 fingers are down; a screen takes at most 10 at once"},
        {"eleven over two frames", FingersDown(0, 10) + FingersDown(100, 1, 7),
         "12: finger 100 goes down while 10 fingers are down; a screen takes at most 10 at once"},
        {"one comes up first", FingersDown(0, 10) + "2 finger-up 3 1 1\n" + FingersDown(3, 1, 2), nullptr},
        {"one is cancelled first", FingersDown(0, 10) + "2 finger-cancel 9 1 1\n" + FingersDown(10, 1, 3), nullptr},
        {"a second down of a held finger is no new finger", FingersDown(0, 10) + FingersDown(4, 1, 2), nullptr},
        {"an up of a finger not down frees nothing", FingersDown(0, 10) + "2 finger-up 50 1 1\n" + FingersDown(10, 1, 2),
         "13: finger 10 goes down while 10 fingers are down; a screen takes at most 10 at once"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = "splat-input 1\n" + c.text;
        // No message means that the text has to be accepted.
        if (!c.message) {
            EXPECT_NO_THROW(RecordedInput::Parse(text, "many.input"));
            continue;
        }
        try {
            RecordedInput::Parse(text, "many.input");
            ADD_FAILURE() << "accepted";
        } catch (const InputFileError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("many.input:") + c.message);
        }
    }
    // The held count is what is refused, not the fingers over a whole file: 64,000 taps one
    // after another are fine.
    std::string taps = "splat-input 1\n";
    // Each finger goes down and up within its own frame, so no more than one is held at a time,
    // although the ids run up to 63999.
    for (int i = 0; i < 64000; ++i)
        taps += std::to_string(i + 1) + " finger-down " + std::to_string(i) + " 5 5\n" + std::to_string(i + 1) +
                " finger-up " + std::to_string(i) + " 5 5\n";
    EXPECT_NO_THROW(RecordedInput::Parse(taps, "taps.input"));
}

TEST(RecordedInputTest, MissingAndUnwritableFilesAreNamed) {
    // The directory does not exist, so the same path fails for reading and for writing; the
    // recorder is not expected to create it.
    const auto missing = TempFile("no_such_dir") / "x.input";
    try {
        RecordedInput::Load(missing);
        ADD_FAILURE() << "loaded";
    } catch (const InputFileError& e) {
        // No line number here, since it is the file as a whole that fails.
        EXPECT_EQ(std::string(e.what()), missing.string() + ": cannot be read");
    }
    try {
        InputRecorder rec(missing);
        ADD_FAILURE() << "opened";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), missing.string() + ": cannot be written");
    }
}

TEST(RecordedInputTest, TheDeviceHandsOverWhatCameSinceTheLastFrame) {
    World world{testing_support::TestOptions()};
    auto& in = InputState::Of(world);
    in.SetMouseIsFinger(false);
    auto device = std::make_unique<DeviceInput>();
    // The InputState owns the device after the move; the test pushes its events through this
    // reference.
    DeviceInput& pump = *device;
    in.SetSource(std::move(device));
    // Window y runs down from the top and input y runs up: 1920 - 100 = 1820.
    const Vec2 at = DeviceInput::FromWindow(30, 100, 1920);  // 100 px below the window's top
    EXPECT_EQ(at, Vec2(30, 1820));
    // Both events are pushed before a single step, so the down gets the first frame, at (30,
    // 1820), and the move to (30, 1825) shows in the second.
    pump.Push(InputEvent::FingerDown(0, at));
    pump.Push(InputEvent::FingerMove(0, at + Vec2(0, 5)));
    testing_support::Step(world);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].position, at) << "where it came down";
    testing_support::Step(world);
    EXPECT_EQ(in.touches()[0].position, Vec2(30, 1825));
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    testing_support::Step(world);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary) << "each event is handed over once";
}

}  // namespace
