#pragma once
// Arithmetic on sizes and offsets that reports overflow instead of wrapping.

#include <limits>
#include <optional>
#include <type_traits>

namespace base {

template <class T>
constexpr std::optional<T> CheckedAdd(T a, T b) {
    static_assert(std::is_unsigned_v<T>);
    if (a > std::numeric_limits<T>::max() - b) return std::nullopt;
    return static_cast<T>(a + b);
}

template <class T>
constexpr std::optional<T> CheckedMul(T a, T b) {
    static_assert(std::is_unsigned_v<T>);
    if (a != 0 && b > std::numeric_limits<T>::max() / a) return std::nullopt;
    return static_cast<T>(a * b);
}

// True when [offset, offset + length) lies inside a range of `size` bytes; cannot wrap.
template <class T>
constexpr bool RangeFits(T offset, T length, T size) {
    return offset <= size && length <= size - offset;
}

}  // namespace base
