/*
 * Adds up the results list per format for the details window. SummariseScan reads each row's size
 * text through SizeTextKilobytes, finds its type in kDetailsOrder and adds to the count and the
 * kilobytes at that position, then formats every position as a row. The position in kDetailsOrder
 * is thus the only link between a total and its category.
 */
#include "mainwindow/core/ScanDetails.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace mainwindow {

const std::array<std::string_view, kDetailsRowCount> kDetailsOrder = {
    "ICO", "CUR", "ANI", "BMP", "JPG", "GIF", "PNG", "TIF", "WMF", "IFF", "PCX", "TGA",
    "EMF", "PPM", "AVI", "MID", "MP3", "WAV", "BIK", "FLC", "SWF", "OGG", "ASF", "XM"};

namespace {

// The number before the blank, with the locale's thousands separators left out.
double ParseNumber(std::string_view text, base::NumberSymbols symbols) {
    std::string plain;
    for (char c : text) {
        // With "," for thousands, "1,234" becomes "1234".
        if (c == symbols.thousands) continue;
        plain += c == symbols.decimal ? '.' : c;
    }
    if (plain.empty()) return 0;
    char* end = nullptr;
    const double value = std::strtod(plain.c_str(), &end);
    // The whole text must be a number: "12x" stops early and gives 0.
    return end == plain.c_str() + plain.size() ? value : 0;
}

}  // namespace

float SizeTextKilobytes(std::string_view size, base::NumberSymbols symbols) {
    const std::size_t blank = size.find(' ');
    if (blank == std::string_view::npos) return 0;
    const double number = ParseNumber(size.substr(0, blank), symbols);
    // Only the first letter of the unit counts, in either case: "766 Bytes" gives 766 / 1024,
    // about 0.75.
    const char unit = blank + 1 < size.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(size[blank + 1]))) : '\0';
    return unit == 'b' ? static_cast<float>(number / 1024.0) : static_cast<float>(number);
}

std::array<DetailsRow, kDetailsRowCount> SummariseScan(const std::vector<DetailsInput>& rows,
                                                       const std::function<std::string(std::string_view)>& category,
                                                       base::NumberSymbols symbols) {
    std::array<std::int32_t, kDetailsRowCount> counts{};
    std::array<float, kDetailsRowCount> kilobytes{};
    for (const DetailsInput& row : rows) {
        const float kb = SizeTextKilobytes(row.size, symbols);
        const auto at = std::find(kDetailsOrder.begin(), kDetailsOrder.end(), row.type);
        // A type that is not in the table, or is written in other letter case, is left out of the
        // totals.
        if (at == kDetailsOrder.end()) continue;
        const auto k = static_cast<std::size_t>(at - kDetailsOrder.begin());
        ++counts[k];
        kilobytes[k] += kb;
    }
    std::array<DetailsRow, kDetailsRowCount> out;
    // Formats without finds get a row too. A total of 1250 KB reads "1.22 MB.".
    for (std::size_t k = 0; k < kDetailsRowCount; ++k) {
        out[k].category = category(kDetailsOrder[k]);
        out[k].files = " " + base::FormatNumber(counts[k], "#,##", symbols);
        out[k].size = base::FormatNumber(kilobytes[k] / 1024.0f, "#,##0.00", symbols) + " MB.";
    }
    return out;
}

}  // namespace mainwindow
