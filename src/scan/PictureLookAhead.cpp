#include "scan/PictureLookAhead.h"

#include <algorithm>
#include <vector>

#include "scan/Detectors.h"
#include "scan/FindBytes.h"
#include "scan/PictureChecksAhead.h"

namespace scan {
namespace {

// Offered beyond the find being checked: enough to keep every worker busy through the passes of
// the rows before the JPEG rows, and through a run of finds the engine passes quickly.
constexpr std::size_t kFindsAhead = PictureChecksAhead::kMostOffered;
constexpr std::size_t kMostFindAhead = 1048576;   // larger finds are checked in their turn

}  // namespace

void DropPicturesAhead(ScanState& s) {
    s.PicturesAhead.clear();
    s.host.DropOfferedPictures();
}

namespace {

// Offers the finds of the pass over `upcoming` (0-based in the block, in order) that follow the
// last find ahead, else the find of `lastLength` bytes at `lastFrom` (with `lastLength` 0, from
// the pass's first match), until kFindsAhead are ahead.
void TopUp(ScanState& s, Format format, std::span<const std::uint32_t> upcoming, std::int64_t lastFrom,
           std::int64_t lastLength) {
    auto& ahead = s.PicturesAhead;
    if (!ahead.empty()) {
        lastFrom = ahead.back().first;
        lastLength = ahead.back().second;
    }
    std::vector<std::uint8_t> bytes;
    auto next = upcoming.begin();
    while (ahead.size() < kFindsAhead) {
        // The next match the pass hands on after a kept find moves the cursor past its length.
        const std::int64_t after =
            lastLength == 0 ? 0
                            : lastFrom - s.BlockStart + std::max<std::int64_t>(1, lastLength - (kJpgSkipBack - 1));
        next = std::lower_bound(next, upcoming.end(), after);
        if (next == upcoming.end()) return;
        const std::int64_t P = s.BlockStart + *next;
        const std::optional<std::int64_t> measured = JpgFindLengthAt(s, P, kMostFindAhead);
        if (!measured) return;
        if (*measured == 0) {  // passed over without a find: the pass goes on at the next match
            ++next;
            continue;
        }
        if (!CopyFindAsWritten(s, format, P, *measured, bytes)) return;
        s.host.OfferPictureBytes(bytes, format);
        ahead.emplace_back(P, *measured);
        lastFrom = P;
        lastLength = *measured;
    }
}

void OfferAhead(ScanState& s, Format format, std::int64_t from, std::int64_t length) {
    // Another format's check leaves the guesses of a JPEG pass still to come as they are.
    if (format != Format::JPG || !s.host.ChecksAhead()) return;
    if (s.SynthIconMode == kSynthIconModeOn || s.UpcomingMatches.empty()) {
        s.PicturesAhead.clear();
        return;
    }
    // Offered before and still ahead: the guesses past this find stand when it was guessed.
    auto& ahead = s.PicturesAhead;
    const auto it = std::find(ahead.begin(), ahead.end(), std::pair{from, length});
    if (it == ahead.end()) {
        ahead.clear();
    } else {
        ahead.erase(ahead.begin(), it + 1);
    }
    TopUp(s, format, s.UpcomingMatches, from, length);
}

}  // namespace

void OfferPicturesAhead(ScanState& s, Format format, std::int64_t from, std::int64_t length) noexcept {
    try {
        OfferAhead(s, format, from, length);
    } catch (...) {
        s.PicturesAhead.clear();  // no copy or thread to be had: each find is checked in its turn
    }
}

void OfferFirstPicturesOfPass(ScanState& s, std::span<const std::uint32_t> matches) noexcept {
    try {
        s.PicturesAhead.clear();
        if (s.host.ChecksAhead() && s.SynthIconMode != kSynthIconModeOn) TopUp(s, Format::JPG, matches, 0, 0);
    } catch (...) {
        s.PicturesAhead.clear();
    }
}

}  // namespace scan
