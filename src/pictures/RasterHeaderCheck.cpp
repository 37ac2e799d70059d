// Header checks of the raster formats whose cost the header alone decides, or whose data is
// walked cheaply: BMP, icons and cursors, animated cursors, GIF, TGA, PCX, IFF and PPM.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "pictures/AniPlatformCheck.h"
#include "pictures/AniReader.h"
#include "pictures/PictureHeaderCheckParts.h"

namespace pictures::check {
namespace {

constexpr std::size_t kBitmapFileHeaderSize = 14;
constexpr std::uint32_t kBitmapCoreHeaderSize = 12;
constexpr std::uint32_t kBitmapInfoHeaderSize = 40;
constexpr std::size_t kIconDirSize = 6;
constexpr std::size_t kIconEntrySize = 16;

// Width and height of a DIB header (core or info); `halfHeight` for icon images, whose
// height counts the colour and the mask rows.
BudgetRefusal DibHeaderPixels(base::ByteView header, bool halfHeight) {
    base::ByteReader r(header);
    const std::uint32_t size = r.U32Le();
    std::int64_t w = 0, h = 0;
    if (size == kBitmapCoreHeaderSize) {
        w = r.U16Le();
        h = r.U16Le();
    } else if (size >= 16) {
        w = r.I32Le();
        h = r.I32Le();
    } else {
        return r.Ok() ? BudgetRefusal::BadHeader : BudgetRefusal::Truncated;
    }
    if (!r.Ok()) return BudgetRefusal::Truncated;
    const std::uint64_t width = static_cast<std::uint64_t>(std::llabs(w));
    std::uint64_t height = static_cast<std::uint64_t>(std::llabs(h));
    if (halfHeight && height > 1) height /= 2;
    return Pixels(width, height);
}

std::uint64_t Stride(std::uint64_t width, std::uint64_t bits) {
    return (width * bits + 31) / 32 * 4;
}

// One icon directory image: a PNG, or a DIB with colour and mask rows.
BudgetRefusal CheckIconImage(base::ByteView image, int depth) {
    if (StartsWith(image, "\x89PNG\r\n\x1a\n"))
        return CheckNested(image, PictureFormat::Png, depth + 1);
    return DibHeaderPixels(image, true);
}

// Skips a chain of GIF sub-blocks; false when the file ends inside it.
bool SkipSubBlocks(base::ByteReader& r) {
    for (;;) {
        const std::uint8_t length = r.U8();
        if (!r.Ok()) return false;
        if (length == 0) return true;
        r.Skip(length);
    }
}

}  // namespace

BudgetRefusal CheckPackedDib(base::ByteView dib, std::optional<std::uint64_t> bitsBytes) {
    base::ByteReader r(dib);
    const std::uint32_t size = r.U32Le();
    if (!r.Ok()) return BudgetRefusal::RecordCountsDoNotFit;
    if (size < kBitmapCoreHeaderSize || size > dib.size())
        return BudgetRefusal::RecordCountsDoNotFit;
    if (const BudgetRefusal pixels = DibHeaderPixels(dib, false); pixels != BudgetRefusal::None) {
        return pixels;
    }
    const bool core = size == kBitmapCoreHeaderSize;
    const std::uint64_t width =
        core ? r.At(4).U16Le()
             : static_cast<std::uint64_t>(std::llabs(std::int64_t{r.At(4).I32Le()}));
    const std::uint64_t height =
        core ? r.U16Le() : static_cast<std::uint64_t>(std::llabs(std::int64_t{r.I32Le()}));
    const std::uint64_t bits = core ? r.At(10).U16Le() : r.At(14).U16Le();
    const std::uint64_t compression = !core && size >= 20 ? r.At(16).U32Le() : 0;
    const std::uint64_t used = !core && size >= 36 ? r.At(32).U32Le() : 0;
    if (!r.Ok()) return BudgetRefusal::RecordCountsDoNotFit;
    if (bits > 32) return BudgetRefusal::BadHeader;
    constexpr std::uint64_t kBiRgb = 0, kBiBitfields = 3;
    if (!bitsBytes) {
        // The platform's count: the colours used (at most 256) or all of a depth up to 8.
        const std::uint64_t colours =
            used ? std::min<std::uint64_t>(used, 256) : (bits <= 8 ? 1u << bits : 0);
        const std::uint64_t masks =
            compression == kBiBitfields && size == kBitmapInfoHeaderSize ? 12 : 0;
        const std::uint64_t table = size + masks + colours * (core ? 3 : 4);
        if (table > dib.size()) return BudgetRefusal::RecordCountsDoNotFit;
        bitsBytes = dib.size() - table;
    }
    // Only uncompressed rows have a size their header decides.
    if ((compression == kBiRgb || compression == kBiBitfields) &&
        Stride(width, bits) * height > *bitsBytes) {
        return BudgetRefusal::RecordCountsDoNotFit;
    }
    return BudgetRefusal::None;
}

BudgetRefusal CheckBmp(base::ByteView file) {
    if (file.size() < kBitmapFileHeaderSize) return BudgetRefusal::Truncated;
    return DibHeaderPixels(file.subspan(kBitmapFileHeaderSize), false);
}

bool BmpHeaderLooksWritten(base::ByteView head, std::uint64_t size) {
    base::ByteReader r(head);
    if (r.U8() != 'B' || r.U8() != 'M') return false;
    const std::uint64_t offBits = r.At(10).U32Le();
    const std::uint32_t header = r.U32Le();
    const bool core = header == kBitmapCoreHeaderSize;
    if (!core && header != kBitmapInfoHeaderSize && header != 52 && header != 56 && header != 64 &&
        header != 108 && header != 124)
        return false;
    const std::int64_t w = core ? r.U16Le() : r.I32Le();
    const std::int64_t h = core ? r.U16Le() : r.I32Le();
    const std::uint16_t planes = r.U16Le(), bits = r.U16Le();
    const std::uint32_t compression = core ? 0 : r.U32Le();
    if (!r.Ok() || w <= 0 || h == 0 || h == INT32_MIN || planes != 1 || compression > 6) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    constexpr std::uint32_t kBiRgb = 0, kBiBitfields = 3;
    // Uncompressed rows have a size the header decides: the file holds them.
    if (compression != kBiRgb && compression != kBiBitfields) return true;
    const std::uint64_t rows = Stride(static_cast<std::uint64_t>(w), bits) * static_cast<std::uint64_t>(std::llabs(h));
    return offBits <= size && rows <= size - offBits;
}

bool PcxHeaderLooksWritten(base::ByteView head) {
    constexpr std::uint8_t kManufacturer = 0x0A;
    base::ByteReader r(head);
    const std::uint8_t manufacturer = r.U8();
    const std::uint8_t encoding = r.At(2).U8(), bits = r.U8();
    const std::uint16_t xMin = r.U16Le(), yMin = r.U16Le(), xMax = r.U16Le(), yMax = r.U16Le();
    const std::uint8_t reserved = r.At(64).U8(), planes = r.U8();
    const std::uint16_t bytesPerLine = r.U16Le();
    if (!r.Ok() || manufacturer != kManufacturer || encoding > 1 || reserved != 0 || xMax < xMin || yMax < yMin)
        return false;
    if ((bits != 1 && bits != 2 && bits != 4 && bits != 8) || planes < 1 || planes > 4) return false;
    // A writer gives each plane's line an even count of bytes, at least those its pixels take.
    const std::uint64_t width = std::uint64_t{xMax} - xMin + 1;
    return bytesPerLine % 2 == 0 && bytesPerLine >= (width * bits + 7) / 8;
}

bool GifHeaderLooksWritten(base::ByteView head) {
    base::ByteReader r(head);
    const std::uint8_t flags = r.At(10).U8();
    // After the screen and its colour table comes a block: an extension, an image or the end.
    const std::size_t table = flags & 0x80 ? 3u << ((flags & 7) + 1) : 0;
    if (13 + table >= head.size()) return r.Ok();  // not in the head: nothing to tell it by
    const std::uint8_t next = r.At(13 + table).U8();
    return r.Ok() && (next == 0x21 || next == 0x2C || next == 0x3B);
}

BudgetRefusal CheckIco(base::ByteView file, int depth) {
    base::ByteReader r(file);
    r.Skip(4);
    const std::uint16_t count = r.U16Le();
    if (!r.Ok()) return BudgetRefusal::Truncated;
    if (count == 0) return BudgetRefusal::BadHeader;
    for (std::uint32_t i = 0; i < count; ++i) {
        r.At(kIconDirSize + i * kIconEntrySize + 8);
        const std::uint32_t size = r.U32Le();
        const std::uint32_t offset = r.U32Le();
        if (!r.Ok()) return BudgetRefusal::Truncated;
        if (offset > file.size() || size > file.size() - offset)
            return BudgetRefusal::RecordPastEnd;
        const BudgetRefusal image = CheckIconImage(file.subspan(offset, size), depth);
        if (image == BudgetRefusal::TooManyPixels || image == BudgetRefusal::TooManyDecoderBytes) {
            return BudgetRefusal::FrameTooLarge;
        }
        if (image != BudgetRefusal::None && image != BudgetRefusal::NoPixels) return image;
    }
    return BudgetRefusal::None;
}

namespace {

BudgetRefusal CheckAniFrame(base::ByteView frame, int depth) {
    // Frames are icon files, or bare DIBs when the header says so.
    const bool icon = StartsWith(frame, std::string_view("\0\0\1\0", 4)) ||
                      StartsWith(frame, std::string_view("\0\0\2\0", 4));
    return icon ? CheckNested(frame, PictureFormat::Ico, depth + 1) : DibHeaderPixels(frame, true);
}

}  // namespace

// The frames the platform's cursor loader reads, when it reads the file; otherwise those our
// own reader finds.
BudgetRefusal CheckAni(base::ByteView file, int depth) {
    if (const auto frames = AniFramesReadByPlatform(file)) {
        for (const AniPlatformFrame& frame : *frames) {
            const auto bytes = file.subspan(static_cast<std::size_t>(frame.at),
                                            static_cast<std::size_t>(frame.size));
            const BudgetRefusal r = CheckAniFrame(bytes, depth);
            if (r != BudgetRefusal::None) return r;
        }
        return BudgetRefusal::None;
    }
    const AniParsed parsed = ParseAni(file);
    if (parsed.result != kAniReadOk) return BudgetRefusal::BadHeader;
    for (const AniFrame& frame : parsed.frames) {
        if (frame.position > file.size() || frame.length > file.size() - frame.position) {
            return BudgetRefusal::RecordPastEnd;
        }
        const auto bytes = file.subspan(static_cast<std::size_t>(frame.position), frame.length);
        const BudgetRefusal r = CheckAniFrame(bytes, depth);
        if (r != BudgetRefusal::None) return r;
    }
    return BudgetRefusal::None;
}

BudgetRefusal CheckGif(base::ByteView file) {
    base::ByteReader r(file);
    r.Skip(6);
    const std::uint16_t screenW = r.U16Le();
    const std::uint16_t screenH = r.U16Le();
    const std::uint8_t flags = r.U8();
    r.Skip(2);
    if (!r.Ok()) return BudgetRefusal::Truncated;
    // A screen of 0 takes the first frame's size.
    if (screenW != 0 && screenH != 0) {
        if (const BudgetRefusal screen = Pixels(screenW, screenH); screen != BudgetRefusal::None)
            return screen;
    }
    if (flags & 0x80) r.Skip(3u << ((flags & 7) + 1));  // global colour table
    std::uint64_t total = 0;
    // A GIF cut short still shows the frames before the cut: the walk just ends there.
    while (r.Ok()) {
        const std::uint8_t block = r.U8();
        if (!r.Ok() || block == 0x3B) break;  // trailer
        if (block == 0x21) {                  // extension: label, sub-blocks
            r.U8();
            if (!SkipSubBlocks(r)) break;
        } else if (block == 0x2C) {  // image descriptor
            r.Skip(4);
            const std::uint16_t w = r.U16Le();
            const std::uint16_t h = r.U16Le();
            const std::uint8_t imageFlags = r.U8();
            if (!r.Ok()) break;
            const BudgetRefusal frame = Pixels(w, h);
            if (frame == BudgetRefusal::TooManyPixels ||
                frame == BudgetRefusal::TooManyDecoderBytes) {
                return BudgetRefusal::FrameTooLarge;
            }
            total += std::uint64_t{w} * h;
            if (total > budget::kMaxAnimationPixels) return BudgetRefusal::FramesTooLarge;
            if (imageFlags & 0x80) r.Skip(3u << ((imageFlags & 7) + 1));  // local colour table
            r.U8();                                                       // LZW code size
            if (!SkipSubBlocks(r)) break;
        } else {
            break;  // decoders stop at a block they do not know
        }
    }
    return BudgetRefusal::None;
}

BudgetRefusal CheckTgaHeader(base::ByteView file) {
    base::ByteReader r(file);
    r.Skip(2);
    const std::uint8_t imageType = r.U8();
    r.Skip(9);
    const std::uint16_t w = r.U16Le();
    const std::uint16_t h = r.U16Le();
    const std::uint8_t bits = r.U8();
    r.U8();
    if (!r.Ok()) return BudgetRefusal::Truncated;
    const bool rle = imageType == 9 || imageType == 10 || imageType == 11;
    if (!rle && imageType != 1 && imageType != 2 && imageType != 3) return BudgetRefusal::BadHeader;
    if (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32)
        return BudgetRefusal::BadHeader;
    return Pixels(w, h);
}

BudgetRefusal CheckTga(base::ByteView file) {
    if (const BudgetRefusal header = CheckTgaHeader(file); header != BudgetRefusal::None) return header;
    base::ByteReader r(file);
    const std::uint8_t idLength = r.U8();
    const std::uint8_t mapType = r.U8();
    const std::uint8_t imageType = r.U8();
    r.Skip(2);
    const std::uint16_t mapLength = r.U16Le();
    const std::uint8_t mapEntryBits = r.U8();
    r.Skip(4);
    const std::uint16_t w = r.U16Le();
    const std::uint16_t h = r.U16Le();
    const std::uint8_t bits = r.U8();
    r.U8();
    const bool rle = imageType == 9 || imageType == 10 || imageType == 11;
    if (!rle) return BudgetRefusal::None;
    // The run-length packets must give every pixel before the file ends: each has a count byte
    // and then one pixel (a run) or count pixels (raw).
    const std::uint64_t pixelBytes = (bits + 7) / 8;
    r.Skip(idLength);
    if (mapType == 1) r.Skip(std::size_t{mapLength} * ((mapEntryBits + 7) / 8));
    std::uint64_t filled = 0;
    const std::uint64_t wanted = std::uint64_t{w} * h;
    while (filled < wanted) {
        const std::uint8_t packet = r.U8();
        const std::uint64_t count = (packet & 0x7F) + 1u;
        r.Skip(static_cast<std::size_t>((packet & 0x80) ? pixelBytes : count * pixelBytes));
        if (!r.Ok()) return BudgetRefusal::DataCannotFill;
        filled += count;
    }
    return BudgetRefusal::None;
}

BudgetRefusal CheckPcx(base::ByteView file) {
    base::ByteReader r(file);
    r.Skip(3);
    const std::uint8_t bits = r.U8();
    const std::int64_t xMin = r.U16Le(), yMin = r.U16Le(), xMax = r.U16Le(), yMax = r.U16Le();
    const std::uint8_t planes = r.At(65).U8();
    const std::uint16_t bytesPerLine = r.U16Le();
    if (!r.Ok()) return BudgetRefusal::Truncated;
    const std::int64_t w = xMax - xMin + 1, h = yMax - yMin + 1;
    if (w <= 0 || h <= 0) return BudgetRefusal::NoPixels;
    const std::uint64_t lineBytes = std::uint64_t{bytesPerLine} * planes;
    if (bits == 0 || lineBytes == 0) return BudgetRefusal::BadHeader;
    if (const BudgetRefusal pixels =
            Pixels(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h));
        pixels != BudgetRefusal::None) {
        return pixels;
    }
    // The decoder also keeps whole lines as the header sizes them.
    if (lineBytes * static_cast<std::uint64_t>(h) > budget::kMaxDecoderBytes) {
        return BudgetRefusal::TooManyDecoderBytes;
    }
    return BudgetRefusal::None;
}

