#include "pictures/TiffKinds.h"

#include <cstdint>

namespace pictures {
namespace {

constexpr std::uint16_t kBitsPerSample = 258;
constexpr std::uint16_t kCompression = 259;
constexpr std::uint16_t kEntrySize = 12;
constexpr std::uint16_t kShort = 3;

// Sample sizes the library's reader decodes: bitmaps of 1, 4 and 8 bits, and 16, 32 and 64 bits
// (integer and floating point) that it converts for the platform.
bool SampleSizeDecoded(std::uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 32 || bits == 64;
}

// Compressions of the library's build: none, the CCITT codings, LZW, both JPEG codings, Deflate,
// PackBits, NeXT, ThunderScan, PixarLog and SGI's log codings.
bool CompressionDecoded(std::uint32_t c) {
    switch (c) {
        case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 32946: case 32773:
        case 32766: case 32809: case 32908: case 32909: case 34676: case 34677:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string TiffKindNotDecoded(base::ByteView file) {
    if (file.size() < 8 || file[0] != 'I' || file[1] != 'I') return {};
    base::ByteReader r(file);
    const std::uint32_t first = r.At(4).U32Le();
    if (!r.Ok() || first > file.size()) return {};
    const std::uint16_t count = r.At(first).U16Le();
    std::uint32_t bits = 1;
    std::uint32_t compression = 1;
    for (std::uint32_t i = 0; i < count && r.Ok(); ++i) {
        r.At(first + 2 + std::size_t{kEntrySize} * i);
        const std::uint16_t tag = r.U16Le();
        const std::uint16_t type = r.U16Le();
        const std::uint32_t n = r.U32Le();
        std::uint32_t value = type == kShort ? r.U16Le() : r.U32Le();
        if (tag == kBitsPerSample && type == kShort && n > 2) {  // the first sample's, where the values are
            value = r.At(r.At(first + 2 + std::size_t{kEntrySize} * i + 8).U32Le()).U16Le();
        }
        if (tag == kBitsPerSample) bits = value;
        if (tag == kCompression) compression = value;
    }
    if (!r.Ok()) return {};
    if (!SampleSizeDecoded(bits)) return std::to_string(bits) + (bits == 1 ? " bit" : " bits") + " a sample";
    if (!CompressionDecoded(compression)) return "compression " + std::to_string(compression);
    return {};
}

}  // namespace pictures
