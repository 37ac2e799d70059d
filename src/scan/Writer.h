#pragma once
// The writer of finds: copies a measured find from the scanned file into the store, puts the
// synthesised header in front of raw icon, cursor and bitmap images, drops pictures that do not
// load, and lists, counts and totals each kept find.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
// Takes back the finds written behind the scan so far, without waiting: each kept one is listed
// and counted, each that failed is counted as not saved and gives its number to the finds after
// it, which are renamed down to the numbers that follow in order. A write that failed for lack
// of room is written again here once the writes beside it are done.
void CollectWrittenFinds(ScanState& s) noexcept;
// Waits for every find still being written and takes them all back. Before anything reads the
// store or the totals after a scan.
void FinishFindWrites(ScanState& s) noexcept;

// A find of `length` bytes at `from`, longer than the detector takes: told as not saved, a
// picture too large to be checked, when the scanned file holds it whole and the host finds its
// header one a writer of the format makes.
void TellFindTooLong(ScanState& s, std::int64_t from, std::string_view extension, std::int64_t length) noexcept;

// The find of `length` bytes at `from` as its file would hold it, in `bytes`; false when
// nothing would be written.
bool CopyFindAsWritten(ScanState& s, Format format, std::int64_t from, std::int64_t length,
                       std::vector<std::uint8_t>& bytes);

// At the end of a scan: when finds could not be written, were kept unchecked, or files could not
// be opened, tells the user once how many of each and why the first failed, with every other
// format whose finds were too large to be checked (one critical message), and forgets them for
// the next scan.
void ReportScanLosses(ScanState& s);

// "999 Bytes" below 1000, else kilobytes "##,##0" & " KB" (1000 gives "1 KB").
std::string SizeText(std::int64_t bytes);

// Appends one results row.
void AddFindToResultList(ScanState& s, const std::string& sourceName, const std::string& format,
                         std::int64_t size, const std::string& findName, const std::string& findPath);

// Shows the format's counter on its side-bar item: label, tab, count "##,##0".
void UpdateFormatCountOnSideBar(ScanState& s, std::string_view extension);

// The tail of a path for the picture check: last three characters, lower case, a leading point
// dropped ("a.xm" gives "xm").
std::string PathTail(std::string_view path);

}  // namespace scan
