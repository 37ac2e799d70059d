#include "base/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "base/Rounding.h"

namespace base {
namespace {

struct Pattern {
    int minIntegerDigits = 0;
    bool grouping = false;
    int decimals = 0;
};

Pattern ParsePattern(std::string_view pattern) {
    Pattern p;
    const auto point = pattern.find('.');
    const std::string_view integer = pattern.substr(0, point);
    int placeholders = 0;
    int firstZero = -1;
    for (char c : integer) {
        if (c == '#' || c == '0') {
            if (c == '0' && firstZero < 0) firstZero = placeholders;
            ++placeholders;
        } else if (c == ',' && placeholders > 0) {
            p.grouping = true;
        }
    }
    if (firstZero >= 0) p.minIntegerDigits = placeholders - firstZero;
    if (point != std::string_view::npos) {
        for (char c : pattern.substr(point + 1)) {
            if (c == '0' || c == '#') ++p.decimals;
        }
    }
    return p;
}

}  // namespace

std::string FormatNumber(double value, std::string_view pattern, NumberSymbols symbols) {
    const Pattern p = ParsePattern(pattern);
    const double rounded = RoundHalfEvenTo(value, p.decimals);
    const bool negative = rounded < 0;
    char text[400];
    const double magnitude = std::fabs(rounded);
    std::string_view whole;
    if (p.decimals == 0 && magnitude < 9007199254740992.0) {
        // A whole number (rounded to one): its digits without the formatting of a double.
        const auto end = std::to_chars(text, text + sizeof text - 1, static_cast<std::uint64_t>(magnitude)).ptr;
        whole = std::string_view(text, static_cast<std::size_t>(end - text));
    } else {
        std::snprintf(text, sizeof text, "%.*f", p.decimals, magnitude);
        whole = text;
    }
    std::string_view fraction;
    if (const auto dot = whole.find('.'); dot != std::string_view::npos) {
        fraction = whole.substr(dot + 1);
        whole = whole.substr(0, dot);
    }
    whole.remove_prefix(std::min(whole.size(), whole.find_first_not_of('0')));
    // The integer digits, led by zeros up to the pattern's required ones, grouped by threes from
    // the right; then the decimals. Composed in place: at most a sign, the digits of `text` and
    // its separators, and the required zeros.
    const std::size_t zeros =
        static_cast<int>(whole.size()) < p.minIntegerDigits ? p.minIntegerDigits - whole.size() : 0;
    const std::size_t digits = zeros + whole.size();
    std::string out(1 + digits + digits / 3 + 1 + fraction.size(), '\0');
    char* o = out.data();
    if (negative) *o++ = '-';
    for (std::size_t i = 0; i < digits; ++i) {
        if (p.grouping && i > 0 && (digits - i) % 3 == 0) *o++ = symbols.thousands;
        *o++ = i < zeros ? '0' : whole[i - zeros];
    }
    if (p.decimals > 0) {
        *o++ = symbols.decimal;
        o = std::copy(fraction.begin(), fraction.end(), o);
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

}  // namespace base
