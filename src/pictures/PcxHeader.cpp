/*
 * Converts between the 128 raw header bytes and a PcxHeader, with 16-bit fields low byte first,
 * and derives the picture sizes from it. Parsing takes the fields in file order through one
 * reader, while serializing writes them at fixed offsets, so a change to the layout has to be made
 * in both. Neither direction checks any value; that is left to IsPcx and to the callers of the
 * size methods.
 */
#include "pictures/PcxHeader.h"

#include <algorithm>

namespace pictures {
namespace {

std::optional<std::int16_t> Fit16(int value) {
    if (value < -32768 || value > 32767) return std::nullopt;
    return static_cast<std::int16_t>(value);
}

void PutU16(std::array<std::uint8_t, kPcxHeaderSize>& out, std::size_t at, std::int16_t value) {
    const auto v = static_cast<std::uint16_t>(value);
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

bool PcxHeader::IsPcx() const {
    const bool knownVersion = version == 0 || version == 2 || version == 3 || version == 5;
    return manufacturer == kPcxManufacturer && encoding < 2 && knownVersion;
}

// The subtraction is done in int, so it cannot overflow: -32768 to 32767 gives 65536, which
// becomes nullopt. Swapped corners still give a value, 10 to 5 being -4, so callers must test for
// sizes above 0.
std::optional<std::int16_t> PcxHeader::Width() const { return Fit16(int{xMax} - xMin + 1); }
std::optional<std::int16_t> PcxHeader::Height() const { return Fit16(int{yMax} - yMin + 1); }
std::optional<std::int32_t> PcxHeader::BytesPerScanline() const {
    return std::int32_t{nPlanes} * bytesPerLine;
}

PcxHeader ParsePcxHeader(base::ByteView file) {
    // Missing header bytes read as zeros, as a short file's fields would.
    std::array<std::uint8_t, kPcxHeaderSize> raw{};
    std::copy_n(file.begin(), std::min(file.size(), raw.size()), raw.begin());
    base::ByteReader r(raw);
    PcxHeader h;
    h.manufacturer = r.U8();
    h.version = r.U8();
    h.encoding = r.U8();
    h.bitsPerPixel = r.U8();
    h.xMin = r.I16Le();
    h.yMin = r.I16Le();
    h.xMax = r.I16Le();
    h.yMax = r.I16Le();
    h.hDpi = r.I16Le();
    h.vDpi = r.I16Le();
    const base::ByteView map = r.BytesView(h.colormap.size());
    std::copy(map.begin(), map.end(), h.colormap.begin());
    // Skips byte 64, so that the planes come from offset 65.
    r.U8();  // reserved
    h.nPlanes = r.U8();
    h.bytesPerLine = r.I16Le();
    h.paletteInfo = r.I16Le();
    return h;
}

std::array<std::uint8_t, kPcxHeaderSize> SerializePcxHeader(const PcxHeader& h) {
    // Byte 64 and bytes 70 to 127 stay zero, so whatever a parsed file held there is not carried
    // over.
    std::array<std::uint8_t, kPcxHeaderSize> out{};
    out[0] = h.manufacturer;
    out[1] = h.version;
    out[2] = h.encoding;
    out[3] = h.bitsPerPixel;
    PutU16(out, 4, h.xMin);
    PutU16(out, 6, h.yMin);
    PutU16(out, 8, h.xMax);
    PutU16(out, 10, h.yMax);
    PutU16(out, 12, h.hDpi);
    PutU16(out, 14, h.vDpi);
    std::copy(h.colormap.begin(), h.colormap.end(), out.begin() + 16);
    out[65] = h.nPlanes;
    PutU16(out, 66, h.bytesPerLine);
    PutU16(out, 68, h.paletteInfo);
    return out;
}

}  // namespace pictures
