/*
 * Builds pictures as byte strings in memory: Le and Be write the numbers, the record, chunk and
 * segment helpers wrap them, and one function per format joins them into a file. Those helpers
 * work out lengths and offsets from the real contents, so a false size gets in only where a table
 * row passes raw numbers. HostileTable pairs such files with the refusal expected for each, and
 * LargeTable gives big pictures that must load. Literals holding zero bytes are built with an
 * explicit length, since a plain string literal would end at the first zero.
 */
#pragma once
// Small crafted pictures of every format the loader takes, each built to cost far more than
// its size (huge sizes, scans, counts, records, nesting), and the refusal each must meet.

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/PictureHeaderCheck.h"

namespace testing_support::hostile {

using Bytes = std::string;

// Lowest byte first, and bits above the width are dropped: Le(0x0102, 2) gives 02 01, and
// Le(65536, 2) gives two zeros. The width must not exceed 8, the size of the value.
inline Bytes Le(std::uint64_t v, int width) {
    Bytes b;
    for (int i = 0; i < width; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}
// Highest byte first, for PNG, JPEG and IFF: Be(0x0102, 2) gives 01 02.
inline Bytes Be(std::uint64_t v, int width) {
    Bytes b;
    for (int i = width - 1; i >= 0; --i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}
inline Bytes L16(std::uint64_t v) { return Le(v, 2); }
inline Bytes L32(std::uint64_t v) { return Le(v, 4); }

// A BITMAPINFOHEADER.
inline Bytes DibHeader(std::int64_t w, std::int64_t h, int bits, int compression = 0,
                       std::size_t imageBytes = 0) {
    // The fields add up to the 40 bytes named in the first one. A negative height becomes its
    // two's complement pattern, which the format reads as top-down rows.
    return L32(40) + L32(static_cast<std::uint32_t>(w)) + L32(static_cast<std::uint32_t>(h)) +
           L16(1) + L16(bits) + L32(compression) + L32(imageBytes) + L32(0) + L32(0) + L32(0) +
           L32(0);
}

// A bitmap file whose pixel data is `data` (after a 256-entry palette for 8 bits and less).
inline Bytes Bmp(std::int64_t w, std::int64_t h, int bits, int compression, const Bytes& data) {
    // The palette has 2^bits entries of four bytes: 1024 bytes at 8 bits, 64 at 4 bits. The pixel
    // offset is therefore 1078 or 118, and 54 when there is no palette.
    const std::size_t palette = bits <= 8 ? (std::size_t{1} << bits) * 4 : 0;
    const std::size_t offBits = 14 + 40 + palette;
    return "BM" + L32(offBits + data.size()) + L32(0) + L32(offBits) +
           DibHeader(w, h, bits, compression, data.size()) + Bytes(palette, '\x40') + data;
}

inline std::uint32_t Crc32(const Bytes& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char b : bytes) {
        // The cast keeps a byte of 0x80 or more from being sign-extended, which would flip the
        // upper 24 bits too.
        c ^= static_cast<std::uint8_t>(b);
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied only when a set bit is shifted out.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}
// The length counts the data alone, while the checksum covers the type and the data.
inline Bytes PngChunk(const std::string& type, const Bytes& data) {
    return Be(data.size(), 4) + type + data + Be(Crc32(type + data), 4);  // as writers give it
}
// The IDAT is filler of one repeated byte. What matters is its length against the size claimed in
// the header, and each of the two can be chosen freely.
inline Bytes Png(std::uint32_t w, std::uint32_t h, int depth, int colourType,
                 std::size_t idatBytes) {
    return "\x89PNG\r\n\x1a\n" +
           PngChunk("IHDR", Be(w, 4) + Be(h, 4) + static_cast<char>(depth) +
                                static_cast<char>(colourType) + Bytes(3, '\0')) +
           PngChunk("IDAT", Bytes(idatBytes, '\x78')) + PngChunk("IEND", "");
}

inline Bytes IcoOf(const std::vector<Bytes>& images) {
    Bytes dir = L16(0) + L16(1) + L16(images.size());
    // Images follow the 6-byte header and the 16-byte entries. With two images the first starts at
    // 38 and the second at 38 plus the size of the first.
    std::size_t offset = 6 + 16 * images.size();
    Bytes data;
    for (const Bytes& image : images) {
        // The four zero bytes include the width and height, where 0 stands for 256; the real size
        // has to come from the image itself.
        dir += Bytes(4, '\0') + L16(1) + L16(32) + L32(image.size()) + L32(offset);
        offset += image.size();
        data += image;
    }
    return dir + data;
}

// A frame costs 14 bytes whatever size it claims: the 10-byte descriptor at position 0,0, the code
// size, a sub-block of one byte and the terminator. Six frames of 4096 x 3072 thus fit in 98
// bytes.
inline Bytes Gif(std::uint16_t sw, std::uint16_t sh,
                 const std::vector<std::pair<int, int>>& frames) {
    Bytes g = "GIF89a" + L16(sw) + L16(sh) + Bytes("\0\0\0", 3);
    for (const auto& [w, h] : frames)
        g += "\x2C" + L32(0) + L16(w) + L16(h) + Bytes("\0\x02\x01\x44\0", 5);
    return g + "\x3B";
}

// The length field counts its own two bytes but not the marker, hence the + 2.
inline Bytes JpegSegment(std::uint8_t marker, const Bytes& data) {
    return Bytes("\xFF", 1) + static_cast<char>(marker) + Be(data.size() + 2, 2) + data;
}
// A JPEG of `components` full-resolution components with `scans` empty scans; `progressive`
// picks SOF2 over SOF0.
inline Bytes Jpeg(std::uint16_t w, std::uint16_t h, bool progressive, int scans, int components = 3) {
    // Height comes before width in this segment. Each component then takes three bytes: its
    // number, sampling 1 x 1 and quantisation table 0.
    Bytes sof = Bytes("\x08", 1) + Be(h, 2) + Be(w, 2) + static_cast<char>(components);
    for (int c = 1; c <= components; ++c) sof += Bytes{static_cast<char>(c), '\x11', '\0'};
    Bytes j = Bytes("\xFF\xD8", 2) + JpegSegment(progressive ? 0xC2 : 0xC0, sof);
    // Each scan names component 1 only and takes 12 bytes with its two bytes of data, so 1000
    // scans need just 12000 bytes.
    for (int i = 0; i < scans; ++i)
        j += JpegSegment(0xDA, Bytes("\x01\x01\0\0\0\0", 6)) + "\x12\x34";
    return j + "\xFF\xD9";
}

// One 12-byte directory entry. The rows below use type 4, a 32-bit number, with count 1, so the
// value field holds the number itself and not an offset to it.
struct TiffEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value;
};
// Little-endian TIFF whose directories follow the header one after the other; `next[i]` is the
// offset the i-th directory links to (0 ends the chain).
inline Bytes Tiff(const std::vector<std::vector<TiffEntry>>& dirs,
                  const std::vector<std::uint32_t>& next) {
    // The header is 8 bytes, so the first directory is at offset 8.
    Bytes t = Bytes("II*\0", 4) + L32(8);
    for (std::size_t d = 0; d < dirs.size(); ++d) {
        t += L16(dirs[d].size());
        for (const TiffEntry& e : dirs[d])
            t += L16(e.tag) + L16(e.type) + L32(e.count) + L32(e.value);
        // Reads one link per directory, so next needs at least as many elements as dirs.
        t += L32(next[d]);
    }
    return t;
}
// A 2-byte count, 12 bytes per entry and a 4-byte link: four entries take 54 bytes, which puts a
// second directory at 8 + 54 = 62.
inline std::uint32_t TiffDirSize(std::size_t entries) {
    return static_cast<std::uint32_t>(2 + 12 * entries + 4);
}

inline Bytes Tga(std::uint16_t w, std::uint16_t h, int type, int bits, const Bytes& data) {
    // The nine zeros cover the colour map fields and the origin, which makes the header 18 bytes
    // long.
    return Bytes("\0\0", 2) + static_cast<char>(type) + Bytes(9, '\0') + L16(w) + L16(h) +
           static_cast<char>(bits) + Bytes("\0", 1) + data;
}

// The maximum coordinates are inclusive, so 65534 means 65535 columns.
inline Bytes Pcx(std::uint16_t xMax, std::uint16_t yMax) {
    Bytes p = Bytes("\x0A\x05\x01\x08", 4) + L16(0) + L16(0) + L16(xMax) + L16(yMax);
    // Padding to 65 puts the plane count and the bytes per line at their fixed places, and padding
    // to 128 completes the header. Only 64 bytes of data follow.
    p.resize(65, '\0');
    p += Bytes("\x01", 1) + L16(xMax + 1u);
    p.resize(128, '\0');
    return p + Bytes(64, '\0');
}

// An odd-sized chunk gets a padding byte that its length doesn't count.
inline Bytes IffChunk(const std::string& id, const Bytes& data) {
    return id + Be(data.size(), 4) + data + (data.size() % 2 ? Bytes("\0", 1) : Bytes());
}
inline Bytes Iff(std::uint16_t w, std::uint16_t h, int planes, int compression,
                 std::size_t bodyBytes) {
    // The fields make up the 20 bytes of a BMHD chunk, with the plane count at byte 8 and the
    // compression at byte 10.
    const Bytes bmhd = Be(w, 2) + Be(h, 2) + Bytes(4, '\0') + static_cast<char>(planes) +
                       Bytes("\0", 1) + static_cast<char>(compression) + Bytes(9, '\0');
    const Bytes body = "ILBM" + IffChunk("BMHD", bmhd) + IffChunk("BODY", Bytes(bodyBytes, '\x01'));
    return "FORM" + Be(body.size(), 4) + body;
}

// A metafile record: size in words, function, parameters.
inline Bytes WmfRecord(std::uint16_t function, const Bytes& params) {
    // Three words cover the size and function fields. The parameters must have an even number of
    // bytes, or the division drops the last one from the size.
    return L32(3 + params.size() / 2) + L16(function) + params;
}
// A placeable WMF, 20 x 10 pixels unless told otherwise, holding `records` and an end, with
// room for `objects` objects.
inline Bytes Wmf(const Bytes& records, std::uint16_t right = 300, std::uint16_t bottom = 150,
                 std::uint16_t unitsPerInch = 1440, std::uint16_t objects = 0) {
    const Bytes body = records + WmfRecord(0, "");
    // This header is 18 bytes and states the file size in words without the placeable part: with
    // no records, (18 + 6) / 2 = 12.
    const Bytes header = L16(1) + L16(9) + L16(0x300) + L32((18 + body.size()) / 2) +
                         L16(objects) + L32(3) + L16(0);
    // 300 units at 1440 per inch are 20 pixels at 96 dpi, and 150 units are 10.
    return "\xD7\xCD\xC6\x9A" + L16(0) + L16(0) + L16(0) + L16(right) + L16(bottom) +
           L16(unitsPerInch) + L32(0) + L16(0) + header + body;
}
// States any size in words the caller likes, unlike WmfRecord, for records of size zero or ones
// that run past the end.
inline Bytes WmfRecordRaw(std::uint32_t words, std::uint16_t function) {
    return L32(words) + L16(function);
}

// EMF sizes are in bytes and include the 8 bytes of type and size.
inline Bytes EmfRecord(std::uint32_t type, const Bytes& params) {
    return L32(type) + L32(8 + params.size()) + params;
}
// An EMF whose frame is `frame` hundredths of a millimetre square, holding `records` and an end,
// with a handle table of `handles` (slot 0 is the metafile's own).
inline Bytes Emf(const Bytes& records, std::int32_t frame = 529, std::uint16_t handles = 1) {
    const Bytes eof = EmfRecord(14, L32(0) + L32(16) + L32(20));
    const std::size_t total = 88 + records.size() + eof.size();
    // The fields add up to the 88 bytes stated in the second one. The default frame of 529
    // hundredths of a millimetre is 20 pixels at 96 dpi, in line with the bounds 0 to 19. The
    // record count stays 3 whatever is passed in.
    Bytes h = L32(1) + L32(88) + L32(0) + L32(0) + L32(19) + L32(19) + L32(0) + L32(0) +
              L32(frame) + L32(frame) + " EMF" + L32(0x10000) + L32(total) + L32(3) + L16(handles) +
              L16(0) + L32(0) + L32(0) + L32(0) + L32(1024) + L32(768) + L32(320) + L32(240);
    return h + records + eof;
}

// Like IffChunk, but with the length in little-endian order.
inline Bytes RiffChunk(const std::string& id, const Bytes& data) {
    return id + L32(data.size()) + data + (data.size() % 2 ? Bytes("\0", 1) : Bytes());
}
inline Bytes Ani(const Bytes& frameIcon) {
    // Nine 4-byte fields give the 36 bytes stated first: one frame, one step, and a last field of
    // 1, which says that frames are stored as icons.
    const Bytes anih =
        L32(36) + L32(1) + L32(1) + L32(0) + L32(0) + L32(0) + L32(0) + L32(10) + L32(1);
    const Bytes body =
        "ACON" + RiffChunk("anih", anih) + RiffChunk("LIST", "fram" + RiffChunk("icon", frameIcon));
    return "RIFF" + L32(body.size()) + body;
}

// The escape that carries an EMF inside a WMF, all of it in one record.
inline Bytes WmfcEscape(const Bytes& emf) {
    // These are the parameters of an escape record, so the caller still wraps them in WmfRecord.
    // The 34 counts the bytes between the length field and the EMF; the chunk and total sizes are
    // equal and the remaining size is 0, as nothing is split.
    return L16(0x000F) + L16(34 + emf.size()) + "WMFC" + L32(1) + L32(0x10000) + L16(0) + L32(0) +
           L32(1) + L32(emf.size()) + L32(0) + L32(emf.size()) + emf;
}

// Metafiles whose records name an object far past the header's table, which the platform's
// player indexes without a bound (under Wine it faults and waits for a debugger).
inline Bytes EmfFarBrush() {
    // The header announces two handles, so index 0x10000000 is far outside.
    return Emf(EmfRecord(39, L32(0x10000000) + L32(0) + L32(0xFF) + L32(0)), 529, 2);
}
inline Bytes WmfFarSelect() {
    // Creates one real object first, so the table isn't empty when the next record selects index
    // 0xFFFF out of room for two.
    const Bytes brush = WmfRecord(0x02FC, L16(0) + L32(0xFF) + L16(0));
    return Wmf(brush + WmfRecord(0x012D, L16(0xFFFF)), 300, 150, 1440, 2);
}

// A refusal of None marks a picture that must load.
struct Crafted {
    const char* name;  // its extension picks the loader
    Bytes bytes;
    pictures::BudgetRefusal refusal;
};

// Every class of the budget, each refused; and pictures at the budget's edge that load.
inline std::vector<Crafted> HostileTable() {
    using R = pictures::BudgetRefusal;
    // Icon bitmaps state twice their height to cover the mask, so 16 x 32 is a sound 16 x 16 image
    // with 1024 bytes of pixels and 64 of mask. Placed first in huge-dib.ico, it makes sure that
    // later images are checked too.
    const Bytes small16 = DibHeader(16, 32, 32) + Bytes(16 * 16 * 4 + 64, '\0');
    // Announces 1000 polygons but gives only four point counts and no points.
    Bytes polyPolygon = L16(1000);
    for (int i = 0; i < 4; ++i) polyPolygon += L16(30000);
    // The inner EMF has one sound record and then one of size 0, so the refusal must come from
    // inside the escape.
    const Bytes wmfc = WmfcEscape(Emf(EmfRecord(27, L32(0) + L32(0)) + L32(27) + L32(0)));
    Bytes rle8 = Bytes("\0\x01", 2);  // end of bitmap at once
    Bytes tgaRuns;
    // Each packet is a run of 128 pixels in four bytes, so the ten cover 1280 pixels. That is far
    // too few for 1024 x 1024, while the 8192 x 8192 file with the same data must be refused for
    // its size.
    for (int i = 0; i < 10; ++i) tgaRuns += "\xFF" + Bytes("\x10\x20\x30", 3);
    const std::uint32_t dir = TiffDirSize(4);
    // Some rows stay below one limit to reach another: deep-mid.png has 11,900,000 pixels, fewer
    // than 4096 x 3072, and must be refused for its decoder bytes. In nested.tif each directory
    // points to the next through tag 330 and the last points back to offset 8, while the ordinary
    // links are all 0, so only the nesting can be refused.
    return {
        {"polypolygon.wmf", Wmf(WmfRecord(0x0538, polyPolygon)), R::RecordCountsDoNotFit},
        {"zero-record.wmf", Wmf(WmfRecordRaw(0, 0x0213) + L32(0)), R::RecordSizeZero},
        {"past-end.wmf", Wmf(WmfRecordRaw(5000, 0x0213)), R::RecordPastEnd},
        {"huge-frame.wmf", Wmf("", 32767, 32767, 1), R::TooManyPixels},
        {"nested-emf.wmf", Wmf(WmfRecord(0x0626, wmfc)), R::RecordSizeZero},
        {"polygon.emf", Emf(EmfRecord(3, Bytes(16, '\0') + L32(0x10000000) + Bytes(8, '\0'))),
         R::RecordCountsDoNotFit},
        {"polypolygon.emf",
         Emf(EmfRecord(
             8, Bytes(16, '\0') + L32(2) + L32(3) + L32(1000) + L32(1000) + Bytes(24, '\0'))),
         R::RecordCountsDoNotFit},
        {"zero-record.emf", Emf(L32(27) + L32(0) + L32(0) + L32(0)), R::RecordSizeZero},
        {"past-end.emf", Emf(L32(27) + L32(0x10000) + L32(0) + L32(0)), R::RecordPastEnd},
        {"huge-frame.emf", Emf("", 2000000), R::TooManyPixels},
        {"text.emf",
         Emf(EmfRecord(84, Bytes(36, '\0') + L32(0x10000000) + L32(76) + Bytes(20, '\0') + L32(0))),
         R::RecordCountsDoNotFit},
        {"bitmap.emf",
         Emf(EmfRecord(81, Bytes(40, '\0') + L32(80) + L32(40) + L32(120) + L32(16) +
                               Bytes(16, '\0') + DibHeader(1024, 1024, 32) + Bytes(16, '\0'))),
         R::RecordCountsDoNotFit},
        {"region.emf",
         Emf(EmfRecord(75, L32(48) + L32(5) + L32(32) + L32(1) + L32(1000) + Bytes(36, '\0'))),
         R::RecordCountsDoNotFit},
        {"textout.wmf", Wmf(WmfRecord(0x0521, L16(10000) + "ab" + L16(0) + L16(0))),
         R::RecordCountsDoNotFit},
        {"dib.wmf", Wmf(WmfRecord(0x0F43, Bytes(22, '\0') + DibHeader(1024, 1024, 32))),
         R::RecordCountsDoNotFit},
        {"brush-handle.emf", EmfFarBrush(), R::ObjectNotInTable},
        {"select-object.wmf", WmfFarSelect(), R::ObjectNotInTable},
        {"scans.jpg", Jpeg(64, 64, true, 1000), R::TooManyScans},
        {"huge-progressive.jpg", Jpeg(16384, 16384, true, 10), R::TooManyPixels},
        {"coefficients.jpg", Jpeg(4096, 3072, true, 10, 5), R::TooManyDecoderBytes},
        {"rle.tga", Tga(8192, 8192, 10, 24, tgaRuns), R::TooManyPixels},
        {"rle-short.tga", Tga(1024, 1024, 10, 24, tgaRuns), R::DataCannotFill},
        {"huge.iff", Iff(8000, 8000, 8, 1, 64), R::TooManyPixels},
        {"planes24.iff", Iff(65535, 65535, 24, 1, 64), R::TooManyPixels},
        {"short-body.iff", Iff(2000, 2000, 8, 1, 100), R::DataCannotFill},
        {"rle8.bmp", Bmp(8192, 8192, 8, 1, rle8), R::TooManyPixels},
        {"rle4.bmp", Bmp(8192, 8192, 4, 2, rle8), R::TooManyPixels},
        {"deep.png", Png(8192, 8192, 16, 6, 64), R::TooManyPixels},
        {"deep-mid.png", Png(3500, 3400, 16, 2, 100000), R::TooManyDecoderBytes},
        {"bomb.png", Png(16384, 16384, 8, 6, 261000), R::TooManyPixels},
        {"short-idat.png", Png(3000, 3000, 8, 6, 1000), R::DataCannotFill},
        {"two-png.ico", IcoOf({Png(8192, 8192, 8, 6, 64), Png(8192, 8192, 8, 6, 64)}),
         R::FrameTooLarge},
        {"huge-dib.ico", IcoOf({small16, DibHeader(8192, 16384, 32)}), R::FrameTooLarge},
        {"screen.gif", Gif(65535, 65535, {{1, 1}}), R::TooManyPixels},
        {"frame.gif", Gif(16, 16, {{65535, 65535}}), R::FrameTooLarge},
        {"frames.gif", Gif(4096, 3072, std::vector<std::pair<int, int>>(6, {4096, 3072})),
         R::FramesTooLarge},
        {"strip.tif",
         Tiff({{{256, 4, 1, 8192}, {257, 4, 1, 8192}, {273, 4, 1, 8 + dir}, {279, 4, 1, 10}}},
              {0}) +
             Bytes(10, '\0'),
         R::TooManyPixels},
        {"chain.tif",
         [dir] {
             // More pages than the budget takes, each linking to the next.
             constexpr std::uint32_t kPages = 1025;
             const std::vector<TiffEntry> page = {{256, 4, 1, 16}, {257, 4, 1, 16}, {273, 4, 1, 0}, {279, 4, 1, 0}};
             std::vector<std::uint32_t> next;
             // Directory i starts at 8 + i * 54, so the first page links to 62. The last link is
             // 0, which makes the chain long but finite.
             for (std::uint32_t i = 1; i <= kPages; ++i) next.push_back(i == kPages ? 0 : 8 + i * dir);
             return Tiff(std::vector<std::vector<TiffEntry>>(kPages, page), next);
         }(),
         R::TooManyDirectories},
        {"tile.tif",
         Tiff({{{256, 4, 1, 16}, {257, 4, 1, 16}, {322, 4, 1, 65536}, {323, 4, 1, 65536}}}, {0}),
         R::FrameTooLarge},
        {"nested.tif",
         Tiff({{{256, 4, 1, 16}, {257, 4, 1, 16}, {330, 4, 1, 8 + dir}, {279, 4, 1, 0}},
               {{256, 4, 1, 16}, {257, 4, 1, 16}, {330, 4, 1, 8 + 2 * dir}, {279, 4, 1, 0}},
               {{256, 4, 1, 16}, {257, 4, 1, 16}, {330, 4, 1, 8 + 3 * dir}, {279, 4, 1, 0}},
               {{256, 4, 1, 16}, {257, 4, 1, 16}, {330, 4, 1, 8 + 4 * dir}, {279, 4, 1, 0}},
               {{256, 4, 1, 16}, {257, 4, 1, 16}, {330, 4, 1, 8 + 5 * dir}, {279, 4, 1, 0}},
               {{256, 4, 1, 16}, {257, 4, 1, 16}, {330, 4, 1, 8}, {279, 4, 1, 0}}},
              {0, 0, 0, 0, 0, 0}),
         R::TooDeep},
        {"huge.pcx", Pcx(65534, 65534), R::TooManyPixels},
        {"huge.ppm", "P6\n100000 100000\n255\n", R::TooManyPixels},
        {"deep.ppm", "P6 5000 5000 65535\n", R::TooManyPixels},
        {"huge-frame.ani", Ani(IcoOf({DibHeader(8192, 16384, 32)})), R::FrameTooLarge},
    };
}

// Large pictures within the budget that must still load: `w` x `h` (at most 4096 x 3072, the
// budget's edge) in a few bytes each, and uncompressed.
inline std::vector<Crafted> LargeTable(std::uint16_t w, std::uint16_t h) {
    // Widened before multiplying, as two 16-bit values would otherwise be multiplied as int and
    // could overflow.
    const std::size_t pixels = std::size_t{w} * h;
    Bytes tgaRuns;
    // Each two-byte packet is a run of 128 pixels, so 4096 x 3072 takes 98304 packets. A pixel
    // count that isn't a multiple of 128 leaves the last few pixels without data.
    for (std::size_t i = 0; i < pixels / 128; ++i) tgaRuns += "\xFF\x80";
    return {
        {"large-rle8.bmp", Bmp(w, h, 8, 1, Bytes("\0\x01", 2)), pictures::BudgetRefusal::None},
        {"large-rle.tga", Tga(w, h, 11, 8, tgaRuns), pictures::BudgetRefusal::None},
        {"large.tga", Tga(w, h, 2, 32, Bytes(pixels * 4, '\x20')), pictures::BudgetRefusal::None},
    };
}

}  // namespace testing_support::hostile
