#pragma once
#include <string>

namespace app {

// Counts the warnings and errors the log reports while it lives (asserts and exceptions count
// as errors), so that a long run can end by saying whether anything went wrong.
class LogTally {
public:
    LogTally();
    ~LogTally();
    LogTally(const LogTally&) = delete;
    LogTally& operator=(const LogTally&) = delete;

    int errors() const { return errors_; }
    int warnings() const { return warnings_; }
    // "log: 0 errors, 2 warnings"
    std::string Line() const { return Line(errors_, warnings_); }
    static std::string Line(int errors, int warnings);

private:
    int errors_ = 0;
    int warnings_ = 0;
    int sinkId_ = 0;
};

}  // namespace app
