#pragma once
#include <filesystem>
#include <ostream>

#include "app/AppOptions.h"

namespace app {

// --jobs N: the --matches attempts of a --stage K run, played by N processes side by side.
//
// In one process the attempts follow each other in one world: each goes on from the random
// numbers, the physics and the scene the one before left, so attempt k cannot be played
// before attempt k-1 has been. Here every attempt starts from nothing instead: attempt i (from
// 1) gets a world of its own, seeded with S+i-1, a temporary save store saying stage K, and
// its own player bot, exactly as the first attempt of `--seed S+i-1 --stage K` does. Its line
// depends on nothing else, so the processes take the attempts in turn, as each is free, and
// the lines come out in the attempts' order, the same for any N (1 included). The summary, log
// and event lines count all of them.
//
// Returns the exit status: 0, or 1 when an attempt failed (its error is printed in its place).
int RunJobs(const AppOptions& options, const std::filesystem::path& assets, std::ostream& out, std::ostream& err);

}  // namespace app
