#pragma once
// The scan state that the block scanner, the detectors and the writer of finds share while a
// file is scanned. The main window owns one for the whole run; a test owns its own.
//
// How a detector is written (one file per format in src/scan/detectors/, declared in
// scan/Detectors.h and named by its row in scan/SignatureTable.cpp):
//   bool CheckFor_XYZ(ScanState& s) noexcept {
//       const std::int64_t P = s.MatchPosition;                  // 1-based file position
//       const std::int32_t size = s.LongAt(P + 4);               // fields: zero outside the file
//       if (size <= 0 || size > kMaxFindSize) return false;      // no find, no skip
//       const base::ByteView W = s.LookAheadWindow();            // a view, never a copy
//       const std::size_t end = InStr(W, "\x00\x3B"sv, 1);       // W[k] is W[k - 1] in C++
//       if (!s.Extract(P, s.CurrentFormatName, length)) return false;
//       s.SearchCursor += skip;                                  // the scanner clamps it
//       return true;
//   }
// A detector reads only through ScanState (ByteAt, LongAt, FieldsAt, LookAheadWindow,
// BytesView), keeps no state of its own, allocates nothing that a field drives, states its
// bounds as named constants and throws nothing.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ByteReader.h"
#include "scan/FindNumbers.h"
#include "scan/FindWriter.h"
#include "scan/Formats.h"
#include "scan/Host.h"
#include "scan/SourceBuffer.h"

namespace scan {

class BlockMatches;
class Store;
struct SignatureRow;

constexpr std::int64_t kScanBlockSize = 5242880;    // ScanBlockSize: bytes per block
constexpr std::int64_t kMaxFindSize = 15728640;     // MaxFindSize: longest look-ahead window
constexpr std::int64_t kMaxPosition = 2147483647;   // positions are 32-bit in the store's rules
constexpr std::int32_t kBlocksWithoutLimit = 410;   // 2048 MB of 5 MB blocks

constexpr int kSynthIconModeOn = 3232;  // SynthIconMode while the raw-icon detector writes
constexpr int kRawDibModeOn = 45001;    // RawDibMode while the raw-bitmap detector writes

struct IconDirRecord {
    std::uint16_t reserved = 0;
    std::uint16_t type = 0;
    std::uint16_t count = 0;
};
struct IconDirEntryRecord {
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::uint8_t colorCount = 0;
    std::uint8_t reserved = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t bytesInRes = 0;
    std::uint32_t imageOffset = 0;
};
struct BitmapFileHeaderRecord {
    std::uint16_t type = 0;
    std::uint32_t size = 0;
    std::uint16_t reserved1 = 0;
    std::uint16_t reserved2 = 0;
    std::uint32_t offBits = 0;
};

// The scan options the settings give (their defaults are the settings' defaults).
struct ScanOptions {
    FormatFlags ScanFormatFlags;
    bool ScanSubFolders = true;
    bool LimitSearch = false;
    std::int32_t LimitSearchValue = 100;  // megabytes per file
    bool EnableExclude = true;
};

// The translated texts the engine shows (English defaults).
struct ScanTexts {
    std::string cantCreateDirectory = "Can't create directory";  // message_1
    std::string file = "File";                                    // message_3
    std::string searching = "Searching...";                       // message_16
    std::string scanFinished = "Scan Finished.";                  // message_21
    std::string filesFound = "files found.";                      // message_23
    std::string findsNotSaved = "Files found but not saved:";     // then the count and the reason
    std::string noNumberLeft = "no number is left for a new find";  // a reason why
    std::string filesNotOpened = "Files that could not be opened:";   // then the count and the reason
    std::string nameOutsideCodePage = "a file name the code page cannot hold";  // a reason why
    std::string nameNotAllowed = "a file name with characters Windows does not allow";  // a reason why
    std::string filesChanged = "Files that changed while they were scanned:";  // then the count and how
    std::string fileChanged = "the file grew shorter while it was scanned";  // how
    std::string fileGrew = "the file grew longer while it was scanned; what was added to it was not scanned";
    std::string pictureTooLarge = "a picture too large to be checked";       // a reason why
    std::string songTooLarge = "a song too large to be saved";               // a reason why
    std::string videoTooLarge = "a video too large to be saved";             // a reason why
    std::string kindNotDecoded = "a picture of a kind the loader cannot decode";  // a reason why, then the kind
    std::string pictureNotLoaded = "a picture that does not load";  // a reason why
    std::string pieceNotLoaded = "a picture cut short by the end of its file that does not load";  // a reason why
    std::string findsNotChecked = "Files saved but not checked:";  // then the count and the reason
    std::string noMemoryToCheck = "no memory to check the picture";  // a reason why
    std::string scanStopped = "Scan stopped.";  // in place of scanFinished, and then why
    std::string storeTakesNoFinds = "The store of finds could not take more.";  // a reason why
    std::string notScanned = "Not scanned:";    // then what
    std::string restOf = "the rest of";         // then a file's path
    std::string moreFile = "more file";         // after a count: files not reached
    std::string moreFiles = "more files";
    std::string folder = "folder";              // after a count: folders not reached
    std::string folders = "folders";
    std::string andWord = "and";                // before the last of what was not scanned
    std::string pastFindBound = "the finds of one file would take more than four times its size";  // a reason why
};

// Positions recorded by one detector's matches (in rising order) and looked up by a later one:
// a plain list, sorted when it is first searched after it grew out of order.
class DibPositionList {
public:
    void insert(std::int64_t position) {
        if (frozen_) return;
        ++version_;
        if (!positions_.empty() && position < positions_.back()) sorted_ = false;
        positions_.push_back(position);
    }
    std::size_t count(std::int64_t position) const {
        if (!sorted_) {
            std::sort(positions_.begin(), positions_.end());
            sorted_ = true;
        }
        return std::binary_search(positions_.begin(), positions_.end(), position) ? 1 : 0;
    }
    void clear() {
        ++version_;
        positions_.clear();
        sorted_ = true;
    }
    // While frozen, insert does nothing (a detector run in a probe).
    void Freeze(bool frozen) { frozen_ = frozen; }
    // Changes with every position noted and every clearing.
    std::uint64_t Version() const { return version_; }

private:
    bool frozen_ = false;
    std::uint64_t version_ = 0;
    mutable std::vector<std::int64_t> positions_;
    mutable bool sorted_ = true;
};

class ScanState {
public:
    ScanState(ScanHost& host, Store& store) : host(host), store(store) {
        source.keepAnswering = [this] { this->host.KeepAnswering(); };
    }
    ScanState(const ScanState&) = delete;
    ScanState& operator=(const ScanState&) = delete;

