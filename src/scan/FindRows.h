#pragma once
// A find written to the store and kept: its row in the results list, its format's counter on the
// side bar and the scan's totals. Both ways of writing a find (at once by Extract, behind the
// scan by FindsWrittenBehind) keep it here, once its file is in place under its final number.

#include <cstdint>
#include <string>
#include <string_view>

#include "scan/Formats.h"
#include "scan/ScanState.h"

namespace scan {

// The find written at `path` under `number` is kept: listed, counted and totalled. One that
// cannot be listed (no memory) is deleted and told as not saved: false, and its number is the
// caller's to give back.
bool KeepWrittenFind(ScanState& s, Format f, std::int32_t number, std::int64_t length, const std::string& path,
                     const std::string& sourceName, const std::string& sourcePath) noexcept;

// "999 Bytes" below 1000, else kilobytes "##,##0" & " KB" (1000 gives "1 KB").
std::string SizeText(std::int64_t bytes);

// The megabytes of the totals label: `bytes` / 1 MiB by the pattern "#,##0.00", the text
// base::FormatNumber gives.
std::string MegabytesText(double bytes);

// A whole count as base::FormatNumber gives it by "#,##0" (or "##,##0"), digits grouped by
// threes; by "#,##" when not `zeroShown`: nothing for 0.
std::string CountText(std::int64_t count, bool zeroShown);
// The same appended to `out`.
void AppendCountText(std::string& out, std::int64_t count, bool zeroShown);

// Appends one results row.
void AddFindToResultList(ScanState& s, const std::string& sourceName, const std::string& format,
                         std::int64_t size, const std::string& findName, const std::string& findPath);

// Shows the format's counter on its side-bar item: label, tab, count "##,##0".
void UpdateFormatCountOnSideBar(ScanState& s, std::string_view extension);

}  // namespace scan
