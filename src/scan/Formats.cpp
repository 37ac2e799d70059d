#include "scan/Formats.h"

#include <cctype>

namespace scan {

std::optional<Format> FormatFromCode(std::string_view code) {
    if (!code.empty() && code.front() == '.') code.remove_prefix(1);
    for (const FormatInfo& info : kFormats) {
        if (info.code.size() != code.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < code.size() && same; ++i) {
            same = std::toupper(static_cast<unsigned char>(code[i])) == info.code[i];
        }
        if (same) return info.format;
    }
    return std::nullopt;
}

}  // namespace scan