    ScanHost& host;
    Store& store;
    ScanOptions options;
    ScanTexts texts;
    std::string exclusionList = "#";  // "#ico#cur#"

    // The signatures of the chosen formats in search order (BuildSignatureTable).
    std::vector<const SignatureRow*> SignatureTable;

    // True when idle or when a stop has been asked for (ScanIdle -1); false while scanning.
    bool ScanIdle = true;

    std::string SourceFilePath;
    std::string SourceFileName;
    std::uint64_t SourceFileLength = 0;
    bool WholeFileMode = false;
    std::int64_t BlockStart = 1;     // file position of the current block's first byte
    std::int64_t SearchCursor = 0;   // 1-based position of the current match in the block
    std::int64_t MatchPosition = 0;  // P: file position of the match's first byte
    std::string CurrentFormatName;
    const SignatureRow* MatchRow = nullptr;  // the row of the current match; its name is its finds' format
    DibPositionList UsedDibPositions;  // DIB header position + 1, this block
    // The current signature's matches after the current one (0-based in the block), while a
    // pass over found matches runs; empty otherwise.
    std::span<const std::uint32_t> UpcomingMatches;
    // Every row's matches in the current block, when the block was searched for all at once;
    // null otherwise.
    const BlockMatches* BlockMatchLists = nullptr;
    // The finds offered to the host ahead, in order: file position and length.
    std::vector<std::pair<std::int64_t, std::int64_t>> PicturesAhead;
    int SynthIconMode = 0;
    int RawDibMode = 0;
    bool GifTrailerMissing = false;  // while the GIF detector hands a GIF without its trailer
    IconDirRecord IconDir;
    IconDirEntryRecord IconDirEntry;
    BitmapFileHeaderRecord BitmapFileHeader;
    bool LastExtractResult = false;
    // The find handed to Extract last was cut short by the bound (FindBound.h) and refused before
    // the writer: a longer one from its start is cut and refused the same.
    bool LastRefusedCut = false;
    double ExtractedBytes = 0;  // bytes of the finds kept in this scan
    // Finds that could not be written in this scan, and why the first failed; told to the user
    // once at the scan's end (ReportScanLosses).
    std::int64_t UnwrittenFinds = 0;
    std::string UnwrittenReason;
    std::vector<std::string> UnwrittenMore;  // every other format too large to be checked
    // Finds kept without the picture check (too large for it, or no memory for it), and why,
    // told with them.
    std::int64_t UncheckedFinds = 0;
    std::string UncheckedReason;
    std::vector<std::string> UncheckedMore;
    bool FindNotSaved = false;  // the find handed to Extract now could not be saved
    // The start and format of the last find of this file told as a picture too large, or of a
    // kind the loader cannot decode: told once.
    std::int64_t ToldTooLargeAt = 0;
    Format ToldTooLargeFormat = Format::BMP;
    // A find measured by its whole structure that the picture check refused during the match now,
    // with no find kept at its start since: told when its detector returns (0: none).
    std::int64_t RefusedWholeAt = 0;
    Format RefusedWholeFormat = Format::BMP;
    bool RefusedWholeCut = false;  // a piece cut at the file's end
    // Files of this scan that could not be opened, why the first could not, and why each other
    // could not (the first kUnopenedNamed each named); told with them.
    static constexpr std::size_t kUnopenedNamed = 20;
    std::int64_t UnopenedFiles = 0;
    std::string UnopenedReason;
    std::vector<std::string> UnopenedMore;
    // Files of this scan that another program changed while they were scanned, and how the first
    // changed; told with them.
    std::int64_t ChangedFiles = 0;
    std::string ChangedReason;
    // Why the scan stopped before its end when the user did not stop it (or that the user did),
    // the file whose rest it left, and the files and folders it did not reach; told at the end
    // (ScanStop.h).
    std::string StopReason;
    bool StoppedByUser = false;
    std::string StoppedInFile;
    std::int64_t FilesNotScanned = 0;
    std::int64_t FoldersNotScanned = 0;
    std::uint64_t MatchCount = 0;       // signature matches handed to detectors (for the benchmark)
    std::int64_t FindsWritten = 0;      // files written for finds, and the seconds their numbers
    double FindWriteSeconds = 0;        // and writes took (for the benchmark)
    std::int32_t OverallProgress = 0;  // first-level subfolders walked in a folder scan

