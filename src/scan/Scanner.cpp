#include "scan/Scanner.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "base/BinaryFile.h"
#include "base/NumberFormat.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "base/TextLines.h"
#include "scan/BlockSearch.h"
#include "scan/FileSystem.h"
#include "scan/PictureLookAhead.h"
#include "scan/ScanLosses.h"
#include "scan/ScanStop.h"
#include "scan/Search.h"
#include "scan/SignatureTable.h"
#include "scan/Store.h"
#include "scan/FindsWrittenBehind.h"

namespace scan {
namespace {

constexpr std::uint64_t kLowSpaceKb = 20 * 1024;  // below 20 MB free a failing scan stops

// A run-time failure that ends the scan of one file.
struct FileFailure {};

// Byte counts of a sample of a block, so each signature is searched by its rarest byte. Any
// byte of a pattern finds the same matches; the sample only makes the search faster.
using Histogram = std::array<std::uint32_t, 256>;
constexpr std::size_t kSampleStep = 16;

Histogram SampleBytes(base::ByteView block) {
    Histogram h{};
    for (std::size_t i = 0; i < block.size(); i += kSampleStep) ++h[block[i]];
    return h;
}

// A byte-exact search of one pattern that runs FindByte over its rarest byte.
class PatternSearch {
public:
    PatternSearch(base::ByteView block, std::string_view pattern, const Histogram& counts)
        : block_(block), pattern_(reinterpret_cast<const std::uint8_t*>(pattern.data())), size_(pattern.size()) {
        for (std::size_t i = 1; i < size_; ++i) {
            if (counts[pattern_[i]] < counts[pattern_[anchor_]]) anchor_ = i;
        }
    }

    // 0-based index of the first match at or after `from`; npos when none.
    std::size_t Find(std::size_t from) const {
        if (size_ == 0 || block_.size() < size_) return npos;
        const std::size_t last = block_.size() - size_;  // the last index a match can start at
        const std::uint8_t* data = block_.data();
        std::size_t i = from;
        while (i <= last) {
            const std::uint8_t* hit = FindByte(data + i + anchor_, data + last + anchor_ + 1, pattern_[anchor_]);
            if (!hit) return npos;
            i = static_cast<std::size_t>(hit - data) - anchor_;
            if (SameAt(data + i)) return i;
            ++i;
        }
        return npos;
    }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    // Most candidates differ in their first bytes: a plain loop beats a call here.
    bool SameAt(const std::uint8_t* at) const {
        for (std::size_t k = 0; k < size_; ++k) {
            if (at[k] != pattern_[k]) return false;
        }
        return true;
    }

