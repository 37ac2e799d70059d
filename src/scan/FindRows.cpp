#include "scan/FindRows.h"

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
    s.host.SetLabel(PanelLabel::Megabytes,
                    "[ " + base::FormatNumber(s.ExtractedBytes / 1048576.0, "#,##0.00") + " MB ]");
}

void AddRow(ScanState& s, const std::string& sourceName, const std::string& sourcePath, const std::string& format,
            std::int64_t size, const std::string& findName, const std::string& findPath) {
    ResultRow row;
    row.file = base::LowerCase(sourceName);
    row.type = format;
    row.size = SizeText(size);
    row.findName = findName;
    row.containsFile = sourcePath;
    row.findPath = findPath;
    s.host.AddResultRow(row);
}

}  // namespace

bool KeepWrittenFind(ScanState& s, Format f, std::int32_t number, std::int64_t length, const std::string& path,
                     const std::string& sourceName, const std::string& sourcePath) noexcept {
    try {
        AddRow(s, sourceName, sourcePath, std::string(Info(f).code), length,
               base::LowerCase(base::FileNameOfPath(path)), path);
    } catch (...) {
        fs::DeleteFile(path);
        NotSavedForLackOfMemory(s);
        return false;
    }
    s.store.KeepFind(f, number);
    s.ExtractedBytes += static_cast<double>(length);
    try {
        UpdateFormatCountOnSideBar(s, Info(f).code);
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

void AddFindToResultList(ScanState& s, const std::string& sourceName, const std::string& format,
                         std::int64_t size, const std::string& findName, const std::string& findPath) {
    AddRow(s, sourceName, s.SourceFilePath, format, size, findName, findPath);
}

void UpdateFormatCountOnSideBar(ScanState& s, std::string_view extension) {
    const auto f = FormatFromCode(extension);
    if (!f) return;
    const FormatInfo& info = Info(*f);
    s.host.SetSideBarCaption(info.sideBarGroup, info.sideBarItem,
                             std::string(info.sideBarLabel) + "\t" +
                                 base::FormatNumber(s.store.Counter(*f), "##,##0"));
}

}  // namespace scan
