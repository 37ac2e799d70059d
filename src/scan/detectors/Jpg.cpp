// JFIF pictures, and the four-colour ones that start with the Adobe marker: measured to the
// first end-of-image marker, or to the one after a Photoshop thumbnail resource when the picture
// carries one.

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "scan/Detectors.h"
#include "scan/Search.h"
#include "scan/detectors/MarkerSearch.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kEndOfImage = "\xFF\xD9"sv;
constexpr std::string_view kThumbnailResource =
    "\x01\x00"
    "8BIM\x04\x06"sv;
constexpr std::size_t kJfifArea = 18;  // "IF" of the JFIF identifier lies within these bytes
constexpr std::string_view kPhotoshop = "PHOTOSHOP";
// After the start of image: the APP14 marker and its 2-byte length, then its identifier.
constexpr std::size_t kMarkerAt = 3;  // bytes after the match's first
constexpr std::uint8_t kAdobeMarker = 0xEE;
constexpr std::size_t kAdobeIdentifierAt = 6;
constexpr std::string_view kAdobe = "Adobe";

// The identifier that makes a match a picture, in its window W: the Adobe marker's "Adobe" right
// after its length when the match starts with that marker, else "IF" (of JFIF) within the first
// bytes.
bool HasJpegIdentifier(const ScanState& s, base::ByteView W) {
    const std::size_t skipped = s.WholeFileMode ? 1 : 0;  // there W starts after the match's first byte
    if (W.size() > kMarkerAt - skipped && W[kMarkerAt - skipped] == kAdobeMarker) {
        const std::size_t at = kAdobeIdentifierAt - skipped;
        return W.size() >= at + kAdobe.size() &&
               std::equal(kAdobe.begin(), kAdobe.end(), W.begin() + static_cast<std::ptrdiff_t>(at),
                          [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
    }
    return InStrNoCase(W.first(std::min(kJfifArea, W.size())), "IF") != 0;
}

}  // namespace

bool CheckFor_JPG(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    const std::int64_t FL = static_cast<std::int64_t>(s.SourceFileLength);
    const base::ByteView W = s.LookAheadWindow();
    std::int64_t p = static_cast<std::int64_t>(FindInWindow(s, W, kEndOfImage));
    if (P == 1) p = FL;
    if (p == 0) {
        if (s.PastWindow(P)) s.TellTooLong(P, s.CurrentFormatName, s.RestFrom(P));  // no end within the window
        return false;
    }

    // A Photoshop block may hold a thumbnail with its own end marker: end after the one that
    // follows the thumbnail resource. Only a block that starts before the end marker counts.
    const std::size_t reach = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(W.size()), p - 1 + kPhotoshop.size() - 1));
    const std::size_t q = FindInWindow(s, W.first(reach), kPhotoshop, 1, MarkerCase::Ignored);
    if (q != 0 && static_cast<std::int64_t>(q) < p) {
        if (const std::size_t r = FindInWindow(s, W, kThumbnailResource, q); r != 0) {
            p = static_cast<std::int64_t>(FindInWindow(s, W, kEndOfImage, r + 1));
        }
    }
    std::int64_t length = p + 2;
    if (!HasJpegIdentifier(s, W)) return false;
    if (P == 1) length = FL;
    if (length > kMaxPosition) return false;  // a find's length is a 32-bit count
    if (!s.Extract(P, s.CurrentFormatName, length)) return false;
    s.SearchCursor += length - kJpgSkipBack;
    return true;
}

std::optional<std::int64_t> JpgFindLengthAt(ScanState& s, std::int64_t P, std::size_t most) {
    if (P <= 1) return std::nullopt;
    std::size_t whole = 0;
    const base::ByteView W = s.LookAheadWindowAt(P, std::max(most, kJfifArea), whole);
    if (W.size() != std::min(whole, std::max(most, kJfifArea))) return std::nullopt;
    if (!HasJpegIdentifier(s, W)) return 0;
    const std::size_t p = InStr(W, kEndOfImage);  // the first in W is the first in the window
    if (p == 0) return W.size() == whole ? std::optional<std::int64_t>(0) : std::nullopt;
    const std::size_t reach = std::min(whole, p - 1 + kPhotoshop.size() - 1);
    if (reach > W.size()) return std::nullopt;
    const std::size_t q = InStrNoCase(W.first(reach), kPhotoshop);
    if (q != 0 && q < p) return std::nullopt;
    const auto length = static_cast<std::int64_t>(p) + 2;
    return length > kMaxPosition ? 0 : length;
}

}  // namespace scan
