#include "scan/FindsWrittenBehind.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>
#include <vector>

#include "scan/FileSystem.h"
#include "scan/FindRows.h"
#include "scan/FindWriter.h"
#include "scan/PictureFindCheck.h"
#include "scan/ScanLosses.h"

namespace scan {
namespace {

using Outcome = FindWriter::Outcome;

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
            if (KeepWrittenFind(s, job.format, next->number, job.length, next->path, job.sourceName,
                                job.sourcePath)) {
                s.findNumbers.Taken(job.format, next->number);
                if (!job.unchecked.empty()) NoteUnchecked(s, job.unchecked);
            }
            return;
        }
        if (outcome == Outcome::NameTaken && clash < kMaxNameClashes) {
            after = next->number;
            continue;
        }
        NoteUnwritten(s, WriteFailureReason(next->path, outcome == Outcome::NameTaken ? EEXIST : error));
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
        if (KeepWrittenFind(s, job.format, kept, job.length, lower ? lower->path : job.path, job.sourceName,
                            job.sourcePath)) {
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
        NoteUnwritten(s, WriteFailureReason(job.path, job.error));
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

}  // namespace

bool HandOver(ScanState& s, const FindToWrite& find, const Store::NextFind& next) {
    const Format f = find.format;
    if (!find.checked && IsCheckedPicture(f)) return false;
    const std::size_t size = find.checked ? find.checked->size() : WrittenSize(find.layout, find.length);
    if (size > FindWriter::kMostBytesOfAFind) return false;
    FindWriter::Job job;
    try {
        job.bytes = s.findWriter.NewBytes(size);
        job.sourceName = s.SourceFileName;
        job.sourcePath = s.SourceFilePath;
        job.path = next.path;
        job.unchecked = find.unchecked;
    } catch (const std::bad_alloc&) {
        return false;
    }
    s.findNumbers.Hold(f, next.number);
    if (find.checked) {
        std::copy(find.checked->begin(), find.checked->end(), job.bytes.begin());
    } else {
        FillFind(s, find.layout, find.from, find.length, job.bytes);
    }
    job.format = f;
    job.number = next.number;
    job.length = find.length;
    if (!s.findWriter.Hand(job)) {
        s.findNumbers.Release(f, next.number);
        return false;
    }
    ++s.FindsWritten;
    return true;
}

void FinishHolding(ScanState& s, Format f, Store::NextFind& next) {
    if (!s.findWriter.Busy()) return;
    s.store.HoldNumber(f, next.number);
    FinishFindWrites(s);
    s.store.GiveBackNumber(f, next.number);
    std::optional<Store::NextFind> lower = s.store.MakeNextSavedFilePath(f, s.SourceFileName, s.host, s.texts);
    if (lower && lower->number < next.number) next = std::move(*lower);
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

}  // namespace scan
