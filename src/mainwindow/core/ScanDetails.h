#pragma once
// The scan details summary: the results list's Type and Size texts summed per format into the
// 24 rows of the details window, in the side bar's order.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/NumberFormat.h"

namespace mainwindow {

// One results row as the summary reads it.
struct DetailsInput {
    std::string type;  // format code, "ICO"
    std::string size;  // "766 Bytes", "1,234 KB"
};

struct DetailsRow {
    std::string category;  // "ICO - Windows Icon"
    std::string files;     // " " and the count "#,##": " 7", " 1,000", " " for none
    std::string size;      // "1.22 MB."
};

constexpr std::size_t kDetailsRowCount = 24;

// The 24 format codes in the side bar's order (group 0, then group 1): the rows' order.
extern const std::array<std::string_view, kDetailsRowCount> kDetailsOrder;

// Kilobytes of one Size text: "<number> Bytes" is divided by 1024, any other unit is taken as
// kilobytes. The number is read with the locale's symbols; unreadable text gives 0.
float SizeTextKilobytes(std::string_view size, base::NumberSymbols symbols = {});

// `category(code)` gives the row's category text (tag, " - ", description).
std::array<DetailsRow, kDetailsRowCount> SummariseScan(const std::vector<DetailsInput>& rows,
                                                       const std::function<std::string(std::string_view)>& category,
                                                       base::NumberSymbols symbols = {});

}  // namespace mainwindow
