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

// The codes by a hash of their numbers: a table of 64 places, one code at most in each.
constexpr std::size_t kPlaces = 64;
constexpr std::size_t PlaceOf(std::uint32_t key, std::uint32_t multiplier) {
    return static_cast<std::uint32_t>(key * multiplier) >> 26;
}

// The first multiplier (odd, from the golden ratio's) that puts no two codes in one place.
constexpr std::uint32_t kMultiplier = [] {
    for (std::uint32_t m = 0x9E3779B1u;; m += 2) {
        std::array<bool, kPlaces> taken{};
        bool apart = true;
        for (std::uint32_t key : kPackedCodes) {
            const std::size_t place = PlaceOf(key, m);
            apart = apart && !taken[place];
            taken[place] = true;
        }
        if (apart) return m;
    }
}();

// Index in kFormats of the code in each place, -1 for none.
constexpr std::array<std::int8_t, kPlaces> kCodeAt = [] {
    std::array<std::int8_t, kPlaces> at{};
    at.fill(-1);
    for (std::size_t k = 0; k < kFormatCount; ++k) at[PlaceOf(kPackedCodes[k], kMultiplier)] = static_cast<std::int8_t>(k);
    return at;
}();

// A code met other than as the detectors name their finds: case does not matter. Kept out of
// FormatFromCode, whose every call would otherwise pay for this loop's registers.
[[gnu::noinline]] std::optional<Format> FormatFromOtherCode(std::string_view code) {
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

}  // namespace

std::optional<Format> FormatFromCode(std::string_view code) {
    if (!code.empty() && code.front() == '.') code.remove_prefix(1);
    // The detectors name their finds by the codes themselves: those are met first, as numbers.
    if (code.size() <= 3) {
        std::uint32_t key = static_cast<std::uint32_t>(code.size()) << 24;  // Packed(code), unrolled
        switch (code.size()) {
            case 3: key |= std::uint32_t{static_cast<unsigned char>(code[2])} << 16; [[fallthrough]];
            case 2: key |= std::uint32_t{static_cast<unsigned char>(code[1])} << 8; [[fallthrough]];
            case 1: key |= std::uint32_t{static_cast<unsigned char>(code[0])}; break;
            default: break;
        }
        const int k = kCodeAt[PlaceOf(key, kMultiplier)];
        if (k >= 0 && kPackedCodes[static_cast<std::size_t>(k)] == key) return kFormats[static_cast<std::size_t>(k)].format;
    }
    return FormatFromOtherCode(code);
}

}  // namespace scan
