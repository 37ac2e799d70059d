#include "scan/PictureLookAhead.h"

#include <algorithm>
#include <vector>

#include "scan/Detectors.h"
#include "scan/FindBytes.h"
#include "scan/PictureChecksAhead.h"

namespace scan {
namespace {

// Offered beyond the find being checked: one for each worker that checks ahead, and one more.
const std::size_t kFindsAhead = std::max(4, PictureChecksAhead::DefaultThreads() + 1);
constexpr std::size_t kMostFindAhead = 1048576;   // larger finds are checked in their turn

}  // namespace

void DropPicturesAhead(ScanState& s) {
    s.PicturesAhead.clear();
    s.host.DropOfferedPictures();
}

namespace {

void OfferAhead(ScanState& s, Format format, std::int64_t from, std::int64_t length) {
    if (format != Format::JPG || s.SynthIconMode == kSynthIconModeOn || s.UpcomingMatches.empty()) {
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
    std::int64_t lastFrom = ahead.empty() ? from : ahead.back().first;
    std::int64_t lastLength = ahead.empty() ? length : ahead.back().second;
    std::vector<std::uint8_t> bytes;
    auto next = s.UpcomingMatches.begin();
    while (ahead.size() < kFindsAhead) {
        // The next match the pass hands on after a kept find moves the cursor past its length.
        const std::int64_t after =
            lastFrom - s.BlockStart + std::max<std::int64_t>(1, lastLength - (kJpgSkipBack - 1));
        next = std::lower_bound(next, s.UpcomingMatches.end(), after);
        if (next == s.UpcomingMatches.end()) return;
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

}  // namespace

void OfferPicturesAhead(ScanState& s, Format format, std::int64_t from, std::int64_t length) noexcept {
    try {
        OfferAhead(s, format, from, length);
    } catch (...) {
        s.PicturesAhead.clear();  // no copy or thread to be had: each find is checked in its turn
    }
}

}  // namespace scan
