/*
 * Compares the offsets and sizes a picture's bytes state with the number of bytes there are,
 * without decoding a pixel. PlatformBytesSafe picks the bitmap or the icon check by the first
 * bytes and lets other kinds pass. PngChunksFit stands apart and is called on its own for PNG
 * data.
 */
#include "pictures/win/PictureLoaderLimits.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace pictures {
namespace {

constexpr std::uint32_t kBitmapCoreHeaderSize = 12;

bool StartsWith(base::ByteView head, std::string_view magic) {
    if (head.size() < magic.size()) return false;
    for (std::size_t i = 0; i < magic.size(); ++i) {
        // The cast matters for 0x89 in the PNG signature: a signed char holds it as -119, which
        // does not equal 137.
        if (head[i] != static_cast<std::uint8_t>(magic[i])) return false;
    }
    return true;
}

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kRle8 = 1, kRle4 = 2, kBitfields = 3;

// Bytes in a row, padded to a multiple of four: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 =
// 3, so 12 bytes.
std::uint64_t Stride(std::uint64_t width, std::uint32_t bits) { return ((width * bits + 31) / 32) * 4; }

bool KnownDepth(std::uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

bool BitmapDataFits(base::ByteView file) {
    base::ByteReader r(file);
    const std::uint32_t offBits = r.At(10).U32Le();
    const std::uint32_t infoSize = r.U32Le();
    if (!r.Ok() || offBits > file.size()) return false;
    std::uint64_t width = 0, height = 0;
    std::uint32_t bits = 0, compression = 0, sizeImage = 0, used = 0;
    bool bottomUp = true;
    if (infoSize == kBitmapCoreHeaderSize) {
        width = r.U16Le();
        height = r.U16Le();
        r.U16Le();
        bits = r.U16Le();
    } else if (infoSize >= kInfoHeaderSize) {
        const std::int32_t w = r.I32Le();
        const std::int32_t h = r.I32Le();
        r.U16Le();
        bits = r.U16Le();
        compression = r.U32Le();
        sizeImage = r.U32Le();
        r.Skip(8);
        used = r.U32Le();
        if (w <= 0 || h == 0 || h == INT32_MIN) return false;
        width = static_cast<std::uint64_t>(w);
        height = static_cast<std::uint64_t>(std::llabs(h));
        bottomUp = h > 0;
    } else {
        return false;
    }
    if (!r.Ok() || width == 0 || height == 0 || !KnownDepth(bits)) return false;
    if (used > 256 && bits <= 8) return false;
    // A count of 0 means the full palette of the depth: 8 bits give 256 entries, and a 40-byte
    // header then needs 14 + 40 + 1024 = 1078 bytes.
    const std::uint64_t entries = used ? used : (bits <= 8 ? 1u << bits : 0);
    const std::uint64_t entryBytes = infoSize == kBitmapCoreHeaderSize ? 3 : 4;
    const std::uint64_t masks = compression == kBitfields && infoSize == kInfoHeaderSize ? 12 : 0;
    if (kFileHeaderSize + infoSize + masks + entries * entryBytes > file.size()) return false;
    if (compression == 0 || compression == kBitfields) {
        // Even with the largest sides accepted above and 32 bits a pixel, this sum stays within 64
        // bits.
        return std::uint64_t{offBits} + Stride(width, bits) * height <= file.size();
    }
    // The length of run-length data does not follow from width and height, so the header has to
    // state it.
    const bool rle = (compression == kRle8 && bits == 8) || (compression == kRle4 && bits == 4);
    return rle && bottomUp && sizeImage > 0 && std::uint64_t{offBits} + sizeImage <= file.size();
}

bool IconEntriesFit(base::ByteView file) {
    base::ByteReader r(file);
    r.U16Le();
    r.U16Le();
    const std::uint16_t count = r.U16Le();
    if (!r.Ok() || count == 0) return false;
    for (std::uint16_t i = 0; i < count; ++i) {
        r.Skip(8);
        const std::uint32_t size = r.U32Le();
        const std::uint32_t offset = r.U32Le();
        if (!r.Ok() || size < kInfoHeaderSize) return false;
        // Added in 64 bits: in 32 bits 0xFFFFFFF0 + 40 would wrap to 24 and pass.
        if (std::uint64_t{offset} + size > file.size()) return false;
    }
    return true;
}

bool PngChunksFit(base::ByteView file) {
    constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    constexpr std::uint64_t kChunkHeader = 8, kCrc = 4;
    if (!StartsWith(file, kSignature)) return true;
    std::uint64_t at = kSignature.size();
    // `at` is at most the file's size here, so the subtraction cannot wrap. A first chunk of 13
    // bytes moves it from 8 to 33.
    while (file.size() - at >= kChunkHeader) {
        const std::uint64_t length = base::ByteReader(file).At(at).U32Be();
        if (StartsWith(file.subspan(at + 4), "IEND")) return true;
        at += kChunkHeader + length + kCrc;
        if (at > file.size()) return false;
    }
    return true;
}

bool PlatformBytesSafe(base::ByteView file) {
    if (StartsWith(file, "BM")) return BitmapDataFits(file);
    // The lengths are given because a view made from a literal that starts with a zero byte would
    // be empty.
    if (StartsWith(file, std::string_view("\0\0\1\0", 4)) || StartsWith(file, std::string_view("\0\0\2\0", 4))) {
        return IconEntriesFit(file);
    }
    return true;
}

}  // namespace pictures
