/*
 * Byte-wise string helpers that return new strings; a path without a separator comes back whole,
 * one ending in a separator gives an empty name.
 */
#include "base/Text.h"

namespace base {

std::string LowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string FileNameOfPath(std::string_view path) {
    const std::size_t cut = path.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

}  // namespace base