    // The scanned file; the scanner opens and closes it.
    SourceBuffer source;
    // The writer's buffers, kept from one find to the next: fresh memory for every find costs
    // more than copying into it.
    struct GrowingBytes {
        std::unique_ptr<std::uint8_t[]> data;
        std::size_t size = 0;
        // Room for at least `n` bytes, at most `most` unless `n` is more. Growing neither copies
        // nor clears: every use overwrites what it reads.
        std::uint8_t* Reserve(std::size_t n, std::size_t most);
    };
    GrowingBytes findBytes;  // a whole find checked in memory
    GrowingBytes copyChunk;  // a piece of a find copied to its file
    // The results row and the label text composed for each kept find (FindRows.cpp).
    struct FindTexts {
        ResultRow row;
        std::string fileOf;  // the source name row.file is the lower case of
        std::string label;
    };
    FindTexts findTexts;
    // Finds handed by Extract to be written behind the scan (FinishFindWrites waits for them).
    FindWriter findWriter;
    // The numbers of the finds written behind, in the order of their rows.
    FindNumbers findNumbers{store};

    // --- What detectors read -------------------------------------------------------------
    // FL capped at 2,147,483,647.
    std::int64_t FL32() const;
    // R = FL - P.
    std::int64_t Remaining() const;
    bool Chosen(Format f) const { return options.ScanFormatFlags.Chosen(f); }

    // Fields at 1-based file positions, little-endian; bytes outside the file read as zero.
    std::uint8_t ByteAt(std::int64_t position);
    std::int16_t IntegerAt(std::int64_t position);
    std::int32_t LongAt(std::int64_t position);
    std::uint16_t U16At(std::int64_t position) { return static_cast<std::uint16_t>(IntegerAt(position)); }
    std::uint32_t U32At(std::int64_t position) { return static_cast<std::uint32_t>(LongAt(position)); }
    // `N` bytes from `position` into a fixed array (zero outside the file), for a ByteReader.
    template <std::size_t N>
    std::array<std::uint8_t, N> FieldsAt(std::int64_t position) {
        std::array<std::uint8_t, N> bytes;  // Read fills every byte
        if (const std::uint8_t* held = source.HeldBytes(position, N)) {
            std::memcpy(bytes.data(), held, N);
        } else {
            source.Read(position, bytes);
        }
        return bytes;
    }

