/*
 * Keeps the record of an early stop in the shared ScanState and turns it into one message when the
 * scan ends. A stop must be recorded before NoteNotScanned is called, which drops its counts
 * otherwise. EndOfScanText has to be asked before TakeStopText, which clears the record and so
 * makes the scan read as finished.
 */
#include "scan/ScanStop.h"

#include <vector>

#include "base/NumberFormat.h"

namespace scan {
namespace {

std::string Counted(std::int64_t n, const std::string& one, const std::string& many) {
    return base::FormatNumber(static_cast<double>(n), "#,##0") + " " + (n == 1 ? one : many);
}

}  // namespace

void StopScan(ScanState& s, const std::string& reason, const std::string& unfinishedFile) {
    s.ScanIdle = true;
    if (StoppedEarly(s)) return;
    // An empty reason would still halt the scan through ScanIdle, but StoppedEarly would stay
    // false.
    s.StopReason = reason;
    s.StoppedInFile = unfinishedFile;
}

void StopByUser(ScanState& s) {
    s.ScanIdle = true;
    if (!StoppedEarly(s)) s.StoppedByUser = true;
}

void NoteNotScanned(ScanState& s, std::int64_t files, std::int64_t folders) {
    if (!StoppedEarly(s)) return;
    s.FilesNotScanned += files;
    s.FoldersNotScanned += folders;
}

bool StoppedEarly(const ScanState& s) { return !s.StopReason.empty() || s.StoppedByUser; }

const std::string& EndOfScanText(const ScanState& s) {
    return StoppedEarly(s) ? s.texts.scanStopped : s.texts.scanFinished;
}

std::string TakeStopText(ScanState& s) {
    if (!StoppedEarly(s)) return {};
    std::vector<std::string> parts;
    if (!s.StoppedInFile.empty()) parts.push_back(s.texts.restOf + " " + s.StoppedInFile);
    if (s.FilesNotScanned > 0) parts.push_back(Counted(s.FilesNotScanned, s.texts.moreFile, s.texts.moreFiles));
    if (s.FoldersNotScanned > 0) parts.push_back(Counted(s.FoldersNotScanned, s.texts.folder, s.texts.folders));
    // A user's stop that left nothing unscanned has nothing to tell beyond the panel.
    std::string text = s.StopReason.empty() && parts.empty() ? "" : s.texts.scanStopped;
    if (!s.StopReason.empty()) text += " " + s.StopReason;
    if (!parts.empty()) {
        text += "\r" + s.texts.notScanned + " ";
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // Three parts join as "a, b and c", two as "a and b".
            if (i > 0) text += i + 1 == parts.size() ? " " + s.texts.andWord + " " : std::string(", ");
            text += parts[i];
        }
    }
    // Left in place, the old stop would keep StopScan from recording the next one; ScanIdle is not
    // touched here.
    s.StopReason.clear();
    s.StoppedByUser = false;
    s.StoppedInFile.clear();
    s.FilesNotScanned = s.FoldersNotScanned = 0;
    return text;
}

}  // namespace scan
