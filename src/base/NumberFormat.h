#pragma once
// Number patterns of the kind the program prints: "##,##0", "#,##0.00", "#,##", "###0,##".

#include <string>
#include <string_view>

namespace base {

struct NumberSymbols {
    char thousands = ',';
    char decimal = '.';
};

// Formats `value` by a digit pattern: '#' is an optional digit, '0' a required one, a ','
// among the integer placeholders turns on thousands separators and a '.' starts the decimals.
// Values are rounded to the pattern's decimals, halves to even. A pattern without required
// digits prints nothing for 0 ("#,##" gives ""); "###0,##" prints at least three digits.
std::string FormatNumber(double value, std::string_view pattern, NumberSymbols symbols = {});

}  // namespace base
