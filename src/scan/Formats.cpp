#include "scan/Formats.h"

#include <cctype>
#include <cstdint>

namespace scan {

namespace {

// Up to three characters in one number, their count in the top byte.
constexpr std::uint32_t Packed(std::string_view code) {
    std::uint32_t key = static_cast<std::uint32_t>(code.size()) << 24;
    for (std::size_t i = 0; i < code.size(); ++i) key |= std::uint32_t{static_cast<unsigned char>(code[i])} << (8 * i);
    return key;
}

constexpr std::array<std::uint32_t, kFormatCount> kPackedCodes = [] {
    std::array<std::uint32_t, kFormatCount> keys{};
    for (std::size_t k = 0; k < kFormatCount; ++k) keys[k] = Packed(kFormats[k].code);
    return keys;
}();

}  // namespace

std::optional<Format> FormatFromCode(std::string_view code) {
    if (!code.empty() && code.front() == '.') code.remove_prefix(1);
    // The detectors name their finds by the codes themselves: those are met first, as numbers.
    if (code.size() <= 3) {
        const std::uint32_t key = Packed(code);
        for (std::size_t k = 0; k < kFormatCount; ++k) {
            if (kPackedCodes[k] == key) return kFormats[k].format;
        }
    }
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
