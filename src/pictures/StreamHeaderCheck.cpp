// Header checks of the formats whose cost shows only past the first header: PNG (bit depth and
// compressed data that cannot fill the picture), JPEG (frame, sampling and the count of scans)
// and TIFF (every directory, walked without recursion).
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pictures/PictureHeaderCheckParts.h"

namespace pictures::check {
namespace {

constexpr std::size_t kPngSignatureSize = 8;
constexpr std::uint32_t kPngMaxChunk = 0x7FFFFFFF;

int PngChannels(std::uint8_t colourType) {
    switch (colourType) {
        case 0: return 1;  // grey
        case 2: return 3;  // RGB
        case 3: return 1;  // palette
        case 4: return 2;  // grey and alpha
        case 6: return 4;  // RGBA
        default: return 0;
    }
}

// Skips JPEG entropy-coded data up to the next marker: 0xFF followed by neither a stuffed
// zero nor a restart marker.
void SkipEntropyData(base::ByteReader& r, base::ByteView file) {
    std::size_t i = r.Position();
    while (i + 1 < file.size()) {
        if (file[i] == 0xFF && file[i + 1] != 0x00 && (file[i + 1] < 0xD0 || file[i + 1] > 0xD7))
            break;
        ++i;
    }
    r.At(i + 1 < file.size() ? i : file.size());
}

bool IsStartOfFrame(std::uint8_t m) {
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

struct JpegFrame {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    bool progressive = false;
    // The whole picture's coefficients at 2 bytes each (what a decoder of several scans keeps).
    std::uint64_t coefficientBytes = 0;
};

BudgetRefusal ReadJpegFrame(base::ByteReader& r, std::uint8_t marker, JpegFrame& frame) {
    r.U8();  // precision
    const std::uint64_t h = r.U16Be();
    const std::uint64_t w = r.U16Be();
    const std::uint8_t count = r.U8();
    std::array<std::uint8_t, 256> h8{}, v8{};
    std::uint8_t hMax = 0, vMax = 0;
    for (int c = 0; c < count; ++c) {
        r.U8();
        const std::uint8_t sampling = r.U8();
        r.U8();
        h8[c] = sampling >> 4;
        v8[c] = sampling & 15;
        if (h8[c] == 0 || v8[c] == 0) return BudgetRefusal::BadHeader;
        hMax = std::max(hMax, h8[c]);
        vMax = std::max(vMax, v8[c]);
    }
    if (!r.Ok()) return BudgetRefusal::Truncated;
    if (count == 0) return BudgetRefusal::BadHeader;
    frame.width = std::max(frame.width, w);
    frame.height = std::max(frame.height, h);
    frame.progressive = frame.progressive || (marker & 3) == 2;
    std::uint64_t coefficients = 0;
    for (int c = 0; c < count; ++c) {
        const std::uint64_t cw = (w * h8[c] + hMax - 1) / hMax, ch = (h * v8[c] + vMax - 1) / vMax;
        coefficients += (cw + 7) / 8 * ((ch + 7) / 8) * 64 * 2;
    }
    frame.coefficientBytes = std::max(frame.coefficientBytes, coefficients);
    return BudgetRefusal::None;
}

std::uint64_t TiffTypeSize(std::uint16_t type) {
    switch (type) {
        case 1:
        case 2:
        case 6:
        case 7: return 1;
        case 3:
        case 8: return 2;
        case 4:
        case 9:
        case 11:
        case 13: return 4;
        case 5:
        case 10:
        case 12:
        case 16:
        case 17:
        case 18: return 8;
        default: return 0;
    }
}

class TiffReader {
   public:
    explicit TiffReader(base::ByteView file) : file_(file), r_(file) {}
    bool little = true;

    std::uint16_t U16(std::size_t at) {
        r_.At(at);
        return little ? r_.U16Le() : r_.U16Be();
    }
    std::uint32_t U32(std::size_t at) {
        r_.At(at);
        return little ? r_.U32Le() : r_.U32Be();
    }
    bool Ok() const { return r_.Ok(); }
    // The first value of an entry (at `entry`) whose values fit in 4 bytes, or at its offset.
    std::uint32_t Value(std::size_t entry, std::uint16_t type, std::uint32_t count,
                        std::size_t index = 0) {
        const std::uint64_t size = TiffTypeSize(type);
        std::size_t at = entry + 8;
        if (size * count > 4) at = U32(entry + 8);
        at += static_cast<std::size_t>(index * size);
        return size == 2 ? U16(at) : U32(at);
    }

   private:
    base::ByteView file_;
    base::ByteReader r_;
};

// The tags that decide a page's cost or lead to more directories; the library passes over
// other tags it cannot read.
bool IsSizingTag(std::uint16_t tag) {
    switch (tag) {
        case 256:
        case 257:
        case 258:
        case 277:
        case 273:
        case 279:
        case 322:
        case 323:
        case 324:
        case 325:
        case 330:
        case 34665:
        case 34853:
        case 40965: return true;
        default: return false;
    }
}

struct TiffDirectory {
    std::uint32_t offset = 0;
    int depth = 0;
    bool image = true;  // EXIF and GPS directories hold no picture
};

struct TiffPage {
    std::uint64_t width = 0, height = 0, bits = 1, samples = 1, tileW = 0, tileH = 0, strips = 0;
};

BudgetRefusal CheckTiffPage(const TiffPage& page) {
    const std::uint64_t bytesPerPixel = (page.bits * page.samples + 7) / 8;
    if (page.width != 0 && page.height != 0) {
        if (const BudgetRefusal p = Pixels(page.width, page.height, bytesPerPixel);
            p != BudgetRefusal::None) {
            return p;
        }
    }
    if (page.tileW != 0 && page.tileH != 0) {
        const BudgetRefusal tile = Pixels(page.tileW, page.tileH, bytesPerPixel);
        if (tile != BudgetRefusal::None) return BudgetRefusal::FrameTooLarge;
    }
    if (page.strips > budget::kMaxTiffStrips) return BudgetRefusal::TooManyStrips;
    return BudgetRefusal::None;
}

// The directories of a TIFF still to visit, on a fixed stack: a page's next page, its
// sub-directories and its EXIF, GPS and interoperability directories.
class TiffWalk {
   public:
    explicit TiffWalk(base::ByteView file) : tiff(file), file_(file) {
        tiff.little = file.size() >= 2 && file[0] == 'I';
    }

    bool Push(const TiffDirectory& dir) {
        if (waiting_ == pending_.size()) return false;
        pending_[waiting_++] = dir;
        return true;
    }
    bool Pop(TiffDirectory& dir) {
        if (waiting_ == 0) return false;
        dir = pending_[--waiting_];
        return true;
    }
    bool Readable(std::uint32_t offset) {
        return offset <= file_.size() && file_.size() - offset >= 6 &&
               std::uint64_t{tiff.U16(offset)} * 12 + 6 <= file_.size() - offset;
    }

    // Reads one directory's entries into its page, queues the directories it leads to and
    // checks the page.
    BudgetRefusal Directory(const TiffDirectory& dir) {
        const std::uint16_t count = tiff.U16(dir.offset);
        TiffPage page;
        for (std::size_t i = 0; i < count; ++i) {
            const BudgetRefusal e = Entry(dir, dir.offset + 2 + i * 12, page);
            if (e != BudgetRefusal::None) return e;
        }
        if (dir.image) {
            if (const BudgetRefusal p = CheckTiffPage(page); p != BudgetRefusal::None) return p;
        }
        const std::uint32_t next = tiff.U32(dir.offset + 2 + std::size_t{count} * 12);
        return Push({next, dir.depth, dir.image}) ? BudgetRefusal::None
                                                  : BudgetRefusal::TooManyDirectories;
    }

    TiffReader tiff;

   private:
    BudgetRefusal Entry(const TiffDirectory& dir, std::size_t entry, TiffPage& page) {
        const std::uint16_t tag = tiff.U16(entry), type = tiff.U16(entry + 2);
        const std::uint32_t n = tiff.U32(entry + 4);
        const std::uint64_t bytes = TiffTypeSize(type) * n;
        if (n == 0 || bytes == 0 || !IsSizingTag(tag)) return BudgetRefusal::None;
        if (bytes > 4) {
            const std::uint32_t at = tiff.U32(entry + 8);
            if (at > file_.size() || bytes > file_.size() - at) return BudgetRefusal::RecordPastEnd;
        }
        const std::uint32_t value = tiff.Value(entry, type, n);
        switch (tag) {
            case 256: page.width = value; break;
            case 257: page.height = value; break;
            case 258: page.bits = value; break;
            case 277: page.samples = value; break;
            case 322: page.tileW = value; break;
            case 323: page.tileH = value; break;
            case 273:
            case 324: page.strips = n; break;
            case 279:
            case 325: break;  // byte counts: their place is checked above
            default:          // sub-directories (330), EXIF, GPS and interoperability directories
                for (std::uint32_t k = 0; k < n; ++k) {
                    if (!Push({tiff.Value(entry, type, n, k), dir.depth + 1, tag == 330})) {
                        return BudgetRefusal::TooManyDirectories;
                    }
                }
                break;
        }
        return tiff.Ok() ? BudgetRefusal::None : BudgetRefusal::RecordPastEnd;
    }

    base::ByteView file_;
    std::array<TiffDirectory, 64> pending_{};
    std::size_t waiting_ = 0;
};

}  // namespace

BudgetRefusal CheckPng(base::ByteView file) {
    base::ByteReader r(file);
    r.Skip(kPngSignatureSize);
    const std::uint32_t headerLength = r.U32Be();
    const std::string type = r.String(4);
    const std::uint64_t w = r.U32Be();
    const std::uint64_t h = r.U32Be();
    const std::uint8_t depth = r.U8();
    const std::uint8_t colourType = r.U8();
    r.Skip(7);  // compression, filter, interlace, CRC
    if (!r.Ok()) return BudgetRefusal::Truncated;
    const int channels = PngChannels(colourType);
    if (type != "IHDR" || headerLength != 13 || channels == 0) return BudgetRefusal::BadHeader;
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16)
        return BudgetRefusal::BadHeader;
    // The platform widens 16-bit samples to 64-bit pixels.
    if (const BudgetRefusal p = Pixels(w, h, depth == 16 ? 8 : 4); p != BudgetRefusal::None)
        return p;
    // The filtered rows the compressed data must give: a filter byte and the samples of each.
    const std::uint64_t raw = h * (1 + (w * channels * depth + 7) / 8);
    std::uint64_t compressed = 0;
    while (r.Remaining() >= 8) {
        const std::uint32_t length = r.U32Be();
        const std::string chunk = r.String(4);
        if (length > kPngMaxChunk) return BudgetRefusal::BadHeader;
        if (chunk == "IDAT") compressed += std::min<std::uint64_t>(length, r.Remaining());
        if (chunk == "IEND" || length > r.Remaining()) break;
        r.Skip(length);
        r.Skip(std::min<std::size_t>(4, r.Remaining()));  // CRC
    }
    if ((compressed + 1) * budget::kDeflateMaxRatio < raw) return BudgetRefusal::DataCannotFill;
    return BudgetRefusal::None;
}

BudgetRefusal CheckJpeg(base::ByteView file) {
    base::ByteReader r(file);
    r.Skip(2);  // start of image
    JpegFrame frame;
    bool haveFrame = false;
    std::uint32_t scans = 0;
    while (r.Ok() && r.Remaining() >= 2) {
        if (r.U8() != 0xFF) continue;  // stray bytes between segments: decoders skip them
        std::uint8_t marker = r.U8();
        while (marker == 0xFF && r.Ok()) marker = r.U8();
        if (!r.Ok() || marker == 0xD9) break;  // end of image
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 ||
            (marker >= 0xD0 && marker <= 0xD7))
            continue;
        const std::uint16_t length = r.U16Be();
        if (!r.Ok()) break;
        if (length < 2) return BudgetRefusal::BadHeader;
        const std::size_t start = r.Position();
        if (IsStartOfFrame(marker)) {
            if (const BudgetRefusal f = ReadJpegFrame(r, marker, frame); f != BudgetRefusal::None)
                return f;
            haveFrame = true;
        }
        r.At(start).Skip(length - 2u);
        if (marker == 0xDA) {  // start of scan: its entropy-coded data follows
            if (++scans > budget::kMaxJpegScans) return BudgetRefusal::TooManyScans;
            SkipEntropyData(r, file);
        }
    }
    if (!haveFrame) return BudgetRefusal::BadHeader;
    // A photo past the pixel budget is decoded at a reduced scale: its image is what counts.
    const unsigned divisor = budget::JpegScaleDivisor(frame.width, frame.height);
    if (divisor == 0) return Pixels(frame.width, frame.height);
    if (const BudgetRefusal p = Pixels((frame.width + divisor - 1) / divisor,
                                       (frame.height + divisor - 1) / divisor);
        p != BudgetRefusal::None)
        return p;
    // Several scans make the decoder keep every coefficient besides the picture.
    if ((frame.progressive || scans > 1) && frame.coefficientBytes > budget::kMaxJpegCoefficientBytes)
        return BudgetRefusal::TooManyDecoderBytes;
    return BudgetRefusal::None;
}

