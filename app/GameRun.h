#pragma once
#include <filesystem>
#include <ostream>

#include "app/AppOptions.h"
#include "app/FrameDriver.h"

namespace app {

// One run of the executable: loads the scene, gives the world its input (the driver's device,
// the bot, or a recording; recorded to a file on request) and its sound (the driver's, or a
// mix into --audio-out), runs --frames frames or --matches attempts through the driver, and
// reports. Returns the process's exit status: 0, or 1 after writing an error to `err` (a scene,
// input or sound file that cannot be used, attempts that did not end, a screenshot not
// written). A player who closes the window ends the run early, and that is no error.
int RunGame(const AppOptions& options, const std::filesystem::path& assets, FrameDriver& driver, std::ostream& out,
            std::ostream& err);

}  // namespace app
