// PPM pictures with raw byte samples and a maximum sample value of 255: the length is the
// header's own length plus width x height x 3.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "scan/Detectors.h"
#include "scan/Search.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::size_t kHeaderWindow = 255;  // bytes of header read at the match
constexpr std::int64_t kMinPpmLength = 11;
constexpr std::int64_t kPpmSkipBack = 9;
constexpr std::size_t kMaxDigits = 9;  // dimensions beyond this can't fit any scanned file

// The decimal number that `part` holds; nothing when it is empty or holds anything but digits.
std::optional<std::int64_t> DecimalNumber(base::ByteView part) {
    if (part.empty() || part.size() > kMaxDigits) return std::nullopt;
    std::int64_t value = 0;
    for (const std::uint8_t c : part) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Width and height: the first two parts of the text split at single spaces.
std::optional<std::pair<std::int64_t, std::int64_t>> Dimensions(base::ByteView text) {
    const std::size_t space = InStr(text, " "sv);
    if (space == 0) return std::nullopt;
    const base::ByteView first = text.first(space - 1);
    base::ByteView second = text.subspan(space);
    if (const std::size_t next = InStr(second, " "sv); next != 0) second = second.first(next - 1);
    const auto w = DecimalNumber(first);
    const auto h = DecimalNumber(second);
    if (!w || !h) return std::nullopt;
    return std::pair{*w, *h};
}

}  // namespace

bool CheckFor_PPM(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    // The header's bytes where the buffer holds them, else a copy (zero past the file's end).
    std::array<std::uint8_t, kHeaderWindow> header;
    base::ByteView H;
    if (const std::uint8_t* held = s.source.HeldBytes(P, kHeaderWindow)) {
        H = base::ByteView(held, kHeaderWindow);
    } else {
        header = s.FieldsAt<kHeaderWindow>(P);
        H = header;
    }
    const std::uint8_t separator = H[2];  // a space or a line feed, as the signatures hold
    const std::uint8_t afterMagic = H[3];

    // Without a "255" after the magic there is no header: looked for once where none is.
    if (InStr(H, "255"sv, 4) == 0) return false;
    // The header ends with the line feed after "255".
    const std::size_t maxval = InStr(H, "255\n"sv, 4);
    const std::int64_t headerLength = maxval != 0 ? static_cast<std::int64_t>(maxval) + 3 : 3;

    std::size_t d = 3;  // the dimensions begin after position d
    if (afterMagic == '#') {
        d = InStr(H, "\n"sv, 4);  // a comment line: skip to its end
        if (d == 0) return false;
    }
    // Without a "255" after the dimensions' start there is no header; looking for it first is
    // quick where separators abound.
    if (InStr(H, "255"sv, d + 1) == 0) return false;
    const char sepThen255[] = {static_cast<char>(separator), '2', '5', '5'};
    const std::size_t e = InStr(H, std::string_view(sepThen255, 4), d);
    if (e == 0 || e < d + 2) return false;
    const auto dims = Dimensions(H.subspan(d, e - 1 - d));
    if (!dims) return false;

    const std::int64_t pixelBytes = dims->first * dims->second * 3;
    const std::int64_t length = pixelBytes + headerLength;
    if (pixelBytes <= 0 || length < kMinPpmLength) return false;
    const auto FL = static_cast<std::int64_t>(s.SourceFileLength);
    if (length > FL || length > kMaxPosition) return false;
    if (!s.Extract(P, s.CurrentFormatName, length)) return false;
    s.SearchCursor += length - kPpmSkipBack;
    return true;
}

}  // namespace scan