BudgetRefusal CheckIff(base::ByteView file) {
    base::ByteReader r(file);
    r.Skip(8);
    const std::string type = r.String(4);
    if (!r.Ok()) return BudgetRefusal::Truncated;
    const bool planar = type == "ILBM";
    if (!planar && type != "PBM ") return BudgetRefusal::BadHeader;
    std::uint64_t w = 0, h = 0, planes = 0, masking = 0, compression = 0;
    bool header = false;
    while (r.Ok()) {
        const std::string id = r.String(4);
        const std::uint32_t size = r.U32Be();
        if (!r.Ok()) return BudgetRefusal::Truncated;
        if (size > r.Remaining() && id != "BODY") return BudgetRefusal::RecordPastEnd;
        const std::size_t data = r.Position();
        if (id == "BMHD") {
            w = r.U16Be();
            h = r.U16Be();
            r.Skip(4);
            planes = r.U8();
            masking = r.U8();
            compression = r.U8();
            if (!r.Ok() || size < 20) return BudgetRefusal::Truncated;
            header = true;
            if (const BudgetRefusal pixels = Pixels(w, h); pixels != BudgetRefusal::None)
                return pixels;
        } else if (id == "BODY") {
            if (!header) return BudgetRefusal::BadHeader;
            // The body must be able to give every row of every plane (and the mask).
            const std::uint64_t rowBytes =
                planar ? (w + 15) / 16 * 2 * (planes + (masking == 1 ? 1 : 0)) : (w + 1) / 2 * 2;
            const std::uint64_t present = size < r.Remaining() ? size : r.Remaining();
            const std::uint64_t ratio = compression == 1 ? budget::kByteRun1MaxRatio : 1;
            if (compression <= 1 && present * ratio < rowBytes * h)
                return BudgetRefusal::DataCannotFill;
            return BudgetRefusal::None;
        }
        r.At(data).Skip(size + (size & 1u));
    }
    return BudgetRefusal::BadHeader;  // no body
}

