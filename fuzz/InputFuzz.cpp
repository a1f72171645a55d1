// Input recordings (--input FILE): a malformed file must be an InputFileError naming the file
// and line; one that reads is played into a world's input for as many frames as it holds (at
// most a few hundred), as the game would replay it, and recorded again on the way: what the
// game records it must read back.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/input/InputFileError.h"
#include "engine/input/InputState.h"
#include "engine/input/RecordedInput.h"
#include "engine/scene/World.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::SetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<engine::RecordedInput> input;
    try {
        input = engine::RecordedInput::Parse(fuzz_support::Text(data, size), "fuzz.txt");
    } catch (const engine::InputFileError&) {
        return 0;
    }
    const int frames = std::min(input->lastFrame(), 300);
    const bool whole = input->lastFrame() <= 300;
    const engine::RecordedInput* recording = input.get();
    engine::World world(fuzz_support::Options());
    engine::InputState& state = engine::InputState::Of(world);
    state.SetSource(std::move(input));
    const auto again = fuzz_support::Scratch().path() / "recorded.txt";
    state.StartRecording(again);
    world.StepFrames(frames);
    state.StopRecording();
    if (whole && !recording->finished()) fuzz_support::Fail("the recording was not read to its end");
    try {
        const auto reread = engine::RecordedInput::Load(again);
        if (whole && reread->lastFrame() != recording->lastFrame())
            fuzz_support::Fail("the game's own recording ends at frame " + std::to_string(reread->lastFrame()) +
                               ", not " + std::to_string(recording->lastFrame()));
    } catch (const engine::InputFileError& e) {
        fuzz_support::Fail(std::string("the game's own recording does not read back: ") + e.what());
    }
    return 0;
}
