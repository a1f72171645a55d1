#pragma once
// What the browser build's standard library (libc++ 13, emscripten 3.1.6) does not have yet and
// the shared code uses: the coroutine header's names outside std::experimental, and the
// floating-point overloads of std::to_chars and std::from_chars. The browser build includes
// this header before every source (-include); with any other standard library it only
// declares the bridge's functions (in engine::library_gaps), which its tests compare with the
// standard library's own.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>
#include <version>

namespace engine::library_gaps {

using std::errc;
using std::from_chars_result;
using std::numeric_limits;
using std::to_chars_result;

template <class F>
F ReadFloating(const char* text, char** end) {
    if constexpr (std::is_same_v<F, float>) {
        return std::strtof(text, end);
    } else {
        return std::strtod(text, end);
    }
}

// std::from_chars for the general format, on the C library's reader (the browser's C library
// has only the "C" locale): no leading blanks, no '+', no hexadecimal prefix, as the standard
// asks; a value out of range leaves `value` as it was.
template <class F>
from_chars_result FromChars(const char* first, const char* last, F& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' || *p == 'I' ||
                       *p == 'n' || *p == 'N'))
        return {first, errc::invalid_argument};
    // "0x1p3" reads as the 0 before its x, as the general format has no hexadecimal form.
    if (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) last = p + 1;
    const std::string copy(first, last);
    char* end = nullptr;
    errno = 0;
    const F read = ReadFloating<F>(copy.c_str(), &end);
    if (end == copy.c_str()) return {first, errc::invalid_argument};
    const char* ptr = first + (end - copy.c_str());
    if (errno == ERANGE && (std::isinf(read) || read == 0)) return {ptr, errc::result_out_of_range};
    value = read;
    return {ptr, errc{}};
}

// The shortest text that reads back as `value`: the fewest significant digits that round-trip,
// written fixed or scientific, whichever is shorter (fixed on a tie), as std::to_chars does;
// only scientific with `scientificOnly`.
template <class F>
to_chars_result ToChars(char* first, char* last, F value, bool scientificOnly) {
    char text[64];
    int length = 0;
    if (std::isnan(value)) {
        length = std::snprintf(text, sizeof text, "%s", std::signbit(value) ? "-nan" : "nan");
    } else if (std::isinf(value)) {
        length = std::snprintf(text, sizeof text, "%s", value < 0 ? "-inf" : "inf");
    } else {
        char scientific[64];
        int digits = 1;
        for (; digits < numeric_limits<F>::max_digits10; ++digits) {
            std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
            if (ReadFloating<F>(scientific, nullptr) == value) break;
        }
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
        // "1.5e+00" as the C library writes it; std::to_chars keeps two exponent digits too.
        const char* e = std::strchr(scientific, 'e');
        const int exponent = std::atoi(e + 1);
        length = static_cast<int>(std::strlen(scientific));
        std::memcpy(text, scientific, static_cast<std::size_t>(length) + 1);
        if (!scientificOnly) {
            // The same digits written fixed, with a point or leading zeros.
            std::string digitsText;
            for (const char* c = scientific; c != e; ++c)
                if (std::isdigit(static_cast<unsigned char>(*c))) digitsText += *c;
            std::string fixed = std::signbit(value) ? "-" : "";
            const int count = static_cast<int>(digitsText.size());
            if (exponent >= count - 1) {
                // A whole number is written with all its digits, exactly as it is held.
                char whole[400];
                std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
                fixed = whole;
            } else if (exponent < 0) {
                fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digitsText;
            } else {
                fixed += digitsText.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                         digitsText.substr(static_cast<std::size_t>(exponent + 1));
            }
            const int fixedLength = static_cast<int>(fixed.size());
            if (fixedLength <= length && fixedLength < static_cast<int>(sizeof text)) {
                std::memcpy(text, fixed.c_str(), fixed.size() + 1);
                length = fixedLength;
            }
        }
    }
    if (length < 0 || last - first < length) return {last, errc::value_too_large};
    std::memcpy(first, text, static_cast<std::size_t>(length));
    return {first + length, errc{}};
}

}  // namespace engine::library_gaps

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

#include <experimental/coroutine>

namespace std {

// The coroutine support is complete, only under its experimental name.
using experimental::coroutine_handle;
using experimental::coroutine_traits;
using experimental::noop_coroutine;
using experimental::noop_coroutine_handle;
using experimental::suspend_always;
using experimental::suspend_never;

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return engine::library_gaps::FromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return engine::library_gaps::FromChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return engine::library_gaps::ToChars(first, last, value, false);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return engine::library_gaps::ToChars(first, last, value, false);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
    return engine::library_gaps::ToChars(first, last, value, format == chars_format::scientific);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    return engine::library_gaps::ToChars(first, last, value, format == chars_format::scientific);
}

}  // namespace std

#endif
