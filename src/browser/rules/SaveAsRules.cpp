/*
 * Turns the names, sizes and options of a save into values: a target path, a file pattern, a
 * checked side length, a colour count. The functions keep no state and touch no disk.
 * PreselectedSizeOption and WidthOfSizeOption map the same four sizes in opposite directions, so
 * an index changed in one must change in the other.
 */
#include "browser/rules/SaveAsRules.h"

#include <charconv>

#include "base/Text.h"

namespace browser {

std::string SaveAsTarget(std::string_view folder, std::string_view typedName, SaveAsType type) {
    std::string target(folder);
    if (target.empty() || target.back() != '\\') {
        target += '\\';
    }
    target += typedName;
    const std::string_view wanted = type == SaveAsType::Icon ? ".ico" : ".bmp";
    // Only an ending of the chosen type counts: as an icon "a.Ico" stays as typed, while "a.bmp"
    // becomes "a.bmp.ICO".
    const std::string ending =
        base::LowerCase(target.size() >= 4 ? std::string_view(target).substr(target.size() - 4)
                                           : std::string_view(target));
    if (ending != wanted) {
        target += type == SaveAsType::Icon ? ".ICO" : ".BMP";
    }
    return target;
}

std::string SaveAsPattern(SaveAsType type) { return type == SaveAsType::Icon ? "*.ico" : "*.bmp"; }

int PreselectedSizeOption(int w, int h) {
    if (w != h) {
        return kCustomSizeOption;
    }
    switch (w) {
        case 16:
            return 0;
        case 24:
            return 1;
        case 32:
            return 2;
        case 48:
            return 7;
        default:
            return kCustomSizeOption;
    }
}

std::optional<int> ParseCustomSide(std::string_view text, int minSide, int maxSide) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so the whole text must have been
    // used: "32x" is refused, as is a number too large for int.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value < minSide ||
        value > maxSide) {
        return std::nullopt;
    }
    return value;
}

// Colour and size options share one numbering: 3 to 6 are colours, while 0, 1, 2, 7 and 8 are
// sizes.
int ColoursOfOption(int optionIndex) {
    switch (optionIndex) {
        case 5:
            return 2;
        case 4:
            return 16;
        case 3:
            return 256;
        case 6:
            return 24;
        default:
            return 0;
    }
}

int WidthOfSizeOption(int optionIndex) {
    switch (optionIndex) {
        case 0:
            return 16;
        case 1:
            return 24;
        case 2:
            return 32;
        case 7:
            return 48;
        default:
            return 0;
    }
}

}  // namespace browser