// "P1" to "P6", then width, height and (but for P1 and P4) the largest sample, each after white
// space and comments.
BudgetRefusal CheckPpm(base::ByteView file) {
    if (file.size() < 2) return BudgetRefusal::Truncated;
    const char kind = static_cast<char>(file[1]);
    const int fields = kind == '1' || kind == '4' ? 2 : 3;
    std::uint64_t values[3] = {0, 0, 0};
    std::size_t i = 2;
    for (int f = 0; f < fields; ++f) {
        while (i < file.size() && (std::isspace(file[i]) || file[i] == '#')) {
            if (file[i] == '#') {
                while (i < file.size() && file[i] != '\n' && file[i] != '\r') ++i;
            } else {
                ++i;
            }
        }
        std::size_t digits = 0;
        while (i < file.size() && std::isdigit(file[i]) && digits < 10) {
            values[f] = values[f] * 10 + (file[i++] - '0');
            ++digits;
        }
        if (digits == 0)
            return i >= file.size() ? BudgetRefusal::Truncated : BudgetRefusal::BadHeader;
    }
    // Samples above 255 are 16-bit: six bytes a colour pixel.
    const bool colour = kind == '3' || kind == '6';
    const std::uint64_t bytesPerPixel = fields == 3 && values[2] > 255 ? (colour ? 6 : 2) : 4;
    return Pixels(values[0], values[1], bytesPerPixel);
}

}  // namespace pictures::check
