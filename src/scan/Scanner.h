#pragma once
// The block scanner: reads one file in blocks of 5 MiB, searches every block for every
// signature of the table, and hands each match to its detector, one signature after the other.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "scan/ScanState.h"

namespace scan {

// Fills the state's table from its chosen formats (before every scan).
void BuildSignatureTable(ScanState& s);

// How a block is searched: every signature at once, then the matches handed over row by row
// (the scanner's way), or one search pass per row (the reference that tests compare it with).
// Both hand the detectors the same matches in the same order.
enum class BlockSearchMode { AllAtOnce, OnePassPerSignature };

// Scans one file. Shortcuts are followed, excluded extensions passed over. Its finds are all
// written, listed and counted when it returns.
void ScanFile(ScanState& s, std::string path, BlockSearchMode mode = BlockSearchMode::AllAtOnce);
// The same, but finds still being written when the file ends are taken back later (by the next
// file's scan, or FinishFindWrites at the scan's end).
void ScanFileWritingBehind(ScanState& s, std::string path);
// True when ScanFile opens `path` itself: not a shortcut, and not passed over by its extension.
bool OpensAsNamed(const ScanState& s, const std::string& path);

// Counts a file of the scan that could not be opened; the first one's reason is kept, to be told
// at the scan's end (ReportScanLosses).
void NoteUnopenedFile(ScanState& s, const std::string& reason);

// A format code held against a row's: short, compared in place (a call to compare costs more).
// Of two to eight bytes, as two loads of each that may overlap.
inline bool SameName(const std::string& held, std::string_view name) {
    const std::size_t n = name.size();
    if (held.size() != n) return false;
    const char* a = held.data();
    const char* b = name.data();
    const auto sameEnds = [a, b, n](auto word) {
        decltype(word) x, y, u, v;
        std::memcpy(&x, a, sizeof x);
        std::memcpy(&y, b, sizeof y);
        std::memcpy(&u, a + n - sizeof u, sizeof u);
        std::memcpy(&v, b + n - sizeof v, sizeof v);
        return ((x ^ y) | (u ^ v)) == 0;
    };
    if (n >= 4 && n <= 8) return sameEnds(std::uint32_t{});
    if (n >= 2 && n < 4) return sameEnds(std::uint16_t{});
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// Blocks read per file under a size limit: the limit in whole 5 MB blocks (at least one).
std::int32_t LimitedBlockCount(const ScanOptions& options);
// Blocks read per file: LimitedBlockCount, else 410. Inline: the find bound asks it at each probe.
inline std::int32_t BlockCount(const ScanOptions& options) {
    return options.LimitSearch ? LimitedBlockCount(options) : kBlocksWithoutLimit;
}

// The exclusion list from "excludes.dat" in the program folder; "#" when it can't be read.
void LoadExcludeList(ScanState& s);
bool IsExtensionExcluded(const ScanState& s, std::string_view extension);

// Length of a file in bytes, 0 when it cannot be read (no limit on the path's length).
std::uint64_t GetFileSize64(const std::string& path);

// The 1-based file position of the match at 1-based `cursor` of block `blockNumber`.
constexpr std::int64_t MatchPositionOf(std::int64_t blockNumber, std::int64_t cursor) {
    return (blockNumber - 1) * kScanBlockSize + cursor;
}

}  // namespace scan
