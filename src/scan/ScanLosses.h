#pragma once
// What a scan lost, told once at its end in one critical message (ReportScanLosses), after the
// lines of an early stop (ScanStop.h). Under each heading: the count, the first reason, then
// any other reasons, each once:
//   "Files found but not saved:"      finds not written (NoteUnwritten, NotSaved), past a file's
//                                     bound (PastFindBound), pictures refused for their size alone
//                                     (RefusedPicture), for their kind (UndecodedPicture), or
//                                     measured whole and not loaded (PictureNotLoaded): each reason
//                                     other than a write's first failure follows once.
//   "Files saved but not checked:"    finds kept without the picture check (NoteUnchecked): too
//                                     large for the loader, or no memory for the check; each
//                                     other reason follows once.
//   "Files that changed while they were scanned:"  counted by the scanner (NoteChangedFile);
//                                     the first reason only.
//   "Files that could not be opened:" counted by the scanner (NoteUnopenedFile); each file
//                                     named with its reason, up to ScanState::kUnopenedNamed,
//                                     then "and N more files".
// A picture too large to be checked is told once for its start and format, however many ends its
// detector tries. NotSaved also marks the find handed to Extract now as not saved
// (ScanState::FindNotSaved): its detector moves past it as past a kept one. ReportScanLosses
// forgets all of it for the next scan.

#include <cstdint>
#include <string>
#include <string_view>

#include "scan/Formats.h"
#include "scan/ScanState.h"

namespace scan {

// Counts a find that could not be written; the first failure's reason is kept.
void NoteUnwritten(ScanState& s, const std::string& reason);
// A find kept without the picture check: every format's reason.
void NoteUnchecked(ScanState& s, const std::string& reason);
// The find handed to Extract now could not be written.
void NotSaved(ScanState& s, const std::string& reason);
// The same, for want of memory; told even when there is none to tell it with. False.
bool NotSavedForLackOfMemory(ScanState& s) noexcept;

// A find the picture check refused: no find, but one refused for its size alone is told as not
// saved, a picture too large to be checked, once for its start and format however many ends its
// detector tries. The scan goes on inside it, as after any refusal. False, as for any find that
// is not saved.
bool RefusedPicture(ScanState& s, Format f, std::int64_t from, bool tooLarge);

// A sound or video whose own header holds and states more than a find may hold (its length or
// end past the 2,147,483,647 bytes of a find's position): no find, told as not saved, "WAV: a
// song too large to be saved" ("AVI: a video too large to be saved"), each reason once. False.
bool TooLargeToSave(ScanState& s, Format f);

// A find the picture check refused because the loader cannot decode its kind (`kind`, as the
// host tells it): told as not saved, once for its start and format as RefusedPicture tells. False.
bool UndecodedPicture(ScanState& s, Format f, std::int64_t from, const std::string& kind);

// A find measured by its whole structure that the picture check refused, with no find kept at its
// start by its match: told as not saved, "GIF: a picture that does not load" (`cut`: a piece cut
// at the file's end, "a picture cut short by the end of its file that does not load"), once for
// its start and format as RefusedPicture tells. False.
bool PictureNotLoaded(ScanState& s, Format f, std::int64_t from, bool cut = false);

// A find past the bound on what the finds of one file take (FindBound.h, rule 3): told as not
// saved under its format, each format once. False.
bool PastFindBound(ScanState& s, std::string_view format);

// Why writing `path` failed.
std::string WriteFailureReason(const std::string& path, int error);
// "GIF: a picture too large to be checked".
std::string TooLargeReason(const ScanState& s, Format f);
// "GIF: no memory to check the picture".
std::string NoMemoryReason(const ScanState& s, Format f);
// Why a find got no path from the store: no number left, or a subfolder that cannot be made
// (the scan then stops, leaving the rest of `unfinishedFile` when one is named).
std::string NoPlaceReason(ScanState& s, Format f, bool noNumberLeft, std::string folderNotMade,
                          const std::string& unfinishedFile = {});

// At the end of a scan: when it stopped early, finds could not be written, were kept unchecked,
// or files changed or could not be opened, tells the user once how many of each and why (one
// critical message), and forgets them for the next scan.
void ReportScanLosses(ScanState& s);

}  // namespace scan
