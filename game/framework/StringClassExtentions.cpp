#include "game/framework/StringClassExtentions.h"

#include <cctype>
#include <stdexcept>

namespace app_system {
namespace {

[[noreturn]] void BadPattern(std::string_view pattern, const std::string& why) {
    throw std::invalid_argument("FormatString: \"" + std::string(pattern) + "\": " + why);
}

// Reads a non-negative number at pattern[i]; moves i past it.
std::size_t ReadNumber(std::string_view pattern, std::size_t& i) {
    if (i >= pattern.size() || !std::isdigit(static_cast<unsigned char>(pattern[i])))
        BadPattern(pattern, "expected a number at offset " + std::to_string(i));
    std::size_t n = 0;
    while (i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i]))) {
        n = n * 10 + static_cast<std::size_t>(pattern[i] - '0');
        if (n > 1000000) BadPattern(pattern, "number too large at offset " + std::to_string(i));
        ++i;
    }
    return n;
}

void SkipSpaces(std::string_view pattern, std::size_t& i) {
    while (i < pattern.size() && pattern[i] == ' ') ++i;
}

}  // namespace

std::string StringClassExtentions::FormatString(std::string_view self, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(self.size());
    for (std::size_t i = 0; i < self.size();) {
        const char ch = self[i];
        if (ch == '}') {
            if (i + 1 < self.size() && self[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            BadPattern(self, "unmatched '}' at offset " + std::to_string(i));
        }
        if (ch != '{') {
            out += ch;
            ++i;
            continue;
        }
        if (i + 1 < self.size() && self[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        ++i;
        SkipSpaces(self, i);
        const std::size_t index = ReadNumber(self, i);
        SkipSpaces(self, i);
        long long width = 0;
        if (i < self.size() && self[i] == ',') {
            ++i;
            SkipSpaces(self, i);
            const bool left = i < self.size() && self[i] == '-';
            if (left) ++i;
            width = static_cast<long long>(ReadNumber(self, i));
            if (left) width = -width;
            SkipSpaces(self, i);
        }
        if (i < self.size() && self[i] == ':') BadPattern(self, "format specifiers are not supported");
        if (i >= self.size() || self[i] != '}') BadPattern(self, "unclosed placeholder");
        ++i;
        if (index >= args.size())
            BadPattern(self, "placeholder {" + std::to_string(index) + "} has no argument (" +
                                 std::to_string(args.size()) + " given)");
        const std::string& arg = args[index];
        const std::size_t pad = static_cast<std::size_t>(width < 0 ? -width : width);
        if (width > 0 && arg.size() < pad) out.append(pad - arg.size(), ' ');
        out += arg;
        if (width < 0 && arg.size() < pad) out.append(pad - arg.size(), ' ');
    }
    return out;
}

std::string StringClassExtentions::FormatSize(std::string_view message, int messageSize) {
    return FormatString("<size={0}>{1}</size>", messageSize, message);
}

std::string StringClassExtentions::FormatColor(std::string_view message, std::string_view colorCode) {
    return FormatString("<color={0}>{1}</color>", colorCode, message);
}

}  // namespace app_system
