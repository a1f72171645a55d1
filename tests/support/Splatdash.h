#pragma once
// Runs the built splatdash executable as a player would, from tests that check the whole
// program: its exit status and what it printed.
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct ProcessRun {
    int status = -1;
    std::string output;  // stdout and stderr together

    // The lines that match `pattern`, in order.
    std::vector<std::string> Lines(const std::string& pattern) const {
        std::vector<std::string> lines;
        std::istringstream in(output);
        const std::regex re(pattern);
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, re)) lines.push_back(line);
        return lines;
    }
};

// `s` as one shell word.
inline std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the executable with `args`, after the shell words `environment` (NAME=value words).
inline ProcessRun Splatdash(const std::vector<std::string>& args, const std::string& environment = "") {
    std::string command = environment + (environment.empty() ? "" : " ") +
                          Quoted(std::string(SPLATDASH_BINARY_DIR) + "/app/splatdash");
    for (const std::string& a : args) command += " " + Quoted(a);
    command += " 2>&1";
    ProcessRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

}  // namespace testing_support
