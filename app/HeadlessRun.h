#pragma once
#include <filesystem>
#include <ostream>

#include "app/AppOptions.h"

namespace app {

// One headless run of the executable: loads the scene, gives the world its input (none, the
// bot, or a recording; recorded to a file on request), runs --frames frames or --matches
// attempts, and reports. Returns the process's exit status: 0, or 1 after writing an error to
// `err` (a scene or input file that cannot be used, attempts that did not end).
int RunHeadless(const AppOptions& options, const std::filesystem::path& assets, std::ostream& out, std::ostream& err);

}  // namespace app
