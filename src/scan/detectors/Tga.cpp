// Uncompressed true-colour TGA pictures: the length follows from width, height and the alpha
// bits of the image descriptor, and a TGA 2.0 file's extension area and footer after the pixels
// are taken with it.

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "scan/Detectors.h"
#include "scan/Search.h"

namespace scan {
namespace {

constexpr std::int64_t kTgaHeaderSize = 18;
constexpr std::uint8_t kDescriptorAlpha8 = 8;   // 8 alpha bits: 4 bytes a pixel
constexpr std::uint8_t kDescriptorNoAlpha = 0;  // 3 bytes a pixel

// The TGA 2.0 footer: extension area offset, developer directory offset, signature.
constexpr std::int64_t kFooterSize = 26;
constexpr std::string_view kFooterSignature{"TRUEVISION-XFILE.\0", 18};
constexpr std::int64_t kFooterSignatureAt = 8;
// The extension area: its size field holds its size; the offsets of the tables it names.
constexpr std::int64_t kExtensionSize = 495;
constexpr std::int64_t kColorTableOffsetAt = 482;
constexpr std::int64_t kStampOffsetAt = 486;
constexpr std::int64_t kScanLineOffsetAt = 490;
constexpr std::int64_t kColorTableSize = 2048;  // 256 entries of four 16-bit values

struct Picture {
    std::int64_t start = 0;      // P
    std::int64_t height = 0;
    std::int64_t pixelsEnd = 0;  // the position after the pixels
    std::int64_t bytesPerPixel = 0;
};

// The footer at `at`, when it is one whose offsets name an extension area at `extension` (0:
// none) and no developer directory.
bool FooterAt(ScanState& s, const Picture& p, std::int64_t at, std::int64_t extension) {
    const base::ByteView footer = s.BytesView(at, kFooterSize);
    if (!BytesAt(footer, kFooterSignatureAt + 1, kFooterSignature)) return false;
    const std::int64_t named = s.U32At(at);
    return s.U32At(at + 4) == 0 && named == (extension == 0 ? 0 : extension - p.start);
}

// Where the table at the extension area's offset field `field` ends, when it lies after `after`.
std::int64_t TableEnd(ScanState& s, const Picture& p, std::int64_t extension, std::int64_t field,
                      std::int64_t after) {
    const std::int64_t offset = s.U32At(extension + field);
    const std::int64_t at = p.start + offset;
    if (offset == 0 || at < after) return after;
    if (field == kColorTableOffsetAt) return at + kColorTableSize;
    if (field == kScanLineOffsetAt) return at + 4 * p.height;
    // A postage stamp: its width and height bytes, then its pixels.
    return at + 2 + std::int64_t{s.ByteAt(at)} * s.ByteAt(at + 1) * p.bytesPerPixel;
}

// The picture's length with its TGA 2.0 footer: right after the pixels, or after an extension
// area right after them and the tables that area names after itself. Its length without the
// footer when there is none.
std::int64_t WithFooter(ScanState& s, const Picture& p) {
    const auto FL = static_cast<std::int64_t>(s.SourceFileLength);
    std::int64_t footer = p.pixelsEnd;
    std::int64_t extension = 0;
    if (s.IntegerAt(p.pixelsEnd) == kExtensionSize) {
        extension = p.pixelsEnd;
        footer = extension + kExtensionSize;
        for (const std::int64_t field : {kColorTableOffsetAt, kStampOffsetAt, kScanLineOffsetAt}) {
            footer = std::max(footer, TableEnd(s, p, extension, field, extension + kExtensionSize));
        }
    }
    if (footer + kFooterSize - 1 > FL || !FooterAt(s, p, footer, extension)) return p.pixelsEnd - p.start;
    return footer + kFooterSize - p.start;
}

}  // namespace

bool CheckFor_TGA(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    const std::int64_t width = s.IntegerAt(P + 12);
    const std::int64_t height = s.IntegerAt(P + 14);
    if (width <= 0 || height <= 0) return false;
    const std::uint8_t descriptor = s.ByteAt(P + 17);
    std::int64_t bytesPerPixel = 0;
    if (descriptor == kDescriptorAlpha8) {
        bytesPerPixel = 4;
    } else if (descriptor == kDescriptorNoAlpha) {
        bytesPerPixel = 3;
    } else {
        return false;
    }
    const std::int64_t pixels = kTgaHeaderSize + width * height * bytesPerPixel;
    // The find may end one byte past the end of the file; the writer completes it.
    if (P + pixels - 2 > static_cast<std::int64_t>(s.SourceFileLength)) return false;
    const std::int64_t length =
        WithFooter(s, {.start = P, .height = height, .pixelsEnd = P + pixels, .bytesPerPixel = bytesPerPixel});
    if (length > kMaxPosition) return false;  // a find's length is a 32-bit count
    // Its header and every pixel it states lie in the file: the picture as its writer made it,
    // whatever its pixels hold (transparent black reads like a TGA header).
    const bool kept = s.ExtractWhole(P, s.CurrentFormatName, length);
    // Passed over whether the writer kept the picture or not; the next search reaches a picture
    // right after this one.
    s.SearchCursor += length - 1;
    return kept;
}

}  // namespace scan
