#include "scan/ScanStop.h"

#include <vector>

#include "base/NumberFormat.h"

namespace scan {
namespace {

std::string Counted(std::int64_t n, const char* one, const char* many) {
    return base::FormatNumber(static_cast<double>(n), "#,##0") + " " + (n == 1 ? one : many);
}

}  // namespace

void StopScan(ScanState& s, const std::string& reason, const std::string& unfinishedFile) {
    s.ScanIdle = true;
    if (!s.StopReason.empty()) return;
    s.StopReason = reason;
    s.StoppedInFile = unfinishedFile;
}

void NoteNotScanned(ScanState& s, std::int64_t files, std::int64_t folders) {
    if (!StoppedEarly(s)) return;
    s.FilesNotScanned += files;
    s.FoldersNotScanned += folders;
}

bool StoppedEarly(const ScanState& s) { return !s.StopReason.empty(); }

const std::string& EndOfScanText(const ScanState& s) {
    return StoppedEarly(s) ? s.texts.scanStopped : s.texts.scanFinished;
}

std::string TakeStopText(ScanState& s) {
    if (!StoppedEarly(s)) return {};
    std::vector<std::string> parts;
    if (!s.StoppedInFile.empty()) parts.push_back(s.texts.restOf + " " + s.StoppedInFile);
    if (s.FilesNotScanned > 0) parts.push_back(Counted(s.FilesNotScanned, "more file", "more files"));
    if (s.FoldersNotScanned > 0) parts.push_back(Counted(s.FoldersNotScanned, "folder", "folders"));
    std::string text = s.texts.scanStopped + " " + s.StopReason;
    if (!parts.empty()) {
        text += "\r" + s.texts.notScanned + " ";
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
            text += parts[i];
        }
    }
    s.StopReason.clear();
    s.StoppedInFile.clear();
    s.FilesNotScanned = s.FoldersNotScanned = 0;
    return text;
}

}  // namespace scan
