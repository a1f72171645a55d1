/*
 * Plays a batch of attempts in forked processes and reports them in index order. RunJobs maps a
 * shared counter and stop flag, then forks the workers; each Worker takes the next index, plays it
 * with PlayOne and sends the encoded result down its own pipe. RunJobs polls the pipes, decodes
 * whole results into slots by index, and prints a slot once those before it are printed. A
 * worker's stderr goes to a memory file, so its log text travels inside the result. When the
 * polling is over the children are reaped and the totals written.
 */
#include "app/JobsRun.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "app/HeadlessFrames.h"
#include "app/LogTally.h"
#include "app/MatchLog.h"

namespace app {

namespace {

// What the processes share: the next attempt to take, and whether one could not start at all
// (a scene or stage that cannot be played fails the same way for every attempt).
struct JobsShared {
    // fetch_add hands out each index once, so no two processes play the same attempt. A value at
    // or past the number of matches means no work is left.
    std::atomic<int> next{0};
    // Read only before an index is taken, so an index once taken is still played. Indexes go out
    // in order, so those below the attempt that set the flag have already been taken.
    std::atomic<bool> stop{false};
};

// One attempt as a process played it, and as it travels to the first process.
struct JobResult {
    // Counted from 0; the printed attempt number is index + 1.
    int index = 0;
    int status = 0;      // of the attempt's run: 0, or 1 after an error it logged
    bool ended = false;  // the attempt ended, so `record` holds it
    AttemptRecord record;
    GameSession::Counts counts;  // without attempts
    std::string log;             // what it wrote to stderr, in order
};

// A pipe may accept only part of the data, so this loops until the rest is written. An interrupted
// write is tried again; any other failure returns false.
bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// One text line of 17 fields, then the raw log. The log may hold newlines itself, so its size, the
// last field, is what tells Decode where it ends.
std::string Encode(const JobResult& r) {
    const AttemptRecord& a = r.record;
    const GameSession::Counts& c = r.counts;
    char header[256];
    // The %a form writes the seconds as an exact hexadecimal number, so the reader gets the same
    // double back. Fields must keep the order in which Decode scans them.
    std::snprintf(header, sizeof header, "%d %d %d %d %d %a %d %d %d %d %d %d %d %d %d %d %zu\n", r.index, r.status,
                  r.ended ? 1 : 0, a.stage, static_cast<int>(a.outcome), a.seconds, a.standing, a.characters,
                  a.hitsGiven, a.hitsTaken, a.gaveUp ? 1 : 0, c.errors, c.warnings, c.thrown, c.hits, c.knockOuts,
                  r.log.size());
    return header + r.log;
}

// Takes one whole result off the front of `buffer`, if it is all there.
std::optional<JobResult> Decode(std::string& buffer) {
    const std::size_t end = buffer.find('\n');
    if (end == std::string::npos) return std::nullopt;
    JobResult r;
    AttemptRecord& a = r.record;
    GameSession::Counts& c = r.counts;
    int ended = 0, outcome = 0, gaveUp = 0;
    std::size_t logSize = 0;
    const std::string header = buffer.substr(0, end);
    if (std::sscanf(header.c_str(), "%d %d %d %d %d %la %d %d %d %d %d %d %d %d %d %d %zu", &r.index, &r.status, &ended,
                    &a.stage, &outcome, &a.seconds, &a.standing, &a.characters, &a.hitsGiven, &a.hitsTaken, &gaveUp,
                    &c.errors, &c.warnings, &c.thrown, &c.hits, &c.knockOuts, &logSize) != 17)
        throw std::runtime_error("--jobs: a process sent a result that cannot be read: '" + header + "'");
    // The buffer is left untouched until the log is complete too, and the header is parsed again
    // on the next call. With the newline at 40 and a log of 10 bytes, 51 bytes are needed.
    if (buffer.size() < end + 1 + logSize) return std::nullopt;
    r.ended = ended != 0;
    a.outcome = static_cast<AttemptRecord::Outcome>(outcome);
    a.gaveUp = gaveUp != 0;
    a.number = r.index + 1;
    r.log = buffer.substr(end + 1, logSize);
    buffer.erase(0, end + 1 + logSize);
    return r;
}

// Attempt `index` from nothing, as the first attempt of its own seed; its stderr goes into
// `logFd` (emptied before), and is read back into the result.
JobResult PlayOne(const AppOptions& options, const std::filesystem::path& assets, int index, int logFd) {
    AppOptions o = options;
    o.jobs = 0;
    o.matches = 1;
    // The seed depends on the index alone, not on which process plays it: seed 7 and index 3 give
    // 10.
    o.seed = options.seed + static_cast<std::uint32_t>(index);
    JobResult r;
    r.index = index;
    {
        HeadlessFrames driver(o.width, o.height);
        std::ostringstream report;  // the run's own lines: its one attempt is numbered here instead
        GameSession session(o, assets, driver, report, std::cerr);
        if (session.Start()) {
            while (session.Step()) {
            }
            r.status = session.Finish();
        } else {
            r.status = 1;
        }
        r.counts = session.counts();
    }
    if (!r.counts.attempts.empty()) {
        r.ended = true;
        r.record = r.counts.attempts.front();
        r.record.number = index + 1;
    }
    r.counts.attempts.clear();
    // The session is destroyed by now, so anything it wrote to stderr while closing belongs to
    // this log too. Both flushes must come before the file offset is read, or buffered text would
    // be missed.
    std::cerr.flush();
    std::fflush(stderr);
    // The file is rewound after each attempt, so the offset is the length of this attempt's log.
    // pread then reads from the start without moving it.
    const off_t size = ::lseek(logFd, 0, SEEK_CUR);
    r.log.resize(static_cast<std::size_t>(std::max<off_t>(size, 0)));
    if (size > 0 && ::pread(logFd, r.log.data(), r.log.size(), 0) != size) r.log.clear();
    // Both steps are needed: truncating does not move the offset, so after a log of 300 bytes the
    // next one would begin with 300 zero bytes.
    if (::ftruncate(logFd, 0) != 0 || ::lseek(logFd, 0, SEEK_SET) != 0) r.log += "error: --jobs: cannot empty the log file\n";
    return r;
}

// Runs in the child and leaves only through _exit, which skips the exit handlers and stdio buffers
// inherited from the first process. The codes 3 and 4 show up in that process's error line.
[[noreturn]] void Worker(const AppOptions& options, const std::filesystem::path& assets, JobsShared& shared, int resultFd) {
    // The play log of each attempt is kept apart, so that it can be printed in the attempt's place.
    const int logFd = ::memfd_create("splatdash-attempt-log", 0);
    if (logFd < 0 || ::dup2(logFd, STDERR_FILENO) < 0) _exit(3);
    while (!shared.stop.load()) {
        const int index = shared.next.fetch_add(1);
        // Each worker ends by drawing one index too many: with 10 matches and 4 processes these
        // are 10 to 13.
        if (index >= options.matches) break;
        const JobResult r = PlayOne(options, assets, index, STDERR_FILENO);
        if (r.status != 0 && !r.ended) shared.stop.store(true);  // it could not start: neither will the rest
        if (!WriteAll(resultFd, Encode(r))) _exit(4);
    }
    _exit(0);
}

}  // namespace

int RunJobs(const AppOptions& options, const std::filesystem::path& assets, std::ostream& out, std::ostream& err) {
    const int processes = std::min(options.jobs, options.matches);
    // The mapping must be shared and made before the fork; ordinary memory would give each child
    // its own counter, and each would play every attempt.
    void* memory = ::mmap(nullptr, sizeof(JobsShared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        err << "error: --jobs: cannot share memory between processes: " << std::strerror(errno) << "\n";
        return 1;
    }
    JobsShared& shared = *new (memory) JobsShared();
    // Text still buffered at the fork would be copied into each child and could be written more
    // than once.
    out.flush();
    err.flush();
    std::fflush(nullptr);

    struct Child {
        pid_t pid = -1;
        int fd = -1;
        std::string buffer;
    };
    std::vector<Child> children;
    int status = 0;
    for (int p = 0; p < processes; ++p) {
        int fds[2];
        // When a pipe or a fork fails, the workers already started still share out all the
        // attempts, but the exit status stays 1.
        if (::pipe(fds) != 0) {
            err << "error: --jobs: cannot make a pipe: " << std::strerror(errno) << "\n";
            status = 1;
            break;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            // The child inherits the read ends of the earlier pipes. Left open here, they would
            // keep those pipes from breaking when the first process closes its own ends.
            for (const Child& c : children) ::close(c.fd);
            Worker(options, assets, shared, fds[1]);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            err << "error: --jobs: cannot start process " << p + 1 << ": " << std::strerror(errno) << "\n";
            status = 1;
            break;
        }
        children.push_back({pid, fds[0], {}});
    }

    // The results come as they are played; each is printed once all before it have been.
    std::vector<std::optional<JobResult>> results(static_cast<std::size_t>(options.matches));
    std::vector<AttemptRecord> records;
    GameSession::Counts total;
    int printed = 0;
    bool failedToStart = false;
    const auto printReady = [&] {
        // Stops at the first empty slot: with 0, 1 and 3 in, it prints 0 and 1, and 3 waits for 2.
        while (!failedToStart && printed < options.matches && results[static_cast<std::size_t>(printed)]) {
            const JobResult& r = *results[static_cast<std::size_t>(printed)];
            err << r.log;
            err.flush();
            if (r.ended) {
                out << r.record.Line() << std::endl;
                records.push_back(r.record);
            }
            total.errors += r.counts.errors;
            total.warnings += r.counts.warnings;
            total.thrown += r.counts.thrown;
            total.hits += r.counts.hits;
            total.knockOuts += r.counts.knockOuts;
            if (r.status != 0) status = 1;
            // Ends the printing for good, so later attempts do not repeat the error, and the check
            // for missing attempts is skipped.
            if (r.status != 0 && !r.ended) failedToStart = true;
            ++printed;
        }
    };
    std::vector<pollfd> polls;
    for (;;) {
        polls.clear();
        for (const Child& c : children)
            if (c.fd >= 0) polls.push_back({c.fd, POLLIN, 0});
        if (polls.empty()) break;
        if (::poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            err << "error: --jobs: waiting for the processes failed: " << std::strerror(errno) << "\n";
            status = 1;
            break;
        }
        for (Child& c : children) {
            if (c.fd < 0) continue;
            const auto it = std::find_if(polls.begin(), polls.end(), [&](const pollfd& p) { return p.fd == c.fd; });
            // A hang-up counts as well as data: the read below then drains what is left and
            // finally returns 0.
            if (it == polls.end() || it->revents == 0) continue;
            char chunk[65536];
            const ssize_t n = ::read(c.fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            // Zero means the worker has exited. That can be seen because the first process closed
            // its copy of the write end before forking the next child.
            if (n <= 0) {
                ::close(c.fd);
                c.fd = -1;
                continue;
            }
            c.buffer.append(chunk, static_cast<std::size_t>(n));
            // One read may bring several results or only part of one; the unfinished tail stays in
            // the buffer for the next read.
            while (std::optional<JobResult> r = Decode(c.buffer)) {
                if (r->index >= 0 && r->index < options.matches) results[static_cast<std::size_t>(r->index)] = std::move(*r);
            }
        }
        printReady();
    }
    for (const Child& c : children) {
        int raw = 0;
        while (::waitpid(c.pid, &raw, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) {
            err << "error: --jobs: a process ended "
                << (WIFSIGNALED(raw) ? "by signal " + std::to_string(WTERMSIG(raw))
                                     : "with status " + std::to_string(WEXITSTATUS(raw)))
                << "\n";
            status = 1;
        }
    }
    ::munmap(memory, sizeof(JobsShared));
    printReady();
    // Names the first gap, even if later attempts arrived: if index 4 of 10 was lost, 4 were
    // played in order and attempt 5 is reported.
    if (!failedToStart && printed < options.matches) {
        err << "error: --jobs: " << options.matches << " attempts asked for, " << printed
            << " played in order; attempt " << printed + 1 << " was not\n";
        status = 1;
    }
    if (!records.empty()) out << MatchLog::Summary(records);
    out << LogTally::Line(total.errors, total.warnings) << "\n";
    out << EventSummary(total.thrown, total.hits, total.knockOuts) << "\n";
    return status;
}

}  // namespace app
