/*
 * Splits a find's path into the parts a rename keeps, the number prefix and the format code, and
 * the editable text between them. OfferedRenameText takes that text out, RenamedFileName puts
 * another back between the same parts, and MaxRenameTextLength measures the room they leave, which
 * fits the limit IsValidRenameText takes. RenamedFileName checks nothing itself, so the text has
 * to be validated first.
 */
#include "browser/rules/RenameRules.h"

#include <algorithm>

#include "base/Text.h"
#include "browser/rules/FindRules.h"

namespace browser {
namespace {

constexpr std::size_t kMaxFileName = 255;
constexpr std::size_t kMaxPathChars = 259;  // MAX_PATH less its NUL

// The point and format code at the end of the file name, as they stand.
std::size_t SuffixLength(std::string_view findPath) { return FindFormatCode(findPath).size() + 1; }

}  // namespace

std::string OfferedRenameText(std::string_view findPath) {
    const std::string name = FindFileName(findPath);
    const std::string prefix = FindNumberPrefix(findPath);
    std::string rest = name.substr(prefix.size());
    const std::string suffix = "." + FindFormatCode(findPath);
    // The length is tested first because the sizes are unsigned and the subtraction would wrap on
    // a shorter rest.
    if (rest.size() >= suffix.size() &&
        base::LowerCase(rest.substr(rest.size() - suffix.size())) == base::LowerCase(suffix)) {
        rest.erase(rest.size() - suffix.size());
    }
    return rest;
}

std::string RenamedFileName(std::string_view findPath, std::string_view newText) {
    return FindNumberPrefix(findPath) + std::string(newText) + "." + FindFormatCode(findPath);
}

bool IsValidRenameText(std::string_view text, std::size_t maxLength) {
    if (text.size() > maxLength) {
        return false;
    }
    return std::none_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, a byte above 127 would be negative and pass for a control
        // character without this cast.
        const auto u = static_cast<unsigned char>(c);
        return u < 32 || std::string_view("\\/:<>\"|?*").find(c) != std::string_view::npos;
    });
}

std::size_t MaxRenameTextLength(std::string_view findPath) {
    const std::size_t fixedName = FindNumberPrefix(findPath).size() + SuffixLength(findPath);
    const std::size_t fixedPath = FindFolder(findPath).size() + fixedName;
    // A fixed part that fills the limit must give 0, not a wrapped huge number. With "12_" and
    // ".GIF" fixed, 255 - 7 leaves 248.
    const std::size_t byName = kMaxFileName > fixedName ? kMaxFileName - fixedName : 0;
    const std::size_t byPath = kMaxPathChars > fixedPath ? kMaxPathChars - fixedPath : 0;
    return std::min(byName, byPath);
}

}  // namespace browser