BudgetRefusal CheckTiff(base::ByteView file) {
    TiffWalk walk(file);
    if (walk.tiff.U16(2) != 42)
        return walk.tiff.Ok() ? BudgetRefusal::BadHeader : BudgetRefusal::Truncated;
    walk.Push({walk.tiff.U32(4), 0, true});
    std::uint32_t seen = 0;
    std::vector<std::uint32_t> walked;  // sorted; a chain that loops back is not walked again
    TiffDirectory dir;
    while (walk.Pop(dir)) {
        if (dir.offset == 0) continue;
        const auto at = std::lower_bound(walked.begin(), walked.end(), dir.offset);
        if (at != walked.end() && *at == dir.offset) continue;
        if (++seen > budget::kMaxTiffDirectories) return BudgetRefusal::TooManyDirectories;
        walked.insert(at, dir.offset);
        if (dir.depth > budget::kMaxNesting) return BudgetRefusal::TooDeep;
        // A directory past the end is decoded by nobody: only the first one must be there.
        if (!walk.Readable(dir.offset)) {
            if (seen == 1) return BudgetRefusal::RecordPastEnd;
            continue;
        }
        if (const BudgetRefusal d = walk.Directory(dir); d != BudgetRefusal::None) return d;
    }
    return BudgetRefusal::None;
}

}  // namespace pictures::check
