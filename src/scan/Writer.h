#pragma once
// The writer of finds: the one door through which the detectors hand a measured find to the
// store. Extract takes the store's next number, lays the find out (FindLayout.h), checks a
// picture before it takes a file (PictureFindCheck.h), hands it to be written behind the scan
// (FindsWrittenBehind.h) or writes it at once (under the next number while its name is taken
// meanwhile), checks a stored picture not checked before, and keeps it (FindRows.h). Every find
// lost on the way is told at the end of the scan (ScanLosses.h).

#include <cstdint>
#include <string_view>

#include "scan/ScanState.h"

namespace scan {

// Writes `sBufferSize` bytes of the scanned file from `sFromOffset` as the next find of the
// format `sExtension`. True: kept (or a synthesised icon failed its header test and nothing
// was written). False: a picture that did not load (deleted), or writing failed.
bool ExtractMultimediaFile_NOW(ScanState& s, std::int64_t sFromOffset, std::string_view sExtension,
                               std::int64_t sBufferSize) noexcept;

// As ExtractMultimediaFile_NOW, but in a file of more than one block (kScanBlockSize) a find
// whose bytes are held in memory (and need no check of the stored file) is handed to the
// scan's writing threads and answered true at once: it is listed and counted when its write is
// taken back (CollectWrittenFinds, FinishFindWrites), in the order the finds were handed over.
// Any other find is written after those. A find that cannot be handed over (no thread, no memory
// for its copy) is written at once; one that cannot be saved is told and counted.
bool ExtractWritingBehind(ScanState& s, std::int64_t sFromOffset, std::string_view sExtension,
                          std::int64_t sBufferSize) noexcept;

}  // namespace scan
