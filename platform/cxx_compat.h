#pragma once
// The few C++20 library parts the game uses that an older standard library (the web edition's
// libc++ 13) does not have yet: <coroutine>, std::bit_cast, from_chars and to_chars of floating
// point numbers and std::ranges::sort. With a library that has them this header only includes
// the standard headers, so the desktop build stays plain C++20.
#include <bit>
#include <charconv>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define ZORANO_OLD_LIBCXX 1
#endif

#ifndef ZORANO_OLD_LIBCXX
#include <algorithm>
#include <coroutine>
#else
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <experimental/coroutine>
#include <functional>
#include <iterator>
#include <system_error>
#include <type_traits>

// The compiler finds std::experimental::coroutine_traits and its handle type; these names make
// the standard spelling refer to the same types.
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;

template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

namespace zorano_compat {
// strtod on a bounded copy, with from_chars' rules on top: no leading space or "+", no hex
// prefix (only its "0" is read), and a value out of range leaves the target untouched.
template <class T>
from_chars_result parseFloat(const char* first, const char* last, T& value) {
    if (first == last || *first == '+' || *first == ' ' || (*first >= '\t' && *first <= '\r'))
        return {first, errc::invalid_argument};
    char buffer[128];
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(last - first), 127);
    std::memcpy(buffer, first, n);
    buffer[n] = '\0';
    const std::size_t sign = buffer[0] == '-' ? 1 : 0;
    if (buffer[sign] == '0' && (buffer[sign + 1] == 'x' || buffer[sign + 1] == 'X'))
        buffer[sign + 1] = '\0';
    if (buffer[sign] == '-' || buffer[sign] == '+' || buffer[sign] == ' ')
        return {first, errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    const long double parsed = std::strtold(buffer, &end);
    if (end == buffer) return {first, errc::invalid_argument};
    const char* stop = first + (end - buffer);
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = static_cast<T>(parsed);
    return {stop, errc{}};
}

template <class T>
to_chars_result printFloat(char* first, char* last, T value, const char* format, int precision) {
    char buffer[512];
    const int n =
        std::snprintf(buffer, sizeof buffer, format, precision, static_cast<long double>(value));
    if (n < 0 || n >= static_cast<int>(sizeof buffer) || n > last - first)
        return {last, errc::value_too_large};
    std::memcpy(first, buffer, static_cast<std::size_t>(n));
    return {first + n, errc{}};
}

inline const char* formatOf(chars_format fmt) {
    if (fmt == chars_format::fixed) return "%.*Lf";
    if (fmt == chars_format::scientific) return "%.*Le";
    return "%.*Lg";
}
}  // namespace zorano_compat

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return zorano_compat::parseFloat(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return zorano_compat::parseFloat(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt,
                                int precision) {
    return zorano_compat::printFloat(first, last, value, zorano_compat::formatOf(fmt), precision);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt,
                                int precision) {
    return zorano_compat::printFloat(first, last, value, zorano_compat::formatOf(fmt), precision);
}
// The shortest form that reads back to the same value.
inline to_chars_result to_chars(char* first, char* last, double value) {
    for (int precision = 1; precision <= 17; ++precision) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value || precision == 17)
            return zorano_compat::printFloat(first, last, value, "%.*Lg", precision);
    }
    return {last, errc::value_too_large};
}

namespace ranges {
struct SortFunction {
    struct Same {
        template <class T>
        constexpr T&& operator()(T&& t) const noexcept {
            return static_cast<T&&>(t);
        }
    };
    template <class Range, class Compare = std::less<>, class Projection = Same>
    auto operator()(Range&& range, Compare compare = {}, Projection projection = {}) const {
        std::sort(std::begin(range), std::end(range), [&](const auto& a, const auto& b) {
            return std::invoke(compare, std::invoke(projection, a), std::invoke(projection, b));
        });
        return std::end(range);
    }
};
inline constexpr SortFunction sort{};
}  // namespace ranges
}  // namespace std
#endif
