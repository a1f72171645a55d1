#include "game/framework/UnicodeUtil.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <memory>
#include <stdexcept>

namespace app_system {
namespace {

// ICU's data ships with the library; a failure here means a broken installation.
[[noreturn]] void Fail(const char* what, UErrorCode status) {
    throw std::runtime_error(std::string("UnicodeUtil: ") + what + ": " + u_errorName(status));
}

// UTF-8 to UTF-16 that keeps what it cannot read: an encoded surrogate half becomes that half,
// any other ill-formed byte a lone low surrogate, so the filter sees and drops it.
icu::UnicodeString DecodeUtf8(std::string_view text) {
    icu::UnicodeString out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        if (bytes[i] == 0xED && i + 2 < n && (bytes[i + 1] & 0xE0) == 0xA0 && (bytes[i + 2] & 0xC0) == 0x80) {
            out.append(static_cast<char16_t>(0xD000 | ((bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F)));
            i += 3;
            continue;
        }
        int32_t next = static_cast<int32_t>(i);
        UChar32 c = 0;
        U8_NEXT(bytes, next, static_cast<int32_t>(n), c);
        if (c < 0) {
            out.append(static_cast<char16_t>(0xDC00 | bytes[i]));
            i += 1;
        } else {
            out.append(c);
            i = static_cast<std::size_t>(next);
        }
    }
    return out;
}

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool IsMark(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

bool IsUnwanted(const icu::UnicodeString& element, const UnicodeUtil::MatchDelegate& isAdditionalMatch) {
    if (element.length() > 1) return true;
    const UChar32 c = element.charAt(0);
    if (U16_IS_SURROGATE(c)) return true;
    if (IsMark(c)) return true;
    if (c >= 0x2600 && c <= 0x27BF) return true;
    return isAdditionalMatch && isAdditionalMatch(ToUtf8(element));
}

// Whether marks that follow c belong to it. Controls, format characters, unassigned code
// points, surrogates and marks themselves carry none: a mark after them stands alone.
bool TakesMarks(UChar32 c) {
    const uint32_t mask = U_GET_GC_MASK(c);
    return (mask & (U_GC_M_MASK | U_GC_CC_MASK | U_GC_CF_MASK | U_GC_CN_MASK | U_GC_CS_MASK)) == 0;
}

// Calls visit(element) for each text element in order until it returns false. An element is
// one character (a surrogate pair counts as one) with the combining marks that follow it.
// Deliberately not ICU's grapheme clusters: those also join CR LF, a letter with a following
// joiner and Hangul jamo runs, which would make the filter drop line breaks and letters.
template <class Visit>
void ForEachElement(const icu::UnicodeString& text, Visit&& visit) {
    const int32_t n = text.length();
    for (int32_t start = 0; start < n;) {
        int32_t end = start;
        UChar32 c = 0;
        U16_NEXT(text.getBuffer(), end, n, c);
        if (TakesMarks(c)) {
            for (int32_t next = end; next < n;) {
                UChar32 m = 0;
                U16_NEXT(text.getBuffer(), next, n, m);
                if (!IsMark(m)) break;
                end = next;
            }
        }
        if (!visit(icu::UnicodeString(text, start, end - start))) return;
        start = end;
    }
}

const icu::Normalizer2& Nfc() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !nfc) Fail("no NFC data", status);
    return *nfc;
}

}  // namespace

std::string UnicodeUtil::TrimSurrogate(std::string_view text, const MatchDelegate& isAdditionalMatchDelegate) {
    if (text.empty()) return std::string(text);
    const icu::Normalizer2& nfc = Nfc();
    icu::UnicodeString kept;
    ForEachElement(DecodeUtf8(text), [&](const icu::UnicodeString& element) {
        if (!IsUnwanted(element, isAdditionalMatchDelegate)) {
            UErrorCode status = U_ZERO_ERROR;
            kept.append(nfc.normalize(element, status));
            if (U_FAILURE(status)) Fail("NFC failed", status);
        }
        return true;
    });
    return ToUtf8(kept);
}

bool UnicodeUtil::IsContainSurrogate(std::string_view text, const MatchDelegate& isAdditionalMatchDelegate) {
    if (text.empty()) return false;
    bool found = false;
    ForEachElement(DecodeUtf8(text), [&](const icu::UnicodeString& element) {
        found = IsUnwanted(element, isAdditionalMatchDelegate);
        return !found;
    });
    return found;
}

}  // namespace app_system
