#pragma once
// The writer of finds: the one door through which the detectors hand a measured find to the
// store. Extract takes the store's next number, lays the find out (FindLayout.h), checks a
// picture before it takes a file (PictureFindCheck.h), hands it to be written behind the scan
// (FindsWrittenBehind.h) or writes it at once (under the next number while its name is taken
// meanwhile), checks a stored picture not checked before, and keeps it (FindRows.h). Every find
// lost on the way is told at the end of the scan (ScanLosses.h).

#include <cstdint>
#include <optional>
#include <string_view>

#include "scan/ScanState.h"

namespace scan {

// Bytes past the scanned file's end a find may take, written as zeros: the few by which the
// lengths of some detectors overshoot a file that ends the scanned one (an AVI find takes four
// bytes past its RIFF file, an Ogg stream without its marker two, a TGA's bound one). A find
// whose end lies further past is a piece, cut at the file's end, and kept only when it holds as
// one (a picture must still load).
constexpr std::int64_t kZeroFillMost = 4;

// The length a find of `length` bytes at `from` is written with in a file of `fileLength` bytes.
std::int64_t LengthWithinInput(std::int64_t from, std::int64_t length, std::uint64_t fileLength);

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
// The same with the format read from its code already (nothing for a code of no format).
bool ExtractWritingBehind(ScanState& s, std::int64_t sFromOffset, std::optional<Format> format,
                          std::int64_t sBufferSize) noexcept;

}  // namespace scan