    base::ByteView block_;
    const std::uint8_t* pattern_;
    std::size_t size_;
    std::size_t anchor_ = 0;
};

// Hands the match at 0-based `at` of the block to the row's detector; false when the pass ends.
bool HandMatch(ScanState& s, const SignatureRow& row, base::ByteView block, std::size_t at, std::size_t& from) {
    const std::int64_t cursor = static_cast<std::int64_t>(at) + 1;
    s.SearchCursor = cursor;
    s.host.DoEvents();
    s.MatchPosition = s.BlockStart - 1 + cursor;
    if (s.MatchPosition > kMaxPosition) throw FileFailure{};
    // A match inside a find of its detector goes on at the find's end, without the detector.
    if (const std::int64_t after = s.source.bound.KeptEndHolding(row.detector, s.MatchPosition)) {
        s.SearchCursor = after - s.BlockStart;
    } else {
        if (!SameName(s.CurrentFormatName, row.name)) s.CurrentFormatName = row.name;
        s.MatchRow = &row;
        ++s.MatchCount;
        s.source.bound.BeginMatch();
        s.RefusedWholeAt = 0;
        row.detector(s);
        s.MatchRow = nullptr;
        // A whole find or a cut piece the check refused, and nothing kept at its start instead: told.
        if (s.RefusedWholeAt != 0) {
            PictureNotLoaded(s, s.RefusedWholeFormat, std::exchange(s.RefusedWholeAt, 0), s.RefusedWholeCut);
        }
        // After a find the search goes on at its end: past it, or at the start it was cut before.
        if (const std::int64_t after = s.source.bound.SearchFrom()) s.SearchCursor = after - s.BlockStart;
    }
    if (s.SearchCursor < cursor) s.SearchCursor = cursor;  // a negative skip counts as 0
    if (s.ScanIdle) return false;
    if (s.SearchCursor >= static_cast<std::int64_t>(block.size())) return false;
    from = static_cast<std::size_t>(s.SearchCursor);
    return true;
}

// Every match of one signature in the block, left to right, each handed to the detector.
void SearchPass(ScanState& s, const SignatureRow& row, base::ByteView block, const Histogram& counts) {
    const PatternSearch search(block, row.pattern, counts);
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = search.Find(from);
        if (at == PatternSearch::npos) return;
        if (!HandMatch(s, row, block, at, from)) return;
    }
}

// The same pass over the row's matches found beforehand: a skip passes over the matches before
// the new cursor.
void MatchPass(ScanState& s, const SignatureRow& row, base::ByteView block, const std::vector<std::uint32_t>& matches) {
    std::size_t from = 0;
    auto next = matches.begin();
    for (;;) {
        // The search mostly goes on at the next match or a few after it: looked at in turn first.
        int step = 0;
        for (; step < 8 && next != matches.end() && *next < from; ++step) ++next;
        if (step == 8) next = std::lower_bound(next, matches.end(), from);
        if (next == matches.end()) break;
        s.UpcomingMatches = std::span<const std::uint32_t>(next + 1, matches.end());
        if (!HandMatch(s, row, block, *next, from)) break;
    }
    s.UpcomingMatches = {};
}

void SearchBlock(ScanState& s, base::ByteView block, BlockSearchMode mode, BlockMatches& matches) {
    s.UsedDibPositions.clear();
    s.BlockMatchLists = nullptr;
    if (s.SignatureTable.empty()) return;
    if (mode == BlockSearchMode::OnePassPerSignature) {
        const Histogram counts = SampleBytes(block);
        for (const SignatureRow* row : s.SignatureTable) {
            s.SearchCursor = 0;
            SearchPass(s, *row, block, counts);
            s.host.DoEvents();
        }
        return;
    }
    matches.Find(block, s.SignatureTable);
    s.BlockMatchLists = &matches;
    for (std::size_t r = 0; r < s.SignatureTable.size(); ++r) {
        if (s.SignatureTable[r]->detector == &CheckFor_JPG) {
            OfferFirstPicturesOfPass(s, matches.Of(r));
            break;
        }
    }
    for (std::size_t r = 0; r < s.SignatureTable.size(); ++r) {
        s.SearchCursor = 0;
        MatchPass(s, *s.SignatureTable[r], block, matches.Of(r));
        s.host.DoEvents();
    }
    s.BlockMatchLists = nullptr;
}

std::int32_t Percent(double part, double whole) {
    if (whole <= 0) return 100;
    return static_cast<std::int32_t>(base::RoundToInt64(part / whole * 100.0));
}

// True while the file is as long as `length`; else `length` and the scan state follow it to its
// new end, every byte still in it being scanned.
bool FollowShortening(ScanState& s, std::uint64_t& length) {
    if (s.source.Length() >= length) return true;
    length = s.source.Length();
    s.SourceFileLength = length;
    return false;
}

// False when a stop ended the file before its end.
bool ScanBlocks(ScanState& s, BlockSearchMode mode) {
    std::uint64_t length = s.SourceFileLength;
    if (length == 0) throw FileFailure{};  // nothing to read
    const std::int32_t blocks = BlockCount(s.options);
    BlockMatches matches;
    for (std::int32_t i = 1; i <= blocks; ++i) {
        // A block's finds are all shown before the next block is read: a stop that comes with
        // them ends the file there.
        if (i > 1 && s.findWriter.Busy()) {
            FinishFindWrites(s);
            s.host.DoEvents();  // as after a find written at once
        }
        if (s.ScanIdle) return false;
        DropPicturesAhead(s);  // the block's bytes are about to change
        const std::uint64_t start = static_cast<std::uint64_t>(i - 1) * kScanBlockSize + 1;
        FollowShortening(s, length);
        if (start > length) break;
        std::uint64_t count = std::min<std::uint64_t>(kScanBlockSize, length - (start - 1));
        if (!s.source.LoadBlock(start, static_cast<std::size_t>(count))) throw FileFailure{};
        if (!FollowShortening(s, length)) {
            count = s.source.Block().size();  // the bytes of the block that could be read
            if (count == 0) break;
        }
        s.BlockStart = static_cast<std::int64_t>(start);
        s.source.bound.DropBefore(s.BlockStart);
        s.host.SetProgressValue(ProgressBar::File,
                                Percent(static_cast<double>(start + count - 1) / 1024.0,
                                        static_cast<double>(length) / 1024.0));
        s.host.DoEvents();
        SearchBlock(s, s.source.Block(), mode, matches);
        if (s.ScanIdle) return false;  // a stop within the block: the rest of the file is left
        if (length <= static_cast<std::uint64_t>(i) * kScanBlockSize) break;
    }
    return true;
}

// The last three letters of a path in lower case.
std::string TailOf(const std::string& path) { return base::LowerCase(path.substr(path.size() >= 3 ? path.size() - 3 : 0)); }

bool IsExcludedTail(const ScanState& s, std::string tail) {
    if (!tail.empty() && tail.front() == '.') tail.erase(0, 1);
    return s.options.EnableExclude && IsExtensionExcluded(s, tail);
}

void NoteChangedFile(ScanState& s, const std::string& how) {
    if (s.ChangedFiles++ == 0) s.ChangedReason = s.SourceFilePath + ": " + how;
}

void EndFile(ScanState& s) {
    if (s.source.Shortened()) NoteChangedFile(s, s.texts.fileChanged);
    CollectWrittenFinds(s);
    DropPicturesAhead(s);
    s.UsedDibPositions.clear();
    s.source.Close();
    s.SourceFileLength = 0;
}

// A run-time failure: with less than 20 MB free on the program's drive the whole scan stops.
void FailFile(ScanState& s) {
    const auto freeBytes = s.host.FreeBytesOfProgramDrive();
    if (freeBytes && *freeBytes / 1024 < kLowSpaceKb) {
        s.host.RestoreDefaultPointer();
        s.ScanIdle = true;
        const std::string drive = s.store.AppFolder().substr(0, 1);
        s.host.ShowCriticalMessage("The Free Space on Drive '" + drive + "' is less than 20MB.\r" +
                                   "Scan Progress will be stopped now.");
        s.ScanIdle = true;
    }
    EndFile(s);
    s.host.DoEvents();
}

}  // namespace