    // The look-ahead window W by the one rule: in whole-file mode the file bytes P + 1 to FL;
    // otherwise up to MaxFindSize bytes from P, ending one byte before the end of the file.
    // W[k] (1-based) is element k - 1 of the view. Valid until the detector returns.
    // In whole-file mode, the rest of the block after the match, as LookAheadWindowAt gives it:
    // asked at every start, inline and without its other steps.
    base::ByteView LookAheadWindow() {
        static_assert(kScanBlockSize <= SourceBuffer::kMaxView);
        if (WholeFileMode && MatchPosition >= 1) {
            const base::ByteView block = source.Block();
            if (static_cast<std::uint64_t>(MatchPosition) >= block.size()) return {};
            return block.subspan(static_cast<std::size_t>(MatchPosition));
        }
        std::size_t whole = 0;
        return LookAheadWindowAt(MatchPosition, SourceBuffer::kMaxView, whole);
    }
    // The first `most` bytes of the window a match at `P` would get, and in `whole` its length.
    base::ByteView LookAheadWindowAt(std::int64_t P, std::size_t most, std::size_t& whole);
    // Up to `count` bytes of the file from `position` (cut at the end of the file; at most
    // SourceBuffer::kMaxView). Valid until the detector returns.
    base::ByteView BytesView(std::int64_t position, std::size_t count) {
        if (count <= SourceBuffer::kMaxView) {  // bytes the buffer holds whole, at once
            if (const std::uint8_t* held = source.HeldBytes(position, count)) return base::ByteView(held, count);
        }
        return BytesViewRead(position, count);
    }
    base::ByteView BytesViewRead(std::int64_t position, std::size_t count);

    // Hands a find to the writer (ExtractMultimediaFile_NOW, though in a file of more than one
    // block a find held in memory is written behind the scan and counts as kept) and keeps its
    // answer in LastExtractResult.
    // True also for a find that could not be written: the detector moves past it as past a
    // kept one.
    // Every find passes the bound of FindBound.h here: it may come out shorter, or not written.
    bool Extract(std::int64_t start, std::string_view format, std::int64_t length);
    // The same for a find measured whole by its structure that is cut as Extract cuts a find: left
    // whole, it takes none of its detector's pieces' half of the bound.
    bool ExtractMeasuredWhole(std::int64_t start, std::string_view format, std::int64_t length);
    // The same for a find measured by its whole structure, which holds what lies inside it.
    // A whole find the picture check refuses is told as one that does not load when its detector
    // keeps nothing at its start instead.
    bool ExtractWhole(std::int64_t start, std::string_view format, std::int64_t length);
    // The same for a find measured whole by a chain of blocks that the chains of other starts may
    // join (GIF's blocks, PNG's chunks): when the whole find of a later start of its format within
    // it ends where it ends, its chain joined that one's, and it is a piece (FindBound.h).
    bool ExtractWholeByChain(std::int64_t start, std::string_view format, std::int64_t length);
    // A find measured by its structure up to where its end marker is missing: cut as Extract cuts
    // a find, and told when refused as ExtractWhole's finds are.
    bool ExtractWithoutEnd(std::int64_t start, std::string_view format, std::int64_t length);
    // A find of `length` bytes at `start` that the detector does not take for its length alone:
    // told as a picture too large to be checked when its header is one a writer of its format makes.
    void TellTooLong(std::int64_t start, std::string_view format, std::int64_t length) noexcept;
    // True when the file goes on past the look-ahead window of a match at `P`: a find that
    // ends beyond it is longer than the detector takes.
    bool PastWindow(std::int64_t P) const {
        return !WholeFileMode && static_cast<std::int64_t>(SourceFileLength) - P > kMaxFindSize;
    }
    // Bytes of the file from `P` to its end.
    std::int64_t RestFrom(std::int64_t P) const { return static_cast<std::int64_t>(SourceFileLength) - P + 1; }
};

}  // namespace scan
