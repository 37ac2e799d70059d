#include "scan/Writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "base/NumberFormat.h"
#include "base/Text.h"
#include "scan/FileSystem.h"
#include "scan/FindWriter.h"
#include "scan/NewFile.h"
#include "scan/PictureLookAhead.h"
#include "scan/ScanStop.h"
#include "scan/SignatureTable.h"
#include "scan/Store.h"

namespace scan {
namespace {

constexpr std::size_t kCopyChunk = 1048576;  // finds are copied in pieces of this size
constexpr std::uint8_t kDibFirstByte = 0x28;  // low byte of biSize 40, just before a raw icon match
constexpr int kMaxNameClashes = 100;  // finds that appeared under the chosen name meanwhile
// Picture finds up to this size are checked in memory before they are stored; larger ones are
// checked as stored files.
constexpr std::int64_t kMemoryCheckMost = 15 * 1048576;

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

std::vector<std::uint8_t> CursorHeader(const ScanState& s) {
    std::vector<std::uint8_t> h;
    Put16(h, s.IconDir.reserved);
    Put16(h, s.IconDir.type);
    Put16(h, s.IconDir.count);
    const IconDirEntryRecord& e = s.IconDirEntry;
    h.insert(h.end(), {e.width, e.height, e.colorCount, e.reserved});
    Put16(h, e.planes);
    Put16(h, e.bitCount);
    Put32(h, e.bytesInRes);
    Put32(h, e.imageOffset);
    return h;
}

std::vector<std::uint8_t> BitmapHeader(const ScanState& s) {
    std::vector<std::uint8_t> h;
    const BitmapFileHeaderRecord& b = s.BitmapFileHeader;
    Put16(h, b.type);
    Put32(h, b.size);
    Put16(h, b.reserved1);
    Put16(h, b.reserved2);
    Put32(h, b.offBits);
    return h;
}

// Writes the find as laid out around `length` bytes of the scanned file from `from`: its head,
// bytes and tail put together in pieces of kCopyChunk, each written at once (a find of one
// piece is one write). Bytes past the file's end are zeros.
bool CopyFromSource(ScanState& s, NewFile& f, std::span<const std::uint8_t> head, std::int64_t from,
                    std::int64_t length, std::span<const std::uint8_t> tail) {
    const std::uint64_t total = head.size() + static_cast<std::uint64_t>(std::max<std::int64_t>(length, 0)) + tail.size();
    const auto most = static_cast<std::size_t>(std::min<std::uint64_t>(total, kCopyChunk));
    std::uint8_t* const chunk = s.copyChunk.Reserve(most, kCopyChunk);
    std::copy(head.begin(), head.end(), chunk);  // a head is a few dozen bytes at most
    std::size_t filled = head.size();
    while (length > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(length, static_cast<std::int64_t>(kCopyChunk - filled)));
        s.source.Read(from, std::span<std::uint8_t>(chunk + filled, n));
        filled += n;
        from += static_cast<std::int64_t>(n);
        length -= static_cast<std::int64_t>(n);
        if (filled == kCopyChunk) {
            if (!f.Write(std::span<const std::uint8_t>(chunk, filled))) return false;
            filled = 0;
        }
    }
    if (filled + tail.size() > kCopyChunk) {
        if (!f.Write(std::span<const std::uint8_t>(chunk, filled))) return false;
        filled = 0;
    }
    std::copy(tail.begin(), tail.end(), chunk + filled);
    filled += tail.size();
    return f.Write(std::span<const std::uint8_t>(chunk, filled));
}

// Formats whose finds must load as pictures to be kept.
bool NeedsPictureCheck(Format f) {
    switch (f) {
        case Format::ICO: case Format::BMP: case Format::CUR: case Format::GIF: case Format::PNG:
        case Format::TIF: case Format::MP3: case Format::WMF: case Format::WAV: case Format::MID:
        case Format::JPG: case Format::TGA: case Format::PPM:
            return true;
        default:
            return false;
    }
}


bool IsPicture(ScanState& s, const std::string& path) {
    const std::string tail = PathTail(path);
    if (tail == "wav" || tail == "mid" || tail == "avi" || tail == "mp3" || tail == "xm") return true;
    return s.host.IsPicture(path);
}

// The synthesised icon's header test: bytes 33 to 36 of template & "(" & bytes.
bool SynthIconHeaderHolds(ScanState& s, std::int64_t from, std::int64_t length) {
    constexpr std::size_t kAt = 33 - 1 - kIconHeaderTemplate.size() - 1;  // index in the copied bytes
    if (length < static_cast<std::int64_t>(kAt + kIconHeaderCheck.size())) return false;
    std::array<std::uint8_t, 4> got{};
    s.source.Read(from + static_cast<std::int64_t>(kAt), got);
    return std::equal(got.begin(), got.end(), kIconHeaderCheck.begin(),
                      [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
}

// Sound finds pass the picture check by their name alone.
bool PassesByName(Format f) { return f == Format::MP3 || f == Format::WAV || f == Format::MID; }

// Picture formats kept without the check.
bool KeptUnchecked(Format f) { return f == Format::PCX || f == Format::IFF || f == Format::EMF; }

// Formats whose finds are pictures: those the check loads, and those kept without it.
bool IsPictureFormat(Format f) { return (NeedsPictureCheck(f) && !PassesByName(f)) || KeptUnchecked(f); }

// What a find's file holds around the copied bytes.
struct Layout {
    std::vector<std::uint8_t> head;
    std::span<const std::uint8_t> tail;
};

// The layout of a find of format `f`; nothing when a synthesised icon fails its header test
// and nothing is to be written.
std::optional<Layout> LayoutOf(ScanState& s, Format f, std::int64_t from, std::int64_t length) {
    static constexpr std::uint8_t kLineEnd[] = {0x0D, 0x0A};
    static constexpr std::uint8_t kAviTail[] = {0, 0, 0};
    Layout layout;
    layout.tail = kLineEnd;
    if (s.SynthIconMode == kSynthIconModeOn && f == Format::ICO) {
        if (!SynthIconHeaderHolds(s, from, length)) return std::nullopt;
        layout.head.assign(kIconHeaderTemplate.begin(), kIconHeaderTemplate.end());
        layout.head.push_back(kDibFirstByte);
    } else if (s.SynthIconMode == kSynthIconModeOn) {
        layout.head = CursorHeader(s);
        layout.head.push_back(kDibFirstByte);
    } else if (f == Format::PCX) {
        layout.tail = {};
    } else if (f == Format::BMP && s.RawDibMode == kRawDibModeOn) {
        layout.head = BitmapHeader(s);
    } else if (f == Format::AVI) {
        layout.tail = kAviTail;  // the line end overwritten by two zero bytes, and one more
    }
    return layout;
}

std::size_t WrittenSize(const Layout& layout, std::int64_t length) {
    return layout.head.size() + static_cast<std::size_t>(length) + layout.tail.size();
}

// Puts the find as it is written into `bytes`, of WrittenSize.
void FillFind(ScanState& s, const Layout& layout, std::int64_t from, std::int64_t length,
              std::span<std::uint8_t> bytes) {
    std::copy(layout.head.begin(), layout.head.end(), bytes.begin());
    s.source.Read(from, bytes.subspan(layout.head.size(), static_cast<std::size_t>(length)));
    std::copy(layout.tail.begin(), layout.tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(layout.tail.size()));
}

// The whole find as it is written, in memory: in the front of the scan's find buffer, which
// only grows.
base::ByteView FindBytes(ScanState& s, const Layout& layout, std::int64_t from, std::int64_t length) {
    const std::size_t size = WrittenSize(layout, length);
    constexpr std::size_t kMost = kMemoryCheckMost + 64;  // the largest find checked in memory, with its head
    const std::span<std::uint8_t> bytes(s.findBytes.Reserve(size, kMost), size);
    FillFind(s, layout, from, length, bytes);
    return bytes;
}

// The whole find as it is written, in place in the scanned file's buffer: its head and tail are
// put around its bytes there while the object lives, and the bytes they cover are put back when
// it ends. Nothing is copied; empty when the find does not lie whole in the buffer.
class FindInPlace {
public:
    FindInPlace(SourceBuffer& source, const Layout& layout, std::int64_t from, std::int64_t length) {
        const std::size_t head = layout.head.size();
        const std::size_t tail = layout.tail.size();
        if (from < 1 || length < 0 || static_cast<std::uint64_t>(from) <= head || head > kMostAround ||
            tail > kMostAround) {
            return;
        }
        const std::span<std::uint8_t> bytes = source.BufferedBytes(
            static_cast<std::uint64_t>(from) - head, head + static_cast<std::size_t>(length) + tail);
        if (bytes.empty()) return;
        bytes_ = bytes;
        head_ = head;
        tail_ = tail;
        std::copy_n(bytes.begin(), head, before_.begin());
        std::copy_n(bytes.end() - static_cast<std::ptrdiff_t>(tail), tail, after_.begin());
        std::copy(layout.head.begin(), layout.head.end(), bytes.begin());
        std::copy(layout.tail.begin(), layout.tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail));
    }
    ~FindInPlace() {
        if (bytes_.empty()) return;
        std::copy_n(before_.begin(), head_, bytes_.begin());
        std::copy_n(after_.begin(), tail_, bytes_.end() - static_cast<std::ptrdiff_t>(tail_));
    }
    FindInPlace(const FindInPlace&) = delete;
    FindInPlace& operator=(const FindInPlace&) = delete;

    std::optional<base::ByteView> Bytes() const {
        if (bytes_.empty()) return std::nullopt;
        return base::ByteView(bytes_.data(), bytes_.size());
    }

private:
    static constexpr std::size_t kMostAround = 32;  // the longest head or tail (a cursor's is 23)
    std::span<std::uint8_t> bytes_;
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
    std::array<std::uint8_t, kMostAround> before_{};
    std::array<std::uint8_t, kMostAround> after_{};
};

// A find too large to check in memory whose first bytes and size already refuse it: it is never
// written only to be deleted. Nothing when it is not refused, else whether it is refused for its
// size alone.
std::optional<bool> RefusedByHead(ScanState& s, const Layout& layout, Format f, std::int64_t from,
                                  std::int64_t length) {
    constexpr std::int64_t kHeadBytes = 64;
    std::vector<std::uint8_t> head(layout.head);
    head.resize(layout.head.size() + static_cast<std::size_t>(std::min(length, kHeadBytes)));
    s.source.Read(from, std::span<std::uint8_t>(head).subspan(layout.head.size()));
    const std::uint64_t size = layout.head.size() + static_cast<std::uint64_t>(length) + layout.tail.size();
    if (!s.host.RefusedByHead(head, size, f)) return std::nullopt;
    return s.host.PictureTooLarge(head, size, f);
}

std::string NoMemoryReason(const ScanState& s, Format f) {
    return std::string(Info(f).code) + ": " + s.texts.noMemoryToCheck;
}

// The host's check of a find in memory. One that runs out of memory is tried again alone, once
// the checks made ahead are done with; `noMemory` when it fails again.
std::optional<bool> CheckBytes(ScanState& s, base::ByteView bytes, Format f, bool& noMemory) {
    try {
        return s.host.IsPictureBytes(bytes, f);
    } catch (const std::bad_alloc&) {
        DropPicturesAhead(s);
    }
    try {
        return s.host.IsPictureBytes(bytes, f);
    } catch (const std::bad_alloc&) {
        noMemory = true;
        return std::nullopt;
    }
}

// The same for a stored find: nothing when it fails twice for want of memory.
std::optional<bool> CheckFile(ScanState& s, const std::string& path) {
    try {
        return IsPicture(s, path);
    } catch (const std::bad_alloc&) {
        DropPicturesAhead(s);
    }
    try {
        return IsPicture(s, path);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// A find of a format kept without the check (PCX, IFF, EMF) that the loader would refuse for its size:
// told as too large to be checked. Asked of the whole find when it is checked in memory, else
// of its first bytes.
bool TooLargeUnchecked(ScanState& s, const Layout& layout, Format f, std::int64_t from, std::int64_t length) {
    if (!KeptUnchecked(f)) return false;
    constexpr std::int64_t kHeadBytes = 128;  // a PCX header, and the others' first fields
    const std::uint64_t size = WrittenSize(layout, length);
    if (length <= kMemoryCheckMost) return s.host.PictureTooLarge(FindBytes(s, layout, from, length), size, f);
    std::array<std::uint8_t, kHeadBytes> head{};
    s.source.Read(from, head);  // these finds have no head of their own
    return s.host.PictureTooLarge(head, size, f);
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

using Outcome = FindWriter::Outcome;

// Why writing `path` failed, for the message at the end of the scan.
std::string Reason(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}

// Writes one find into a new file at `path`: `bytes` when the find is already in memory (one
// write), else the layout around `length` bytes of the scanned file from `from`. On failure
// `reason` says why.
Outcome WriteFind(ScanState& s, const std::string& path, const Layout& layout,
                  std::optional<base::ByteView> bytes, std::int64_t from, std::int64_t length,
                  std::string& reason) {
    int error = 0;
    const Outcome outcome =
        bytes ? FindWriter::WriteNew(path, *bytes, error)
              : FindWriter::WriteNewWith(
                    path,
                    [&](NewFile& out) { return CopyFromSource(s, out, layout.head, from, length, layout.tail); },
                    error);
    if (outcome == Outcome::Failed) reason = Reason(path, error);
    return outcome;
}

// Counts a find that could not be written; the first failure's reason is kept.
void NoteUnwritten(ScanState& s, const std::string& reason) {
    if (s.UnwrittenFinds++ == 0) s.UnwrittenReason = reason;
}

// `reason` among those told after the first, unless it is one already.
void TellAlso(const std::string& first, std::vector<std::string>& more, std::string reason) {
    if (reason != first && std::find(more.begin(), more.end(), reason) == more.end()) more.push_back(std::move(reason));
}

std::string TooLargeReason(const ScanState& s, Format f) {
    return std::string(Info(f).code) + ": " + s.texts.pictureTooLarge;
}

// A find kept without the picture check, told at the end of the scan: every format's reason.
void NoteUnchecked(ScanState& s, const std::string& reason) {
    if (s.UncheckedFinds++ == 0) {
        s.UncheckedReason = reason;
    } else {
        TellAlso(s.UncheckedReason, s.UncheckedMore, reason);
    }
}

// The find handed to Extract now could not be written.
void NotSaved(ScanState& s, const std::string& reason) {
    NoteUnwritten(s, reason);
    s.FindNotSaved = true;
}

// A find the picture check refused: no find, but one refused for its size alone is told as not
// saved, a picture too large to be checked, once for its start and format however many ends its
// detector tries. The scan goes on inside it, as after any refusal. False, as for any find that is not saved.
bool RefusedPicture(ScanState& s, Format f, std::int64_t from, bool tooLarge) {
    if (!tooLarge) return false;
    if (s.ToldTooLargeAt == from && s.ToldTooLargeFormat == f) return false;
    s.ToldTooLargeAt = from;
    s.ToldTooLargeFormat = f;
    const std::string reason = TooLargeReason(s, f);
    if (s.UnwrittenFinds > 0) TellAlso(s.UnwrittenReason, s.UnwrittenMore, reason);
    NoteUnwritten(s, reason);
    return false;
}

// Why a find got no path from the store: no number left, or a subfolder that cannot be made
// (the scan then stops, leaving the rest of `unfinishedFile` when one is named).
std::string NoPlaceReason(ScanState& s, Format f, bool noNumberLeft, std::string folderNotMade,
                          const std::string& unfinishedFile = {}) {
    if (noNumberLeft) {
        std::string folder = s.store.FormatFolder(f);
        folder.pop_back();
        return folder + ": " + s.texts.noNumberLeft;
    }
    // The finds still handed here before the scan ends are told as not saved.
    StopScan(s, s.texts.storeTakesNoFinds, unfinishedFile);
    if (!folderNotMade.empty()) folderNotMade.pop_back();  // the separator
    return folderNotMade + ": " + s.texts.cantCreateDirectory;
}

// A find the store has no place for: told as not saved with `reason`, unless it would not have
// been kept anyway. False, as for any find that is not saved.
bool NoPlaceInStore(ScanState& s, Format f, std::int64_t from, std::int64_t length, const std::string& reason) {
    const std::optional<Layout> layout = LayoutOf(s, f, from, length);
    if (!layout) return true;  // a synthesised icon that fails its test: nothing to save
    if (NeedsPictureCheck(f) && !PassesByName(f) && length <= kMemoryCheckMost) {
        bool noMemory = false;
        const std::optional<bool> loads = CheckBytes(s, FindBytes(s, *layout, from, length), f, noMemory);
        if (loads && !*loads) return false;
    }
    NotSaved(s, reason);
    return false;
}

// The find handed to Extract could not be saved for want of memory: told and counted.
bool NotSavedForLackOfMemory(ScanState& s) noexcept {
    try {
        NotSaved(s, std::strerror(ENOMEM));
    } catch (...) {
        ++s.UnwrittenFinds;
        s.FindNotSaved = true;
    }
    return false;
}

void UpdateTotals(ScanState& s) {
    s.host.SetLabel(PanelLabel::FilesFound,
                    base::FormatNumber(s.host.ResultRowCount(), "#,##") + " " + s.texts.filesFound);
    s.host.SetLabel(PanelLabel::Megabytes,
                    "[ " + base::FormatNumber(s.ExtractedBytes / 1048576.0, "#,##0.00") + " MB ]");
}

void AddRow(ScanState& s, const std::string& sourceName, const std::string& sourcePath, const std::string& format,
            std::int64_t size, const std::string& findName, const std::string& findPath) {
    ResultRow row;
    row.file = base::LowerCase(sourceName);
    row.type = format;
    row.size = SizeText(size);
    row.findName = findName;
    row.containsFile = sourcePath;
    row.findPath = findPath;
    s.host.AddResultRow(row);
}

// A find written at `path` under `number` is kept: listed, counted and totalled. One that
// cannot be listed (no memory) is told as not saved and leaves nothing behind: false, and its
// number is the caller's to give back.
bool Keep(ScanState& s, Format f, std::int32_t number, std::int64_t length, const std::string& path,
          const std::string& sourceName, const std::string& sourcePath) noexcept {
    try {
        AddRow(s, sourceName, sourcePath, std::string(Info(f).code), length,
               base::LowerCase(base::FileNameOfPath(path)), path);
    } catch (...) {
        fs::DeleteFile(path);
        NotSavedForLackOfMemory(s);
        return false;
    }
    s.store.KeepFind(f, number);
    s.ExtractedBytes += static_cast<double>(length);
    try {
        UpdateFormatCountOnSideBar(s, Info(f).code);
        UpdateTotals(s);
    } catch (...) {
        // shown with the next find
    }
    return true;
}

// A find written behind the scan, written here under the next free number after `after`, as
// a find written at once would be: its name was taken meanwhile, or the disk had no room while
// other finds were written beside it.
void WriteHere(ScanState& s, FindWriter::Job& job, std::int32_t after) {
    for (int clash = 1;; ++clash) {
        bool noNumberLeft = false;
        std::string folderNotMade;
        const std::optional<Store::NextFind> next = s.findNumbers.NextForRewrite(
            job.format, job.sourceName, s.host, s.texts, after, &noNumberLeft, &folderNotMade);
        if (!next) {
            NoteUnwritten(s, NoPlaceReason(s, job.format, noNumberLeft, std::move(folderNotMade)));
            return;
        }
        int error = 0;
        const Outcome outcome = s.findWriter.WriteHere(next->path, job.bytes, error);
        ++s.FindsWritten;
        if (outcome == Outcome::Written) {
            // Not kept, a number left stays left for the finds after it.
            if (Keep(s, job.format, next->number, job.length, next->path, job.sourceName, job.sourcePath)) {
                s.findNumbers.Taken(job.format, next->number);
                if (!job.unchecked.empty()) NoteUnchecked(s, job.unchecked);
            }
            return;
        }
        if (outcome == Outcome::NameTaken && clash < kMaxNameClashes) {
            after = next->number;
            continue;
        }
        NoteUnwritten(s, Reason(next->path, outcome == Outcome::NameTaken ? EEXIST : error));
        return;
    }
}

// What the scan does with a find once written behind it: kept in its turn, under the number
// that follows the rows before it (renamed down when one before it failed); or, not written,
// told, or written again here. False for a find whose name was taken meanwhile: the finds
// handed over after it hold the numbers above its own, so it is written again once they are kept.
bool Settle(ScanState& s, FindWriter::Job& job) {
    FindNumbers& numbers = s.findNumbers;
    if (job.outcome == Outcome::Written) {
        std::int32_t kept = numbers.KeptAt(job.format, job.number);
        std::optional<Store::NextFind> lower;
        if (kept != job.number) {
            try {
                lower = numbers.NextForRewrite(job.format, job.sourceName, s.host, s.texts, 0, nullptr, nullptr);
            } catch (...) {
                lower.reset();
            }
            if (lower && lower->number < job.number && fs::RenameFile(job.path, lower->path)) {
                kept = lower->number;
            } else {
                lower.reset();
                kept = job.number;  // stays where it was written
            }
        }
        if (Keep(s, job.format, kept, job.length, lower ? lower->path : job.path, job.sourceName, job.sourcePath)) {
            numbers.Keep(job.format, job.number, kept);
            if (!job.unchecked.empty()) NoteUnchecked(s, job.unchecked);
        } else {
            numbers.Leave(job.format, job.number);  // the finds after it move down, as after a failed write
        }
        return true;
    }
    numbers.Leave(job.format, job.number);
    if (job.outcome == Outcome::NameTaken) return false;
    if (FindWriter::MayWriteAgain(job)) {
        s.findWriter.WaitForAll();  // the room the writes beside it took is settled
        WriteHere(s, job, 0);
    } else {
        NoteUnwritten(s, Reason(job.path, job.error));
    }
    return true;
}

// Settles the finds written so far; those whose names were taken go to `again`.
void TakeBackWritten(ScanState& s, std::vector<FindWriter::Job>& again) noexcept {
    while (std::optional<FindWriter::Job> job = s.findWriter.TakeWritten()) {
        try {
            if (Settle(s, *job)) continue;
            try {
                again.push_back(std::move(*job));
            } catch (const std::bad_alloc&) {
                WriteHere(s, *job, 0);  // no memory to wait with it: written again at once
            }
        } catch (...) {
            // Settling failed for want of memory before the find was kept or told: told here.
            NotSavedForLackOfMemory(s);
        }
    }
}

// Hands the find to the writing thread when its bytes are in memory, or may be copied there,
// and need no check once stored. False when it is to be written here (also when there is no
// memory for the copy: written here, it needs none).
bool HandOver(ScanState& s, Format f, const Store::NextFind& next, const Layout& layout,
              std::optional<base::ByteView> checked, const std::string& unchecked, std::int64_t from,
              std::int64_t length) {
    if (!checked && NeedsPictureCheck(f) && !PassesByName(f)) return false;
    const std::size_t size = checked ? checked->size() : WrittenSize(layout, length);
    if (size > FindWriter::kMostBytesOfAFind) return false;
    FindWriter::Job job;
    try {
        job.bytes = s.findWriter.NewBytes(size);
        job.sourceName = s.SourceFileName;
        job.sourcePath = s.SourceFilePath;
        job.path = next.path;
        job.unchecked = unchecked;
    } catch (const std::bad_alloc&) {
        return false;
    }
    s.findNumbers.Hold(f, next.number);
    if (checked) {
        std::copy(checked->begin(), checked->end(), job.bytes.begin());
    } else {
        FillFind(s, layout, from, length, job.bytes);
    }
    job.format = f;
    job.number = next.number;
    job.length = length;
    if (!s.findWriter.Hand(job)) {
        s.findNumbers.Release(f, next.number);
        return false;
    }
    ++s.FindsWritten;
    return true;
}

// Takes back every find written behind the scan, `next` held meanwhile; it then takes the
// lowest free number, when one of those gave its number back.
void FinishHolding(ScanState& s, Format f, Store::NextFind& next) {
    if (!s.findWriter.Busy()) return;
    s.store.HoldNumber(f, next.number);
    FinishFindWrites(s);
    s.store.GiveBackNumber(f, next.number);
    std::optional<Store::NextFind> lower = s.store.MakeNextSavedFilePath(f, s.SourceFileName, s.host, s.texts);
    if (lower && lower->number < next.number) next = std::move(*lower);
}

bool Extract(ScanState& s, std::int64_t from, std::string_view extension, std::int64_t length, bool behind) {
    const auto format = FormatFromCode(extension);
    if (!format || length < 0) return false;
    std::optional<Store::NextFind> next;
    std::optional<Layout> layout;
    std::optional<base::ByteView> checked;  // the whole find, when it was checked in memory
    std::optional<FindInPlace> inPlace;      // holds it, when it lies in the scanned file's buffer
    std::string unchecked;                   // kept without the check: why, told once kept
    std::int32_t after = 0;
    for (int clash = 0;; ++clash) {
        bool noNumberLeft = false;
        std::string folderNotMade;
        const auto numberStart = std::chrono::steady_clock::now();
        next = s.store.MakeNextSavedFilePath(*format, s.SourceFileName, s.host, s.texts, after, &noNumberLeft,
                                             &folderNotMade);
        s.FindWriteSeconds += Seconds(numberStart);
        if (!next) {
            FinishFindWrites(s);  // those handed over before are told first
            return NoPlaceInStore(
                s, *format, from, length,
                NoPlaceReason(s, *format, noNumberLeft, std::move(folderNotMade), s.SourceFilePath));
        }
        if (clash == 0) {
            layout = LayoutOf(s, *format, from, length);
            if (!layout) {
                s.host.DoEvents();
                return true;
            }
            // A picture that does not load is refused before it takes a file or a number.
            if (NeedsPictureCheck(*format) && !PassesByName(*format) && length <= kMemoryCheckMost) {
                OfferPicturesAhead(s, *format, from, length);  // before the buffer holds this find's tail
                inPlace.emplace(s.source, *layout, from, length);
                const std::optional<base::ByteView> held = inPlace->Bytes();
                const base::ByteView bytes = held ? *held : FindBytes(s, *layout, from, length);
                bool noMemory = false;
                const std::optional<bool> loads = CheckBytes(s, bytes, *format, noMemory);
                if (loads && !*loads)
                    return RefusedPicture(s, *format, from, s.host.PictureTooLarge(bytes, bytes.size(), *format));
                if (loads) {
                    checked = bytes;
                } else {
                    inPlace.reset();
                }
                if (noMemory) unchecked = NoMemoryReason(s, *format);  // kept: no check said no
            } else if (NeedsPictureCheck(*format) && !PassesByName(*format)) {
                if (const std::optional<bool> tooLarge = RefusedByHead(s, *layout, *format, from, length))
                    return RefusedPicture(s, *format, from, *tooLarge);
            } else if (TooLargeUnchecked(s, *layout, *format, from, length)) {
                unchecked = TooLargeReason(s, *format);
            }
        }
        std::string reason;
        const auto writeStart = std::chrono::steady_clock::now();
        if (clash == 0 && behind) {
            if (HandOver(s, *format, *next, *layout, checked, unchecked, from, length)) {
                s.FindWriteSeconds += Seconds(writeStart);
                s.host.DoEvents();
                return true;
            }
            FinishHolding(s, *format, *next);  // written after those handed over before
        }
        const Outcome written = WriteFind(s, next->path, *layout, checked, from, length, reason);
        s.FindWriteSeconds += Seconds(writeStart);
        ++s.FindsWritten;
        if (written == Outcome::Written) break;
        if (written == Outcome::NameTaken && clash < kMaxNameClashes) {
            after = next->number;  // something else took the name meanwhile: the next number
            continue;
        }
        NotSaved(s, written == Outcome::NameTaken ? Reason(next->path, EEXIST) : reason);
        return false;
    }
    inPlace.reset();  // the scanned file's bytes as they were, before anything else runs
    if (!checked && unchecked.empty() && NeedsPictureCheck(*format)) {
        const std::optional<bool> loads = CheckFile(s, next->path);
        if (!loads) {
            unchecked = NoMemoryReason(s, *format);
        } else if (!*loads) {
            const bool tooLarge = s.host.PictureFileTooLarge(next->path);
            fs::DeleteFile(next->path);
            return RefusedPicture(s, *format, from, tooLarge);
        }
    }
    if (!Keep(s, *format, next->number, length, next->path, s.SourceFileName, s.SourceFilePath)) {
        s.store.GiveBackNumber(*format, next->number);
    } else if (!unchecked.empty()) {
        NoteUnchecked(s, unchecked);
    }
    s.host.DoEvents();
    return true;
}

}  // namespace

bool CopyFindAsWritten(ScanState& s, Format format, std::int64_t from, std::int64_t length,
                       std::vector<std::uint8_t>& bytes) {
    const std::optional<Layout> layout = LayoutOf(s, format, from, length);
    if (!layout) return false;
    bytes.resize(WrittenSize(*layout, length));
    FillFind(s, *layout, from, length, bytes);
    return true;
}

void TellFindTooLong(ScanState& s, std::int64_t from, std::string_view extension, std::int64_t length) noexcept {
    try {
        const auto format = FormatFromCode(extension);
        if (!format || !IsPictureFormat(*format) || from < 1 || length <= 0 ||
            static_cast<std::uint64_t>(from) > s.SourceFileLength ||
            static_cast<std::uint64_t>(length) > s.SourceFileLength - static_cast<std::uint64_t>(from - 1)) {
            return;  // no picture, or not whole in the scanned file
        }
        const std::optional<Layout> layout = LayoutOf(s, *format, from, length);
        if (!layout) return;
        // The find as it would be written: its head, then the scanned file's bytes.
        const FindRead read = [&](std::uint64_t offset, std::span<std::uint8_t> out) -> std::size_t {
            const std::size_t head = layout->head.size();
            std::size_t n = 0;
            for (; n < out.size() && offset + n < head; ++n) out[n] = layout->head[static_cast<std::size_t>(offset + n)];
            const std::uint64_t at = offset + n - head;
            if (n == out.size() || at >= static_cast<std::uint64_t>(length)) return n;
            const auto rest = static_cast<std::size_t>(std::min<std::uint64_t>(out.size() - n, static_cast<std::uint64_t>(length) - at));
            s.source.Read(from + static_cast<std::int64_t>(at), out.subspan(n, rest));
            return n + rest;
        };
        if (s.host.PictureHeaderLooksWritten(read, WrittenSize(*layout, length), *format))
            RefusedPicture(s, *format, from, true);
    } catch (...) {
        // no memory to tell it: passed over as before
    }
}

bool ExtractMultimediaFile_NOW(ScanState& s, std::int64_t sFromOffset, std::string_view sExtension,
                               std::int64_t sBufferSize) noexcept {
    try {
        return Extract(s, sFromOffset, sExtension, sBufferSize, false);
    } catch (...) {
        return NotSavedForLackOfMemory(s);
    }
}

bool ExtractWritingBehind(ScanState& s, std::int64_t sFromOffset, std::string_view sExtension,
                          std::int64_t sBufferSize) noexcept {
    // Only in a file of more than one block: there the scan searches memory while the threads
    // write. Going from small file to small file, the scan waits on the same system calls as
    // the writes (opening and closing files), and the threads only add their switching to it.
    const bool behind = s.SourceFileLength > static_cast<std::uint64_t>(kScanBlockSize);
    if (behind) {
        CollectWrittenFinds(s);
    } else {
        FinishFindWrites(s);  // an earlier file's finds are shown first
    }
    try {
        return Extract(s, sFromOffset, sExtension, sBufferSize, behind);
    } catch (...) {
        return NotSavedForLackOfMemory(s);
    }
}

void CollectWrittenFinds(ScanState& s) noexcept {
    // An earlier find told as not saved here is not the find being handed in now.
    const bool handedInNotSaved = s.FindNotSaved;
    std::vector<FindWriter::Job> again;
    TakeBackWritten(s, again);
    if (!again.empty()) {
        // Every find handed over is kept first: then the lowest number left or free follows
        // their rows.
        s.findWriter.WaitForAll();
        TakeBackWritten(s, again);
        for (FindWriter::Job& job : again) {
            try {
                WriteHere(s, job, 0);
            } catch (...) {
                NotSavedForLackOfMemory(s);
            }
        }
    }
    s.FindNotSaved = handedInNotSaved;
}

void FinishFindWrites(ScanState& s) noexcept {
    if (!s.findWriter.Busy()) return;
    s.findWriter.WaitForAll();
    CollectWrittenFinds(s);
}

void ReportScanLosses(ScanState& s) {
    std::string text = TakeStopText(s);
    std::vector<std::string> none;
    const auto tell = [&text](const std::string& what, std::int64_t& count, std::string& reason,
                              std::vector<std::string>& more) {
        if (count == 0) return;
        if (!text.empty()) text += "\r";
        text += what + " " + base::FormatNumber(static_cast<double>(count), "#,##0") + "\r" + reason;
        for (const std::string& also : more) text += "\r" + also;
        count = 0;
        reason.clear();
        more.clear();
    };
    tell(s.texts.findsNotSaved, s.UnwrittenFinds, s.UnwrittenReason, s.UnwrittenMore);
    tell(s.texts.findsNotChecked, s.UncheckedFinds, s.UncheckedReason, s.UncheckedMore);
    tell(s.texts.filesChanged, s.ChangedFiles, s.ChangedReason, none);
    tell(s.texts.filesNotOpened, s.UnopenedFiles, s.UnopenedReason, none);
    if (!text.empty()) s.host.ShowCriticalMessage(text);
}

std::string SizeText(std::int64_t bytes) {
    if (bytes < 1000) return std::to_string(bytes) + " Bytes";
    return base::FormatNumber(static_cast<double>(bytes) / 1024.0, "##,##0") + " KB";
}

void AddFindToResultList(ScanState& s, const std::string& sourceName, const std::string& format,
                         std::int64_t size, const std::string& findName, const std::string& findPath) {
    AddRow(s, sourceName, s.SourceFilePath, format, size, findName, findPath);
}

void UpdateFormatCountOnSideBar(ScanState& s, std::string_view extension) {
    const auto f = FormatFromCode(extension);
    if (!f) return;
    const FormatInfo& info = Info(*f);
    s.host.SetSideBarCaption(info.sideBarGroup, info.sideBarItem,
                             std::string(info.sideBarLabel) + "\t" +
                                 base::FormatNumber(s.store.Counter(*f), "##,##0"));
}

std::string PathTail(std::string_view path) {
    std::string tail(path.substr(path.size() >= 3 ? path.size() - 3 : 0));
    if (!tail.empty() && tail.front() == '.') tail.erase(0, 1);
    return base::LowerCase(tail);
}

}  // namespace scan
