// The executable killed (SIGKILL) while it saves its record over and over: whatever the moment,
// the record left is the last one it reported saving or the one it was saving, never a torn
// or a missing one. scripts/kill-save.sh runs the long version of this.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "game/storage/JsonUtil.h"
#include "game/storage/SaveData.h"
#include "support/TempFolder.h"

namespace kill_during_save {

struct Killed {
    bool killed = false;           // it was still saving when the kill came
    std::optional<long> lastSaved;  // the last "saved N" it printed
    std::string output;
};

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Sleep(std::chrono::microseconds delay) {
    timespec pause{static_cast<time_t>(delay.count() / 1000000), static_cast<long>(delay.count() % 1000000) * 1000};
    while (nanosleep(&pause, &pause) != 0) {
    }
}

// Starts `splatdash --headless --save-loop` on `dataDir` and kills it `delay` after it has read
// the record, so the kill lands among the saves however slowly the process starts.
Killed SaveAndKill(const std::filesystem::path& dataDir, const std::filesystem::path& outFile,
                   std::chrono::microseconds delay) {
    const std::string game = std::string(SPLATDASH_BINARY_DIR) + "/app/splatdash";
    const std::string data = dataDir.string();
    Killed result;
    std::filesystem::remove(outFile);  // so the last round's output is not taken for this one's
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) _exit(126);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        execl(game.c_str(), game.c_str(), "--headless", "--save-loop", "100000000", "--data-dir", data.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0) return result;
    int status = 0;
    for (int waited = 0; ReadAll(outFile).find("record: ") == std::string::npos; ++waited) {
        if (waitpid(child, &status, WNOHANG) == child || waited > 60000) break;  // ended, or a minute
        Sleep(std::chrono::milliseconds(1));
    }
    Sleep(delay);
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    result.output = ReadAll(outFile);
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("saved ", 0) == 0) result.lastSaved = std::stol(line.substr(6));
    return result;
}

// The record as the game reads it: none when it is missing, its stage when it can be read,
// and -1 when it is there but cannot be read.
std::optional<long> StoredStage(const std::filesystem::path& dataDir) {
    engine::KeyValueStore store(dataDir);
    const std::optional<std::string> text = store.Read(templates::SaveData().FileName);
    if (!text) return std::nullopt;
    try {
        templates::SaveData record;
        app_system::JsonUtil::Populate(record, app_system::JsonUtil::Parse(*text));
        return record.stageGroupId;
    } catch (const std::exception&) {
        return -1;
    }
}

TEST(KillDuringSaveTest, EveryKillLeavesTheOldOrTheNewRecord) {
    testing_support::TempFolder folder("kill-save");
    const std::filesystem::path data = folder.path() / "data";
    const std::filesystem::path out = folder.path() / "out.txt";
    std::mt19937 random(20261224);
    // From before the first save to some ten saves in.
    std::uniform_int_distribution<int> delayUs(0, 20000);
    long last = 0;  // 0: nothing saved yet, and a missing record is then right
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Killed run = SaveAndKill(data, out, std::chrono::microseconds(delayUs(random)));
        ASSERT_TRUE(run.killed) << run.output;
        ASSERT_NE(run.output.find("record: "), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("error"), std::string::npos) << run.output;
        const std::optional<long> stored = StoredStage(data);
        const long saved = run.lastSaved.value_or(last);
        if (!stored) {
            EXPECT_EQ(saved, 0) << "the record is missing after " << saved << " was saved";
        } else {
            EXPECT_TRUE(*stored == saved || *stored == saved + 1)
                << "the record holds " << *stored << "; the last save said " << saved;
            last = *stored;
        }
    }
}

}  // namespace kill_during_save
