/*
 * Checks a found picture's header against the rules of its format, works out the stated width
 * times height where that format's check gives one, and decides whether the find is told as too
 * large. The three public functions at the end go through Read, which picks the check by format. A
 * check pulls small pieces through FindReader and returns an empty Header as soon as a field does
 * not fit, so a failed check carries no pixels. Nothing is kept between calls, so asking twice
 * reads the header twice.
 */
#include "pictures/SizeTell.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "pictures/PictureBudget.h"
#include "pictures/PictureHeaderCheckParts.h"

namespace pictures {
namespace {

using namespace std::string_view_literals;
using check::StartsWith;

// What a header says: whether it holds, and the pixels it states.
struct Header {
    bool holds = false;
    // Empty for a failed header, but also for icons, cursors and metafiles, whose checks confirm
    // the header without giving a count. Test holds by itself.
    std::optional<std::uint64_t> pixels;
};

Header Holds(std::optional<std::uint64_t> pixels = std::nullopt) { return {true, pixels}; }

// The 64-bit parameters widen the sides before multiplying: two 32-bit sides cannot overflow,
// while 65536 by 65536 in 32 bits would give 0.
std::uint64_t Product(std::uint64_t w, std::uint64_t h) { return w * h; }

Header Bmp(const FindReader& find) {
    const std::vector<std::uint8_t> head = find.Read(0, 64);
    if (!check::BmpHeaderLooksWritten(head, find.Size())) return {};
    base::ByteReader r(head);
    const std::uint32_t size = r.At(14).U32Le();
    // The 12-byte info header stores its sides as unsigned 16-bit values; otherwise they are read
    // as 32 bits, the height signed.
    const bool core = size == 12;
    const std::uint64_t w = core ? r.U16Le() : r.U32Le();
    const std::int64_t h = core ? r.U16Le() : r.I32Le();
    // A negative height marks rows stored from the top down, so its absolute value counts. Held in
    // 64 bits, even -2147483648 can be negated.
    return Holds(Product(w, static_cast<std::uint64_t>(h < 0 ? -h : h)));
}

Header Gif(const FindReader& find) {
    const std::vector<std::uint8_t> head = find.Read(0, 13);
    if (!StartsWith(head, "GIF87a") && !StartsWith(head, "GIF89a")) return {};
    base::ByteReader r(head);
    // At moves the reader and later reads go on from there, so the order of these declarations
    // must stay the order of the fields.
    const std::uint16_t w = r.At(6).U16Le(), h = r.U16Le();
    const std::uint8_t flags = r.U8();
    if (!r.Ok() || w == 0 || h == 0) return {};
    // After the screen and its colour table: an extension or an image, as a writer gives.
    const std::size_t table = flags & 0x80 ? 3u << ((flags & 7) + 1) : 0;
    // After the screen and its colour table: an image within the screen, or an extension of a
    // kind and size its writers give.
    const std::vector<std::uint8_t> next = find.Read(13 + table, 12);
    // The low three bits of flags give the table's length: 7 makes 3 << 8 = 768 bytes, 256 colours
    // of three bytes, so the next block is at 13 + 768 = 781. With the top bit clear it is at 13.
    base::ByteReader b(next);
    const std::uint8_t block = b.U8();
    if (block == 0x2C) {
        const std::uint16_t left = b.U16Le(), top = b.U16Le(), iw = b.U16Le(), ih = b.U16Le();
        const std::uint8_t local = b.U8();
        const std::size_t localTable = local & 0x80 ? 3u << ((local & 7) + 1) : 0;
        // The image descriptor is 10 bytes with its block byte, then comes its local table; the
        // byte after that is the LZW minimum code size, which must be 2 to 8.
        const std::vector<std::uint8_t> code = find.Read(13 + table + 10 + localTable, 1);
        // The sums are done as int, so a left of 65535 plus a width of 2 is 65537 and fails
        // instead of wrapping to 1.
        if (!b.Ok() || iw == 0 || ih == 0 || left + iw > w || top + ih > h || code.empty() || code[0] < 2 ||
            code[0] > 8) {
            return {};
        }
        // The screen's sides count here, not those of the first image, which may cover just a part
        // of it.
        return Holds(Product(w, h));
    }
    // Graphic control, application and plain text extensions have fixed first block sizes; a
    // comment may have any length but zero. A trailer directly after the screen fails on the block
    // byte.
    const std::uint8_t label = b.U8(), size = b.U8();
    const bool known = (label == 0xF9 && size == 4) || (label == 0xFF && size == 11) || (label == 0x01 && size == 12) ||
                       (label == 0xFE && size > 0);
    if (!b.Ok() || block != 0x21 || !known) return {};
    return Holds(Product(w, h));
}

// The CRC-32 that PNG uses, worked bit by bit without a table, which is cheap enough for the 17
// bytes it is given here.
std::uint32_t Crc32(base::ByteView bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) {
        c ^= b;
        // 0 - (c & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // mixed in without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

Header Png(const FindReader& find) {
    const std::vector<std::uint8_t> head = find.Read(0, 33);
    // 33 bytes hold the signature (8), then the first chunk's length (4), type (4), data (13) and
    // check sum (4).
    if (!StartsWith(head, "\x89PNG\r\n\x1a\n") || head.size() < 33) return {};
    base::ByteReader r(head);
    if (r.At(8).U32Be() != 13 || !StartsWith(base::ByteView(head).subspan(12), "IHDR")) return {};
    const std::uint32_t w = r.At(16).U32Be(), h = r.U32Be();
    const std::uint8_t depth = r.U8(), colour = r.U8(), compression = r.U8(), filter = r.U8(), interlace = r.U8();
    // After the interlace byte the reader stands at 29, on the stored sum. It covers the chunk's
    // type and data, 4 + 13 bytes from offset 12, but not its length.
    if (r.U32Be() != Crc32(base::ByteView(head).subspan(12, 17))) return {};
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu || compression != 0 || filter != 0 || interlace > 1)
        return {};
    // Palette images stop at 8 bits. Colour types 1, 5 and those above 6 reach the last arm and
    // fail there.
    const bool depthFits = colour == 0   ? (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)
                           : colour == 3 ? (depth == 1 || depth == 2 || depth == 4 || depth == 8)
                           : (colour == 2 || colour == 4 || colour == 6) && (depth == 8 || depth == 16);
    if (!depthFits) return {};
    return Holds(Product(w, h));
}

bool IsFrameMarker(std::uint8_t m) {
    // The three codes left out lie inside the range but mark Huffman tables, a reserved code and
    // arithmetic coding settings, so their bytes hold no picture size.
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// The segments from the start of image to the frame header, each of its stated length.
Header Jpeg(const FindReader& find) {
    // Bounds the number of reads on a long run of tiny segments; a frame header beyond this many
    // counts as not found.
    constexpr int kMostSegments = 1000;
    const std::vector<std::uint8_t> soi = find.Read(0, 2);
    if (!StartsWith(soi, "\xFF\xD8")) return {};
    std::uint64_t at = 2;
    for (int n = 0; n < kMostSegments; ++n) {
        const std::vector<std::uint8_t> m = find.Read(at, 4);
        if (m.size() < 4 || m[0] != 0xFF) return {};
        const std::uint8_t marker = m[1];
        const std::uint16_t length = static_cast<std::uint16_t>(m[2] << 8 | m[3]);
        // Restart, start, end and 0x01 markers have no length to step over, and 0xDA begins the
        // scan. A length counts its own two bytes, so less than 2 cannot be.
        if (marker == 0xFF || marker == 0x00 || marker == 0xD8 || marker == 0xD9 || marker == 0xDA ||
            (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01 || length < 2) {
            return {};  // no frame header before the data, or no segment a writer gives
        }
        if (IsFrameMarker(marker)) {
            const std::vector<std::uint8_t> f = find.Read(at + 4, 6);
            if (f.size() < 6) return {};
            const std::uint8_t precision = f[0];
            const std::uint16_t h = static_cast<std::uint16_t>(f[1] << 8 | f[2]);
            const std::uint16_t w = static_cast<std::uint16_t>(f[3] << 8 | f[4]);
            const std::uint8_t components = f[5];
            // The frame header's length must match its component count: three components need 8 +
            // 3 * 3 = 17.
            if (precision < 2 || precision > 16 || w == 0 || h == 0 || components < 1 ||
                length != 8 + 3 * components) {
                return {};
            }
            return Holds(Product(w, h));
        }
        // The length leaves out the two marker bytes: a segment at 2 with length 16 puts the next
        // marker at 20.
        at += 2 + std::uint64_t{length};
    }
    return {};
}

// The first directory: a count of entries a writer gives, each of a known type, the width and
// height among them.
Header Tiff(const FindReader& find) {
    constexpr std::uint16_t kMostEntries = 1000;
    const std::vector<std::uint8_t> head = find.Read(0, 8);
    // The sv suffix keeps the zero byte in the text compared; a view made from a plain character
    // pointer would end at it.
    const bool le = StartsWith(head, "II*\0"sv);
    if (head.size() < 8 || (!le && !StartsWith(head, "MM\0*"sv))) return {};
    const auto u16 = [le](const std::uint8_t* p) {
        return static_cast<std::uint16_t>(le ? p[0] | p[1] << 8 : p[0] << 8 | p[1]);
    };
    const auto u32 = [le](const std::uint8_t* p) {
        return le ? std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24
                  : std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
    };
    const std::uint32_t ifd = u32(&head[4]);
    if (ifd < 8 || ifd >= find.Size()) return {};
    const std::vector<std::uint8_t> countBytes = find.Read(ifd, 2);
    if (countBytes.size() < 2) return {};
    const std::uint16_t count = u16(countBytes.data());
    if (count == 0 || count > kMostEntries) return {};
    const std::vector<std::uint8_t> entries = find.Read(ifd + 2, std::size_t{count} * 12);
    if (entries.size() < std::size_t{count} * 12) return {};
    std::uint32_t width = 0, height = 0;
    std::uint16_t previous = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint8_t* e = &entries[std::size_t{i} * 12];
        const std::uint16_t tag = u16(e), type = u16(e + 2);
        // Strict order also refuses a tag given twice. Testing i first lets a leading tag of 0
        // pass.
        if (type < 1 || type > 13 || (i > 0 && tag <= previous)) return {};  // writers sort the tags
        previous = tag;
        if ((tag == 256 || tag == 257) && u32(e + 4) == 1) {
            // A 16-bit value sits in the first two bytes of the four-byte field. Big-endian 640 is
            // 02 80 00 00, which read as 32 bits would be 41943040.
            const std::uint32_t value = type == 3 ? u16(e + 8) : type == 4 ? u32(e + 8) : 0;
            (tag == 256 ? width : height) = value;
        }
    }
    // Catches a side that is absent, has a count other than 1 or is of another type, since each
    // leaves 0.
    if (width == 0 || height == 0) return {};
    return Holds(Product(width, height));
}

// TGA has no signature at its start, so agreement between the type, depth and descriptor fields
// has to stand in for one.
Header Tga(const FindReader& find) {
    const std::vector<std::uint8_t> head = find.Read(0, 18);
    if (head.size() < 18) return {};
    base::ByteReader r(head);
    const std::uint8_t idLength = r.U8(), mapType = r.U8(), type = r.U8();
    const std::uint16_t w = r.At(12).U16Le(), h = r.U16Le();
    const std::uint8_t bits = r.U8(), descriptor = r.U8();
    const std::uint8_t alpha = descriptor & 0x0F;
    if (mapType != 0 || w == 0 || h == 0 || (descriptor & 0xC0) != 0) return {};
    const bool colour = type == 2 || type == 10;
    const bool grey = type == 3 || type == 11;
    if (!(colour && ((bits == 24 && alpha == 0) || (bits == 32 && alpha == 8) || (bits == 16 && alpha <= 1))) &&
        !(grey && ((bits == 8 && alpha == 0) || (bits == 16 && alpha == 8)))) {
        return {};
    }
    // Stored plain, its pixels are all there.
    const std::uint64_t plain = 18 + std::uint64_t{idLength} + Product(w, h) * (bits / 8);
    // Types 10 and 11 are run-length coded, so their length cannot be foretold. A plain 640 by 480
    // picture at 24 bits needs 18 + 921600 bytes plus its id; one byte short still passes.
    if ((type == 2 || type == 3) && plain > find.Size() + 1) return {};
    return Holds(Product(w, h));
}

Header Pcx(const FindReader& find) {
    const std::vector<std::uint8_t> head = find.Read(0, 128);
    if (head.size() < 128 || head[1] > 5 || head[1] == 1) return {};
    base::ByteReader r(head);
    const std::uint16_t xMin = r.At(4).U16Le(), yMin = r.U16Le(), xMax = r.U16Le(), yMax = r.U16Le();
    const std::uint8_t bits = head[3], planes = head[65];
    const std::uint16_t bytesPerLine = r.At(66).U16Le();
    // The corners are inclusive, so 0 to 639 is 640 wide. Widening first makes 0 to 65535 come out
    // as 65536.
    const std::uint64_t width = std::uint64_t{xMax} - xMin + 1, height = std::uint64_t{yMax} - yMin + 1;
    bool holds = check::PcxHeaderLooksWritten(head);
    // A line of more bytes than the field holds: a writer can only give an even count.
    if (!holds && head[0] == 0x0A && head[2] <= 1 && head[64] == 0 && xMax >= xMin && yMax >= yMin &&
        (bits == 1 || bits == 2 || bits == 4 || bits == 8) && planes >= 1 && planes <= 4 &&
        (width * bits + 7) / 8 > 0xFFFF) {
        // Among the depths allowed, just 8 bits with corners 0 and 65535 gets here: that line
        // needs 65536 bytes, one more than 16 bits can state.
        holds = bytesPerLine % 2 == 0;
    }
    if (!holds) return {};
    return Holds(Product(width, height));
}

// "P6", then width, height and the largest sample, each after white space or comment lines.
Header Ppm(const FindReader& find) {
    // The whole text header, comments included, and the byte after it must fit in these 512 bytes.
    const std::vector<std::uint8_t> head = find.Read(0, 512);
    if (!StartsWith(head, "P6")) return {};
    std::size_t at = 2;
    std::array<std::uint64_t, 3> numbers{};
    for (std::uint64_t& number : numbers) {
        bool space = false;
        while (at < head.size()) {
            const std::uint8_t c = head[at];
            if (c == '#') {
                while (at < head.size() && head[at] != '\n' && head[at] != '\r') ++at;
            } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++at;
            } else {
                break;
            }
            // Set for blanks and comments alike. A comment stops at its line end, which the next
            // round takes as a blank; "P6640" fails for want of a gap.
            space = true;
        }
        std::size_t digits = 0;
        // Nine digits keep the product well inside 64 bits. A tenth digit stays unread and then
        // fails as a missing gap or as the byte after the last number.
        while (at < head.size() && head[at] >= '0' && head[at] <= '9' && digits < 9) {
            number = number * 10 + (head[at++] - '0');
            ++digits;
        }
        if (!space || digits == 0 || number == 0) return {};
    }
    if (numbers[2] > 65535 || at >= head.size()) return {};
    const std::uint8_t after = head[at];
    if (after != ' ' && after != '\t' && after != '\n' && after != '\r') return {};
    return Holds(Product(numbers[0], numbers[1]));
}

// The directory, and the first image's own header where the directory places it, of the size
// its entry gives (0 for 256).
Header Icon(const FindReader& find, std::uint16_t type) {
    const std::vector<std::uint8_t> head = find.Read(0, 6);
    base::ByteReader r(head);
    const std::uint16_t reserved = r.U16Le(), kind = r.U16Le(), count = r.U16Le();
    if (!r.Ok() || reserved != 0 || kind != type || count == 0 || count > 255) return {};
    const std::vector<std::uint8_t> entries = find.Read(6, std::size_t{count} * 16);
    if (entries.size() < std::size_t{count} * 16) return {};
    base::ByteReader e(entries);
    const std::uint32_t w = e.U8() == 0 ? 256 : entries[0], h = e.U8() == 0 ? 256 : entries[1];
    const std::uint32_t bytes = e.At(8).U32Le(), offset = e.U32Le();
    // The image must start past the directory and end within the find. The sum is done in 64 bits
    // so that a huge offset cannot wrap round to a small one.
    if (offset < 6 + 16u * count || bytes < 40 || std::uint64_t{offset} + bytes > find.Size()) return {};
    const std::vector<std::uint8_t> image = find.Read(offset, 24);
    base::ByteReader d(image);
    const std::uint32_t size = d.U32Le(), dibW = d.U32Le(), dibH = d.U32Le();
    const std::uint16_t planes = d.U16Le();
    // An icon's bitmap height usually counts the colour rows and the mask rows together, so a
    // 32-high entry may state 64; the plain height is taken too.
    if (d.Ok() && size == 40 && planes == 1 && dibW == w && (dibH == 2 * h || dibH == h)) return Holds();
    if (StartsWith(image, "\x89PNG\r\n\x1a\n") && image.size() >= 24) {
        base::ByteReader p(image);
        if (p.At(16).U32Be() == w && p.U32Be() == h) return Holds();
    }
    return {};
}

Header Wmf(const FindReader& find) {
    const std::vector<std::uint8_t> head = find.Read(0, 40);
    if (!StartsWith(head, "\xD7\xCD\xC6\x9A") || head.size() < 40) return {};
    base::ByteReader r(head);
    std::uint16_t sum = 0;
    // The check sum is the XOR of the ten 16-bit words before it, the signature's two included.
    for (int i = 0; i < 10; ++i) sum ^= r.U16Le();
    const std::uint16_t checksum = r.U16Le();
    const std::uint16_t type = r.U16Le(), headerWords = r.U16Le(), version = r.U16Le();
    if (sum != checksum || (type != 1 && type != 2) || headerWords != 9 || (version != 0x100 && version != 0x300))
        return {};
    return Holds();
}

Header Emf(const FindReader& find) {
    const std::vector<std::uint8_t> head = find.Read(0, 88);
    base::ByteReader r(head);
    const std::uint32_t type = r.U32Le(), size = r.U32Le();
    const std::uint32_t signature = r.At(40).U32Le(), version = r.U32Le(), bytes = r.U32Le();
    // The size tests do not look at head's length, so Ok is what turns away a find too short for
    // these fields.
    if (!r.Ok() || type != 1 || size < 88 || size % 4 != 0 || signature != 0x464D4520 || version != 0x10000 ||
        bytes < size || bytes % 4 != 0) {
        return {};
    }
    return Holds();
}

Header Iff(const FindReader& find) {
    const std::vector<std::uint8_t> head = find.Read(0, 40);
    if (!StartsWith(head, "FORM") || head.size() < 40) return {};
    const base::ByteView h(head);
    if (!StartsWith(h.subspan(8), "ILBM") && !StartsWith(h.subspan(8), "PBM ")) return {};
    if (!StartsWith(h.subspan(12), "BMHD")) return {};
    base::ByteReader r(head);
    const std::uint32_t size = r.At(16).U32Be();
    const std::uint16_t w = r.U16Be(), height = r.U16Be();
    const std::uint8_t planes = r.At(28).U8(), masking = r.U8(), compression = r.U8();
    if (size != 20 || w == 0 || height == 0 || planes == 0 || (planes > 8 && planes != 24 && planes != 32) ||
        masking > 3 || compression > 1) {
        return {};
    }
    return Holds(Product(w, height));
}

Header Read(const FindReader& find, PictureFormat format) {
    switch (format) {
        case PictureFormat::Bmp: return Bmp(find);
        case PictureFormat::Gif: return Gif(find);
        case PictureFormat::Png: return Png(find);
        case PictureFormat::Jpeg: return Jpeg(find);
        case PictureFormat::Tiff: return Tiff(find);
        case PictureFormat::Tga: return Tga(find);
        case PictureFormat::Pcx: return Pcx(find);
        case PictureFormat::Ppm: return Ppm(find);
        case PictureFormat::Ico: {
            const Header icon = Icon(find, 1);
            // The same directory layout serves icons (1) and cursors (2), so a find that fails as
            // the first is tried as the second.
            return icon.holds ? icon : Icon(find, 2);
        }
        case PictureFormat::Wmf: return Wmf(find);
        case PictureFormat::Emf: return Emf(find);
        case PictureFormat::Iff: return Iff(find);
        default: return {};
    }
}

}  // namespace

std::vector<std::uint8_t> FindReader::Read(std::uint64_t offset, std::size_t count) const {
    // Must come before the subtraction below, which would wrap for an offset past the end.
    if (offset >= size_) return {};
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
    std::vector<std::uint8_t> out(count);
    if (read_) {
        // Shrinks the buffer to what was really read, so callers can take a short result as
        // missing bytes. The function must not give a count above the span's size.
        out.resize(read_(offset, out));
    } else {
        // The find may be longer than the part held in memory; an offset beyond that part gives an
        // empty result, not an error.
        const std::size_t held = offset < held_.size() ? static_cast<std::size_t>(held_.size() - offset) : 0;
        out.resize(std::min(count, held));
        if (!out.empty()) std::memcpy(out.data(), held_.data() + offset, out.size());
    }
    return out;
}

bool OwnHeaderHolds(const FindReader& find, PictureFormat format) { return Read(find, format).holds; }

std::optional<std::uint64_t> StatedPixels(const FindReader& find, PictureFormat format) {
    return Read(find, format).pixels;
}

bool TellAsTooLarge(const FindReader& find, PictureFormat format, SizeLoss loss, BudgetRefusal refusal) {
    const Header header = Read(find, format);
    if (!header.holds) return false;
    // Any one of these is enough without a pixel count, which is how icons and metafiles can be
    // told as too large.
    if (loss == SizeLoss::Cut || RefusedForSizeAlone(refusal) || find.Size() > budget::kMaxFileBytes) return true;
    const std::uint64_t most = format == PictureFormat::Jpeg ? budget::kMaxPhotoPixels : budget::kMaxPixels;
    // Reached when size was not already the reason. A header without a count gives false, and a
    // count equal to the limit is still within it.
    return header.pixels && *header.pixels > most;
}

}  // namespace pictures
