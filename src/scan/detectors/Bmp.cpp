// Bitmaps: files with their 14-byte header ("BM") and any info header readers take (OS/2's too),
// and raw DIBs (biSize 40) to which the writer gives a synthesised file header.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/ByteReader.h"
#include "scan/Detectors.h"
#include "scan/detectors/IconImages.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::int64_t kMinBitmapSize = 65;      // a find must be longer than 64 bytes
constexpr std::size_t kBmpHeadBytes = 19;        // read from disk after "BM"
constexpr std::size_t kDibSizeSearchSpan = 18;   // 28 00 00 must lie in W[1..18]
constexpr std::int64_t kFileHeaderSize = 14;
constexpr std::int64_t kDibAfterHeader = 15;     // P + 15: the DIB after the file header, plus one
constexpr std::int32_t kInfoHeaderSize = 40;
constexpr std::uint16_t kBitmapType = 19778;     // "BM"
constexpr std::size_t kDibFieldsRead = 24;       // of a raw DIB's header: up to its image size

// OS/2 2.x info headers: 64 bytes, or any even length from 16 on, the fields left out read as 0.
constexpr std::int32_t kMinOs2InfoHeader = 16;
constexpr std::int32_t kMaxOs2InfoHeader = 64;

// Info-header sizes readers take: the core header, the info header and its three extensions, and
// the OS/2 2.x header with its shorter forms.
bool KnownInfoHeader(std::int32_t size) {
    const bool os2 = size >= kMinOs2InfoHeader && size <= kMaxOs2InfoHeader && size % 2 == 0;
    return os2 || size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// True when the file header at P is followed by an info header readers take and its pixels'
// offset lies past that header and within the file's size.
bool InfoHeaderHolds(ScanState& s, std::int64_t P) {
    const auto header = s.FieldsAt<kFileHeaderSize + 4>(P);  // zero past the file's end
    base::ByteReader r(header);
    const std::int64_t size = r.At(2).I32Le();
    const std::int64_t offBits = r.At(10).I32Le();
    const std::int32_t infoSize = r.I32Le();
    return KnownInfoHeader(infoSize) && offBits >= kFileHeaderSize + infoSize && offBits <= size;
}

// True when a DIB's size (28 00 00) lies in `w`.
bool HoldsDibSize(base::ByteView w) {
    if (w.size() < 3) return false;
    const std::size_t last = w.size() - 3;  // the last place it may begin
    // Most windows have no 28 byte where it may begin: told eight places at a time.
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    std::size_t i = 0;
    for (; i + 8 <= last + 1; i += 8) {
        std::uint64_t v;
        std::memcpy(&v, w.data() + i, sizeof v);
        const std::uint64_t x = v ^ (kOnes * 0x28);
        if (((x - kOnes) & ~x & (kOnes * 0x80)) != 0) break;  // a 28 among them
    }
    for (; i <= last; ++i) {
        if (w[i] == 0x28 && w[i + 1] == 0 && w[i + 2] == 0) return true;
    }
    return false;
}

bool InRange(std::int64_t length) { return length >= kMinBitmapSize && length <= kMaxFindSize; }

// Colour-table bytes less four (the first try's OffBits is four bytes short); -1 for a depth
// that is not taken.
std::int64_t ColourTableLessFour(std::int16_t bitCount) {
    switch (bitCount) {
        case 1: return 4;
        case 4: return 60;
        case 8: return 1020;
        case 24: return 0;
        default: return -1;
    }
}

bool TryRawDib(ScanState& s, std::int64_t offBits, std::int32_t sizeImage) {
    const std::int64_t size = offBits + sizeImage;
    const std::int64_t length = size - kFileHeaderSize;
    if (!InRange(length)) return false;
    s.BitmapFileHeader = {.type = kBitmapType, .size = static_cast<std::uint32_t>(size),
                          .reserved1 = 0, .reserved2 = 0, .offBits = static_cast<std::uint32_t>(offBits)};
    return s.Extract(s.MatchPosition, "BMP", length);
}

}  // namespace

bool YparxeiToOffsetStoBMPheader(const ScanState& s, std::int64_t position) noexcept {
    return s.UsedDibPositions.count(position) != 0;
}

bool CheckFor_BMP(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    const base::ByteView W = s.WholeFileMode ? s.LookAheadWindow() : s.BytesView(P, kBmpHeadBytes);
    if (!HoldsDibSize(W.first(std::min(W.size(), kDibSizeSearchSpan))) && !InfoHeaderHolds(s, P)) {
        return false;
    }
    const std::int64_t size = s.LongAt(P + 2);
    if (size > kMaxFindSize) s.TellTooLong(P, "BMP", size);
    if (size < kMinBitmapSize || size > kMaxFindSize) return false;
    if (!s.Extract(P, "BMP", size)) return false;
    s.SearchCursor += 1;
    s.UsedDibPositions.insert(P + kDibAfterHeader);
    return true;
}

bool CheckFor_BMP2(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    // The header's fields read at once (zero past the file's end, as one by one).
    const auto header = s.FieldsAt<kDibFieldsRead>(P);
    base::ByteReader r(header);
    const std::int32_t biSize = r.I32Le();
    const std::int16_t planes = r.At(12).I16Le();
    const std::int16_t bitCount = r.I16Le();
    const std::int32_t sizeImage = r.At(20).I32Le();
    const std::int64_t e = ColourTableLessFour(bitCount);
    if (biSize != kInfoHeaderSize || (planes == 1 && bitCount == 1) || sizeImage > s.Remaining() || e < 0) {
        return false;
    }
    // The DIB went out already: with a bitmap file, as a raw icon, or inside an icon or cursor file.
    if (YparxeiToOffsetStoBMPheader(s, P + 1) || icons::InKeptFile(s, P)) return false;
    if (!InRange(54 + e + sizeImage - kFileHeaderSize)) return false;
    s.RawDibMode = kRawDibModeOn;
    bool kept = TryRawDib(s, 54 + e, sizeImage);
    if (!kept) kept = TryRawDib(s, 58 + e, sizeImage);  // the real colour-table size
    s.RawDibMode = 0;
    if (!kept) return false;
    s.SearchCursor += 2;
    return true;
}

}  // namespace scan
