// Icons: icon files with their directory (00 00 01), measured to the end of their last image,
// and raw 32x32 icon images without one, measured by their bitmap header, around which the writer
// builds an icon (or, for a monochrome image, a cursor) file.

#include <cstdint>

#include "scan/Detectors.h"
#include "scan/detectors/IconImages.h"

namespace scan {
namespace {

constexpr std::uint32_t kRawIconImageOffset = 22;
constexpr std::uint8_t kRawIconSide = 32;

}  // namespace

bool CheckFor_ICO_vista(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    const icons::Measured icon = icons::MeasureDirectory(s, P, icons::Kind::Icon);
    if (icon.tooLong != 0) s.TellTooLong(P, "ICO", icon.tooLong);
    if (icon.length == 0 || !s.Extract(P, "ICO", icon.length)) return false;
    icons::KeepFile(s, P, icon.length);
    s.SearchCursor += icon.length - 1;  // the next search starts where the icon ends: one may follow
    return true;
}

bool CheckFor_ICO32(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    const std::int64_t dib = P - 1;
    // An image of an icon or cursor file kept already, or one that went out as a raw image.
    if (YparxeiToOffsetStoBMPheader(s, P) || icons::InKeptFile(s, dib)) return false;
    const std::int64_t bytes = icons::DibImageBytes(s, dib);
    if (bytes == 0) return false;
    const std::uint16_t planes = s.U16At(dib + 12);
    const std::uint16_t bitCount = s.U16At(dib + 14);
    const bool cursor = planes == 1 && bitCount == 1;
    if (cursor && !s.Chosen(Format::CUR)) return false;
    s.IconDir = {.reserved = 0, .type = 1, .count = 1};
    s.IconDirEntry = {.width = kRawIconSide, .height = kRawIconSide, .colorCount = 0, .reserved = 0,
                      .planes = planes, .bitCount = bitCount, .bytesInRes = static_cast<std::uint32_t>(bytes),
                      .imageOffset = kRawIconImageOffset};
    s.SynthIconMode = kSynthIconModeOn;
    // The writer puts the DIB's first byte before the match: the rest of the image from P.
    const bool kept = s.Extract(P, cursor ? "CUR" : "ICO", bytes - 1);
    s.SynthIconMode = 0;
    if (!kept) return false;
    s.SearchCursor += 1;
    s.UsedDibPositions.insert(P);
    return true;
}

}  // namespace scan
