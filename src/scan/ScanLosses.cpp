/*
 * Keeps the tally of what a scan could not save or check in counters and reason strings on
 * ScanState, and turns it into one message at the end. Refused finds go through TellNotSaved,
 * which counts every find but lists each distinct reason once, while failed writes go through
 * NoteUnwritten, which keeps a reason only when nothing was counted before it. FindNotSaved is a
 * separate signal to the extracting code that a find is to be passed over as if kept.
 * ReportScanLosses empties the counters it reads, so it belongs after the last find of a scan.
 */
#include "scan/ScanLosses.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/NumberFormat.h"
#include "scan/ScanStop.h"
#include "scan/Store.h"

namespace scan {
namespace {

// `reason` among those told after the first, unless it is one already.
void TellAlso(const std::string& first, std::vector<std::string>& more, std::string reason) {
    if (reason != first && std::find(more.begin(), more.end(), reason) == more.end()) more.push_back(std::move(reason));
}

// A find not saved, for `reason`: counted, and the reason told once. False.
bool TellNotSaved(ScanState& s, const std::string& reason) {
    // The first reason has a field of its own, so it is compared with only once a find has been
    // counted; at zero it is set below instead.
    if (s.UnwrittenFinds > 0) TellAlso(s.UnwrittenReason, s.UnwrittenMore, reason);
    ++s.UnwrittenFinds;
    if (s.UnwrittenFinds == 1) s.UnwrittenReason = reason;
    return false;
}

// True when `reason` is `code`, ": " and `text`: one comparison of the text, then the few
// characters before it by hand.
bool IsReason(std::string_view reason, std::string_view code, std::string_view text) {
    const std::size_t n = code.size();
    // The size test comes first because it keeps substr and the two separator reads in range. With
    // code "GIF" and a text of 10 characters, only a reason of 15 passes, its text starting at 5.
    if (reason.size() != n + 2 + text.size() || reason.substr(n + 2) != text) return false;
    if (reason[n] != ':' || reason[n + 1] != ' ') return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (reason[i] != code[i]) return false;
    }
    return true;
}

// The same as TellNotSaved with `code`, ": " and `text`, made into one string only when it is
// not told yet: a flood of finds refused for one reason builds it once.
bool TellNotSaved(ScanState& s, std::string_view code, std::string_view text) {
    if (s.UnwrittenFinds > 0 &&
        (IsReason(s.UnwrittenReason, code, text) ||
         std::any_of(s.UnwrittenMore.begin(), s.UnwrittenMore.end(),
                     [&](const std::string& r) { return IsReason(r, code, text); }))) {
        ++s.UnwrittenFinds;
        return false;
    }
    return TellNotSaved(s, std::string(code) + ": " + std::string(text));
}

}  // namespace

// A failure after the first only raises the count: its reason is not added to UnwrittenMore.
void NoteUnwritten(ScanState& s, const std::string& reason) {
    if (s.UnwrittenFinds++ == 0) s.UnwrittenReason = reason;
}

void NoteUnchecked(ScanState& s, const std::string& reason) {
    if (s.UncheckedFinds++ == 0) {
        s.UncheckedReason = reason;
    } else {
        TellAlso(s.UncheckedReason, s.UncheckedMore, reason);
    }
}

void NotSaved(ScanState& s, const std::string& reason) {
    NoteUnwritten(s, reason);
    s.FindNotSaved = true;
}

// Building the message takes memory too, so the fallback touches only a counter and a flag; an
// exception leaving this noexcept function would end the program.
bool NotSavedForLackOfMemory(ScanState& s) noexcept {
    try {
        NotSaved(s, std::strerror(ENOMEM));
    } catch (...) {
        ++s.UnwrittenFinds;
        s.FindNotSaved = true;
    }
    return false;
}

