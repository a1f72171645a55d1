#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace app_system {

// Removes emoji-like characters from user text. The text is split into text elements (a
// character with the combining marks that follow it); an element is unwanted when it is longer
// than one UTF-16 code unit, is a lone surrogate or a lone mark, lies in U+2600..U+27BF, or the
// optional predicate says so. Text is UTF-8; bytes that are not well-formed UTF-8 count as lone
// surrogates (an encoded surrogate half is one), so they are unwanted too.
class UnicodeUtil {
public:
    using MatchDelegate = std::function<bool(const std::string& element)>;

    UnicodeUtil() = delete;

    // The wanted elements in order, each in normalisation form C.
    static std::string TrimSurrogate(std::string_view text, const MatchDelegate& isAdditionalMatchDelegate = {});
    static bool IsContainSurrogate(std::string_view text, const MatchDelegate& isAdditionalMatchDelegate = {});
};

}  // namespace app_system
