#pragma once
// Byte-exact searches in views, with 1-based results as the detectors count (0 = not found).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/ByteReader.h"

namespace scan {

// Bytes of a text or of a byte pattern written with escapes, as a view.
inline base::ByteView AsBytes(std::string_view text) {
    return base::ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The first `byte` in [from, end), or nullptr. The C runtime's memchr where it is fast; a
// word-at-a-time search on Win32, whose runtime searches byte by byte.
const std::uint8_t* FindByte(const std::uint8_t* from, const std::uint8_t* end, std::uint8_t byte);

// 1-based position of `needle` in `hay` at or after the 1-based `start`; 0 when absent.
// An empty needle is found at `start` when `start` lies within `hay` (or just after it).
std::size_t InStr(base::ByteView hay, base::ByteView needle, std::size_t start = 1);
inline std::size_t InStr(base::ByteView hay, std::string_view needle, std::size_t start = 1) {
    return InStr(hay, AsBytes(needle), start);
}

// The same, with ASCII letters compared without regard to case.
std::size_t InStrNoCase(base::ByteView hay, std::string_view needle, std::size_t start = 1);

// True when `hay` holds `needle` at the 1-based position `at`. Byte by byte, in place: the
// needles are a few bytes, for which a call costs more.
inline bool BytesAt(base::ByteView hay, std::size_t at, std::string_view needle) {
    if (at == 0 || at - 1 > hay.size() || needle.size() > hay.size() - (at - 1)) return false;
    const std::uint8_t* p = hay.data() + (at - 1);
    for (std::size_t k = 0; k < needle.size(); ++k) {
        if (p[k] != static_cast<std::uint8_t>(needle[k])) return false;
    }
    return true;
}

}  // namespace scan
