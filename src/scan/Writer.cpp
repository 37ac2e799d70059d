#include "scan/Writer.h"

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "scan/FindBytes.h"
#include "scan/FindRows.h"
#include "scan/FindWriter.h"
#include "scan/FindsWrittenBehind.h"
#include "scan/PictureFindCheck.h"
#include "scan/ScanLosses.h"
#include "scan/Store.h"

namespace scan {
namespace {

using Outcome = FindWriter::Outcome;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The store's next number for a find of format `f` after number `after` (0: none), or why it has
// none. Its path is made when the find is written (PathOf): most finds of a flood are refused before.
struct Place {
    std::int32_t number = 0;
    bool noNumberLeft = false;
    std::string folderNotMade;
};

Place NextPlace(ScanState& s, Format f, std::int32_t after) {
    Place place;
    // Only the subfolders made and listed count as writing: no clock is read for each find.
    const double listing = s.store.FolderSeconds();
    if (const auto number = s.store.MakeNextSavedNumber(f, s.host, s.texts, after, &place.noNumberLeft,
                                                        &place.folderNotMade)) {
        place.number = *number;
    }
    s.FindWriteSeconds += s.store.FolderSeconds() - listing;
    return place;
}

// The path of the find numbered by `next`, made the first time it is asked for.
void PathOf(ScanState& s, Format f, Store::NextFind& next) {
    if (next.path.empty()) next.path = s.store.FindPath(f, next.number, s.SourceFileName);
}

// A find the store has no place for: told as not saved, after the finds handed over before,
// unless it would not have been kept anyway. False, as for any find that is not saved.
bool NoPlaceInStore(ScanState& s, Format f, std::int64_t from, std::int64_t length, Place&& place) {
    FinishFindWrites(s);  // those handed over before are told first
    const std::string reason =
        NoPlaceReason(s, f, place.noNumberLeft, std::move(place.folderNotMade), s.SourceFilePath);
    const std::optional<FindLayout> layout = LayoutOf(s, f, from, length);
    if (!layout) return true;  // a synthesised icon that fails its test: nothing to save
    if (IsCheckedPicture(f) && length <= kMemoryCheckMost) {
        bool noMemory = false;
        const std::optional<bool> loads = CheckBytes(s, FindBytes(s, *layout, from, length), f, noMemory);
        if (loads && !*loads) return false;
    }
    NotSaved(s, reason);
    return false;
}

// Writes one find into a new file at `path`: its bytes when they are already in memory (one
// write), else its layout around its bytes in the scanned file. On failure `reason` says why.
Outcome WriteFind(ScanState& s, const std::string& path, const FindToWrite& find, std::string& reason) {
    int error = 0;
    const Outcome outcome =
        find.checked ? FindWriter::WriteNew(path, *find.checked, error)
                     : FindWriter::WriteNewWith(
                           path, [&](NewFile& out) { return CopyFromSource(s, out, find.layout, find.from, find.length); },
                           error);
    if (outcome == Outcome::Failed) reason = WriteFailureReason(path, error);
    return outcome;
}

// Writes the find under `next`: handed over to be written behind the scan when `behind`, else
// here, under the next number while its name is taken meanwhile. Nothing once it is written here
// (`next` then names its file); else Extract's answer.
std::optional<bool> WriteOrHandOver(ScanState& s, FindToWrite& find, Store::NextFind& next, bool behind) {
    auto start = std::chrono::steady_clock::now();
    PathOf(s, find.format, next);
    if (behind) {
        if (HandOver(s, find, next)) {
            s.FindWriteSeconds += Seconds(start);
            s.host.DoEvents();
            return true;
        }
        FinishHolding(s, find.format, next);  // written after those handed over before
    }
    for (int clash = 0;; ++clash) {
        std::string reason;
        const Outcome written = WriteFind(s, next.path, find, reason);
        s.FindWriteSeconds += Seconds(start);
        ++s.FindsWritten;
        if (written == Outcome::Written) return std::nullopt;
        if (written != Outcome::NameTaken || clash >= kMaxNameClashes) {
            NotSaved(s, written == Outcome::NameTaken ? WriteFailureReason(next.path, EEXIST) : reason);
            return false;
        }
        // Something else took the name meanwhile: the next number.
        Place place = NextPlace(s, find.format, next.number);
        if (place.number == 0) return NoPlaceInStore(s, find.format, find.from, find.length, std::move(place));
        next.path.clear();
        next.number = place.number;
        start = std::chrono::steady_clock::now();
        PathOf(s, find.format, next);
    }
}

bool Extract(ScanState& s, std::int64_t from, std::optional<Format> format, std::int64_t length, bool behind) {
    if (!format || length < 0) return false;
    length = LengthWithinInput(from, length, s.SourceFileLength);
    std::int32_t number = s.store.UsualNextNumber(*format);  // most asks, without listing or clock
    if (number == 0) {
        Place place = NextPlace(s, *format, 0);
        if (place.number == 0) return NoPlaceInStore(s, *format, from, length, std::move(place));
        number = place.number;
    }
    FindToWrite find;
    if (!LayOut(s, *format, from, length, find.layout)) {  // a synthesised icon that fails its header test
        s.host.DoEvents();
        return true;
    }
    find.format = *format;
    find.from = from;
    find.length = length;
    // A picture that does not load is refused before it takes a file or a number.
    if (const std::optional<bool> tooLarge = CheckBeforeWriting(s, find))
        return RefusedPicture(s, find.format, from, *tooLarge);
    Store::NextFind next;
    next.number = number;
    if (const std::optional<bool> answer = WriteOrHandOver(s, find, next, behind)) return *answer;
    find.inPlace.reset();  // the scanned file's bytes as they were, before anything else runs
    if (const std::optional<bool> tooLarge = CheckWritten(s, find, next.path))
        return RefusedPicture(s, find.format, from, *tooLarge);
    if (!KeepWrittenFind(s, find.format, next.number, length, next.path, s.SourceFileName, s.SourceFilePath)) {
        s.store.GiveBackNumber(find.format, next.number);
    } else if (!find.unchecked.empty()) {
        NoteUnchecked(s, find.unchecked);
    }
    s.host.DoEvents();
    return true;
}

}  // namespace

std::int64_t LengthWithinInput(std::int64_t from, std::int64_t length, std::uint64_t fileLength) {
    const auto inFile = static_cast<std::int64_t>(fileLength) - (from - 1);  // bytes from `from` on
    if (from < 1 || inFile < 0 || length <= inFile + kZeroFillMost) return length;
    return inFile;
}

bool ExtractMultimediaFile_NOW(ScanState& s, std::int64_t sFromOffset, std::string_view sExtension,
                               std::int64_t sBufferSize) noexcept {
    try {
        return Extract(s, sFromOffset, FormatFromCode(sExtension), sBufferSize, false);
    } catch (...) {
        return NotSavedForLackOfMemory(s);
    }
}

bool ExtractWritingBehind(ScanState& s, std::int64_t sFromOffset, std::string_view sExtension,
                          std::int64_t sBufferSize) noexcept {
    return ExtractWritingBehind(s, sFromOffset, FormatFromCode(sExtension), sBufferSize);
}

bool ExtractWritingBehind(ScanState& s, std::int64_t sFromOffset, std::optional<Format> format,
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
        return Extract(s, sFromOffset, format, sBufferSize, behind);
    } catch (...) {
        return NotSavedForLackOfMemory(s);
    }
}

}  // namespace scan