bool RefusedPicture(ScanState& s, Format f, std::int64_t from, bool tooLarge) {
    if (!tooLarge) return false;
    // Only the latest start and format told are remembered, in fields shared with UndecodedPicture
    // and PictureNotLoaded. A GIF at 5000 tried with three ends is counted once, whichever of the
    // three functions refuses it, but a JPG at 5000 is told anew.
    if (s.ToldTooLargeAt == from && s.ToldTooLargeFormat == f) return false;
    s.ToldTooLargeAt = from;
    s.ToldTooLargeFormat = f;
    return TellNotSaved(s, Info(f).code, s.texts.pictureTooLarge);
}

bool TooLargeToSave(ScanState& s, Format f) {
    // The formats named here get the video wording even if their group is 1.
    const bool sound = Info(f).sideBarGroup == 1 && f != Format::AVI && f != Format::ASF && f != Format::BIK &&
                       f != Format::FLC && f != Format::SWF;
    return TellNotSaved(s, std::string(Info(f).code) + ": " + (sound ? s.texts.songTooLarge : s.texts.videoTooLarge));
}

bool UndecodedPicture(ScanState& s, Format f, std::int64_t from, const std::string& kind) {
    if (s.ToldTooLargeAt == from && s.ToldTooLargeFormat == f) return false;
    s.ToldTooLargeAt = from;
    s.ToldTooLargeFormat = f;
    // The kind is part of the reason, so two kinds of one format are listed separately.
    return TellNotSaved(s, std::string(Info(f).code) + ": " + s.texts.kindNotDecoded + " (" + kind + ")");
}

bool PictureNotLoaded(ScanState& s, Format f, std::int64_t from, bool cut) {
    if (s.ToldTooLargeAt == from && s.ToldTooLargeFormat == f) return false;
    s.ToldTooLargeAt = from;
    s.ToldTooLargeFormat = f;
    return TellNotSaved(s, Info(f).code, cut ? s.texts.pieceNotLoaded : s.texts.pictureNotLoaded);
}

bool PastFindBound(ScanState& s, std::string_view format) {
    TellNotSaved(s, format, s.texts.pastFindBound);
    // Unlike the picture refusals above, this sets the flag, so ExtractWithin reports the find as
    // kept and the detector moves past it.
    s.FindNotSaved = true;
    return false;
}

std::string WriteFailureReason(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}

std::string TooLargeReason(const ScanState& s, Format f) {
    return std::string(Info(f).code) + ": " + s.texts.pictureTooLarge;
}

std::string NoMemoryReason(const ScanState& s, Format f) {
    return std::string(Info(f).code) + ": " + s.texts.noMemoryToCheck;
}

std::string NoPlaceReason(ScanState& s, Format f, bool noNumberLeft, std::string folderNotMade,
                          const std::string& unfinishedFile) {
    // Running out of numbers leaves the scan going; a folder that cannot be made stops it.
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

void ReportScanLosses(ScanState& s) {
    std::string text = TakeStopText(s);
    std::vector<std::string> none;
    const auto tell = [&text](const std::string& what, std::int64_t& count, std::string& reason,
                              std::vector<std::string>& more) {
        // Each heading is emptied once written, and one with a zero count adds no text.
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
    // Every file that could not be opened is named, up to a number; the rest are counted.
    const std::int64_t unnamed = s.UnopenedFiles - 1 - static_cast<std::int64_t>(s.UnopenedMore.size());
    if (s.UnopenedFiles > 0 && unnamed > 0) {
        s.UnopenedMore.push_back(s.texts.andWord + " " + base::FormatNumber(static_cast<double>(unnamed), "#,##0") +
                                 " " + (unnamed == 1 ? s.texts.moreFile : s.texts.moreFiles));
    }
    tell(s.texts.filesNotOpened, s.UnopenedFiles, s.UnopenedReason, s.UnopenedMore);
    if (!text.empty()) s.host.ShowCriticalMessage(text);
}

}  // namespace scan
