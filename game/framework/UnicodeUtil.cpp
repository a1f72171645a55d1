#include "game/framework/UnicodeUtil.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace app_system {
namespace {

bool IsSurrogateUnit(char32_t u) { return u >= 0xD800 && u <= 0xDFFF; }
bool IsLeadUnit(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsTrailUnit(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// UTF-8 to UTF-16 that keeps what it cannot read: an encoded surrogate half becomes that half,
// any other ill-formed byte a lone low surrogate, so the filter sees and drops it.
std::u16string DecodeUtf8(std::string_view text) {
    std::u16string out;
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        if (bytes[i] == 0xED && i + 2 < n && (bytes[i + 1] & 0xE0) == 0xA0 && (bytes[i + 2] & 0xC0) == 0x80) {
            out.push_back(static_cast<char16_t>(0xD000 | ((bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F)));
            i += 3;
            continue;
        }
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t length = utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(n - i), &c);
        if (length <= 0) {
            out.push_back(static_cast<char16_t>(0xDC00 | bytes[i]));
            i += 1;
            continue;
        }
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD7C0 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// The character at text[at] (a lead and trail surrogate make one; a lone half is itself), and
// where the next one starts.
char32_t NextCharacter(const std::u16string& text, std::size_t& at) {
    const char32_t u = text[at++];
    if (IsLeadUnit(u) && at < text.size() && IsTrailUnit(text[at]))
        return 0x10000 + ((u - 0xD800) << 10) + (text[at++] - 0xDC00);
    return u;
}

std::string ToUtf8(char32_t c) {
    utf8proc_uint8_t buffer[4];
    const utf8proc_ssize_t length = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), buffer);
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

utf8proc_category_t Category(char32_t c) {
    if (IsSurrogateUnit(c)) return UTF8PROC_CATEGORY_CS;
    return utf8proc_category(static_cast<utf8proc_int32_t>(c));
}

bool IsMark(char32_t c) {
    const utf8proc_category_t g = Category(c);
    return g == UTF8PROC_CATEGORY_MN || g == UTF8PROC_CATEGORY_MC || g == UTF8PROC_CATEGORY_ME;
}

bool IsUnwanted(const std::u16string& element, const UnicodeUtil::MatchDelegate& isAdditionalMatch) {
    if (element.size() > 1) return true;
    const char32_t c = element[0];
    if (IsSurrogateUnit(c)) return true;
    if (IsMark(c)) return true;
    if (c >= 0x2600 && c <= 0x27BF) return true;
    return isAdditionalMatch && isAdditionalMatch(ToUtf8(c));
}

// Whether marks that follow c belong to it. Controls, format characters, unassigned code
// points, surrogates and marks themselves carry none: a mark after them stands alone.
bool TakesMarks(char32_t c) {
    switch (Category(c)) {
        case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_MC:
        case UTF8PROC_CATEGORY_ME:
        case UTF8PROC_CATEGORY_CC:
        case UTF8PROC_CATEGORY_CF:
        case UTF8PROC_CATEGORY_CN:
        case UTF8PROC_CATEGORY_CS: return false;
        default: return true;
    }
}

// Calls visit(element) for each text element in order until it returns false. An element is
// one character (a surrogate pair counts as one) with the combining marks that follow it.
// Deliberately not grapheme clusters: those also join CR LF, a letter with a following joiner
// and Hangul jamo runs, which would make the filter drop line breaks and letters.
template <class Visit>
void ForEachElement(const std::u16string& text, Visit&& visit) {
    const std::size_t n = text.size();
    for (std::size_t start = 0; start < n;) {
        std::size_t end = start;
        const char32_t c = NextCharacter(text, end);
        if (TakesMarks(c)) {
            for (std::size_t next = end; next < n;) {
                if (!IsMark(NextCharacter(text, next))) break;
                end = next;
            }
        }
        if (!visit(text.substr(start, end - start))) return;
        start = end;
    }
}

// Normalisation form C of one character, as UTF-8.
std::string Nfc(char32_t c) {
    const std::string utf8 = ToUtf8(c);
    utf8proc_uint8_t* mapped = nullptr;
    const utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()), static_cast<utf8proc_ssize_t>(utf8.size()),
                     &mapped, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(mapped, &std::free);
    if (length < 0)
        throw std::runtime_error(std::string("UnicodeUtil: NFC failed: ") + utf8proc_errmsg(length));
    return std::string(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
}

}  // namespace

std::string UnicodeUtil::TrimSurrogate(std::string_view text, const MatchDelegate& isAdditionalMatchDelegate) {
    if (text.empty()) return std::string(text);
    std::string kept;
    ForEachElement(DecodeUtf8(text), [&](const std::u16string& element) {
        if (!IsUnwanted(element, isAdditionalMatchDelegate)) kept += Nfc(element[0]);
        return true;
    });
    return kept;
}

bool UnicodeUtil::IsContainSurrogate(std::string_view text, const MatchDelegate& isAdditionalMatchDelegate) {
    if (text.empty()) return false;
    bool found = false;
    ForEachElement(DecodeUtf8(text), [&](const std::u16string& element) {
        found = IsUnwanted(element, isAdditionalMatchDelegate);
        return !found;
    });
    return found;
}

}  // namespace app_system
