#include "scan/Search.h"

#include <cctype>
#include <cstring>

namespace scan {

std::size_t InStr(base::ByteView hay, base::ByteView needle, std::size_t start) {
    if (start == 0) start = 1;
    if (start > hay.size() + 1) return 0;
    if (needle.empty()) return start;
    const std::uint8_t* base = hay.data();
    const std::uint8_t* p = base + (start - 1);
    const std::uint8_t* const end = base + hay.size();
    const std::uint8_t first = needle[0];
    const std::size_t rest = needle.size() - 1;
    while (static_cast<std::size_t>(end - p) >= needle.size()) {
        const void* hit = std::memchr(p, first, static_cast<std::size_t>(end - p) - rest);
        if (!hit) return 0;
        p = static_cast<const std::uint8_t*>(hit);
        if (rest == 0 || std::memcmp(p + 1, needle.data() + 1, rest) == 0) {
            return static_cast<std::size_t>(p - base) + 1;
        }
        ++p;
    }
    return 0;
}

std::size_t InStrNoCase(base::ByteView hay, std::string_view needle, std::size_t start) {
    if (start == 0) start = 1;
    if (start > hay.size() + 1) return 0;
    if (needle.empty()) return start;
    if (needle.size() > hay.size()) return 0;
    for (std::size_t i = start - 1; i + needle.size() <= hay.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() &&
               std::tolower(hay[i + k]) == std::tolower(static_cast<unsigned char>(needle[k]))) {
            ++k;
        }
        if (k == needle.size()) return i + 1;
    }
    return 0;
}

bool BytesAt(base::ByteView hay, std::size_t at, std::string_view needle) {
    if (at == 0 || at - 1 > hay.size() || needle.size() > hay.size() - (at - 1)) return false;
    return std::memcmp(hay.data() + (at - 1), needle.data(), needle.size()) == 0;
}

}  // namespace scan
