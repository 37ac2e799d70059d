#include "scan/FindRows.h"

#include <cmath>
#include <utility>

#include "base/NumberFormat.h"
#include "base/Text.h"
#include "scan/FileSystem.h"
#include "scan/ScanLosses.h"
#include "scan/Store.h"

namespace scan {
namespace {

void UpdateTotals(ScanState& s) {
    s.host.SetLabel(PanelLabel::FilesFound,
                    base::FormatNumber(s.host.ResultRowCount(), "#,##") + " " + s.texts.filesFound);
    s.host.SetLabel(PanelLabel::Megabytes, "[ " + MegabytesText(s.ExtractedBytes) + " MB ]");
}

void ShowFormatCount(ScanState& s, Format f) {
    const FormatInfo& info = Info(f);
    std::string caption(info.sideBarLabel);
    caption += '\t';
    caption += base::FormatNumber(s.store.Counter(f), "##,##0");
    s.host.SetSideBarCaption(info.sideBarGroup, info.sideBarItem, caption);
}

void AddRow(ScanState& s, const std::string& sourceName, const std::string& sourcePath, std::string_view format,
            std::int64_t size, std::string findName, const std::string& findPath) {
    ResultRow row;
    row.file = base::LowerCase(sourceName);
    row.type = format;
    row.size = SizeText(size);
    row.findName = std::move(findName);
    row.containsFile = sourcePath;
    row.findPath = findPath;
    s.host.AddResultRow(row);
}

// The last part of a path, after its last separator.
std::string_view NameOfPath(std::string_view path) {
    std::size_t start = path.size();
    while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\') --start;
    return path.substr(start);
}

}  // namespace

bool KeepWrittenFind(ScanState& s, Format f, std::int32_t number, std::int64_t length, const std::string& path,
                     const std::string& sourceName, const std::string& sourcePath) noexcept {
    try {
        AddRow(s, sourceName, sourcePath, Info(f).code, length, base::LowerCase(NameOfPath(path)), path);
    } catch (...) {
        fs::DeleteFile(path);
        NotSavedForLackOfMemory(s);
        return false;
    }
    s.store.KeepFind(f, number);
    s.ExtractedBytes += static_cast<double>(length);
    try {
        ShowFormatCount(s, f);
        UpdateTotals(s);
    } catch (...) {
        // shown with the next find
    }
    return true;
}

std::string SizeText(std::int64_t bytes) {
    if (bytes < 1000) return std::to_string(bytes) + " Bytes";
    return base::FormatNumber(static_cast<double>(bytes) / 1024.0, "##,##0") + " KB";
}

std::string MegabytesText(double bytes) {
    // Whole bytes below 8 GiB: the hundredths of a mebibyte and the rest, in 2^-20 of one,
    // rounded on whole numbers. There the pattern's rounding (on a decimal text of 12 places,
    // halves within 1e-9 taken as halves) gives the same: a rest is 0, a half or 2^-20 and more
    // away from one.
    constexpr double kMostExact = 8589934592.0;
    if (!(bytes >= 0 && bytes < kMostExact) || bytes != std::floor(bytes)) {
        return base::FormatNumber(bytes / 1048576.0, "#,##0.00");
    }
    const std::uint64_t scaled = static_cast<std::uint64_t>(bytes) * 100;
    std::uint64_t hundredths = scaled >> 20;
    const std::uint64_t rest = scaled & 0xFFFFF;
    if (rest > 0x80000 || (rest == 0x80000 && hundredths % 2 == 1)) ++hundredths;
    std::string text = base::FormatNumber(static_cast<double>(hundredths / 100), "#,##0");
    text += '.';
    text += static_cast<char>('0' + hundredths % 100 / 10);
    text += static_cast<char>('0' + hundredths % 10);
    return text;
}

void AddFindToResultList(ScanState& s, const std::string& sourceName, const std::string& format,
                         std::int64_t size, const std::string& findName, const std::string& findPath) {
    AddRow(s, sourceName, s.SourceFilePath, format, size, findName, findPath);
}

void UpdateFormatCountOnSideBar(ScanState& s, std::string_view extension) {
    if (const auto f = FormatFromCode(extension)) ShowFormatCount(s, *f);
}

}  // namespace scan
