#pragma once
// A scan that stops before its end for a reason of its own (the store takes no more finds):
// why, and what it left unscanned, told once when it ends instead of a finished scan.

#include <cstdint>
#include <string>

#include "scan/ScanState.h"

namespace scan {

// Stops the scan for `reason`. `unfinishedFile`, when not empty, is the file whose rest is not
// scanned. The first stop of a scan is the one told.
void StopScan(ScanState& s, const std::string& reason, const std::string& unfinishedFile);

// The user's Stop: the scan ends after the match at hand, and what it leaves is told.
void StopByUser(ScanState& s);

// Files and folders that a stopped scan leaves unscanned; nothing for a scan that did not stop so.
void NoteNotScanned(ScanState& s, std::int64_t files, std::int64_t folders);

bool StoppedEarly(const ScanState& s);

// The status text at the scan's end: stopped or finished.
const std::string& EndOfScanText(const ScanState& s);

// The lines that tell the stop ("" when the scan did not stop so); the stop is forgotten.
std::string TakeStopText(ScanState& s);

}  // namespace scan