std::uint64_t GetFileSize64(const std::string& path) { return base::FileLength(path).value_or(0); }

void NoteUnopenedFile(ScanState& s, const std::string& reason) {
    if (s.UnopenedFiles++ == 0) {
        s.UnopenedReason = reason;
    } else if (s.UnopenedMore.size() + 1 < ScanState::kUnopenedNamed) {
        s.UnopenedMore.push_back(reason);
    }
}

void BuildSignatureTable(ScanState& s) { s.SignatureTable = BuildSignatureTable(s.options.ScanFormatFlags); }

std::int32_t LimitedBlockCount(const ScanOptions& options) {
    const double megabytes = options.LimitSearchValue;
    const std::int64_t blocks = base::RoundToInt64(megabytes / (kScanBlockSize / 1048576.0));
    // A limit below one block still reads one, rather than nothing at all.
    if (options.LimitSearchValue > 0 && blocks < 1) return 1;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(blocks, 0, kBlocksWithoutLimit));
}

void LoadExcludeList(ScanState& s) {
    s.exclusionList = "#";
    base::TextLineReader reader;
    if (!reader.Open(fs::Join(s.store.AppFolder(), "excludes.dat"))) return;
    std::string line;
    while (reader.Next(line)) {
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        s.exclusionList += base::LowerCase(line) + "#";
    }
}

bool IsExtensionExcluded(const ScanState& s, std::string_view extension) {
    return s.exclusionList.find("#" + base::LowerCase(std::string(extension)) + "#") != std::string::npos;
}

bool OpensAsNamed(const ScanState& s, const std::string& path) {
    const std::string tail = TailOf(path);
    return tail != "lnk" && !IsExcludedTail(s, tail);
}

namespace {

// Scans one file, leaving the finds written behind it to be taken back later.
void ScanOneFile(ScanState& s, std::string path, BlockSearchMode mode) {
    s.SourceFileLength = 0;
    const std::string tail = TailOf(path);
    if (tail == "lnk") path = s.host.ShortcutTarget(path);
    if (IsExcludedTail(s, tail)) return;
    errno = 0;
    const bool opened = s.source.Open(path);
    const int openError = errno != 0 ? errno : EACCES;
    // A file gone since it was listed, or a folder, is passed over without a word. Asked only
    // when the file did not open: one call less for every file that does.
    if (!opened && !fs::FileExists(path)) return;
    s.SourceFileName = base::FileNameOfPath(path);
    s.host.SetLabel(PanelLabel::CurrentFile, "");
    s.SourceFilePath = path;
    s.ToldTooLargeAt = 0;
    try {
        if (!opened) {
            NoteUnopenedFile(s, path + ": " + std::strerror(openError));
            throw FileFailure{};
        }
        s.SourceFileLength = s.source.Length();
        s.host.SetLabel(PanelLabel::CurrentFile,
                        "( " + base::FormatNumber(static_cast<double>(s.SourceFileLength) / 1024.0, "##,##0") +
                            " KB )   -  " + s.SourceFileName);
        if (s.SourceFileLength > static_cast<std::uint64_t>(kScanBlockSize)) {
            s.host.SetProgressValue(ProgressBar::File, 0);
            s.host.DoEvents();
        }
        s.WholeFileMode = s.SourceFileLength < static_cast<std::uint64_t>(kScanBlockSize);
        if (ScanBlocks(s, mode)) {
            s.host.SetProgressValue(ProgressBar::File, 100);
            // Scanned to the size it had when it was opened: bytes added since are told, not read.
            const auto limit = static_cast<std::uint64_t>(BlockCount(s.options)) * kScanBlockSize;
            if (s.SourceFileLength <= limit && s.source.Grown()) NoteChangedFile(s, s.texts.fileGrew);
        } else if (StoppedEarly(s) && s.StoppedInFile.empty()) {
            s.StoppedInFile = path;
        }
    } catch (...) {
        FailFile(s);
        return;
    }
    EndFile(s);
}

}  // namespace

void ScanFile(ScanState& s, std::string path, BlockSearchMode mode) {
    ScanOneFile(s, std::move(path), mode);
    FinishFindWrites(s);
}

void ScanFileWritingBehind(ScanState& s, std::string path) {
    ScanOneFile(s, std::move(path), BlockSearchMode::AllAtOnce);
}

}  // namespace scan
