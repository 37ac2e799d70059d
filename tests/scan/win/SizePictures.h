#pragma once
// Small writers of whole pictures for the scan's tests of sizes, for what ImageMagick writes
// slowly or not at all: bilevel bitmaps, GIF (with its LZW coding), 8-bit PCX, icons, cursors,
// metafiles and ILBM pictures. Each writes the format as its writers lay it out.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "pictures/HostilePictures.h"

namespace testing_support::sizes {

using Bytes = std::string;
using hostile::Be;
using hostile::Le;

// Pixel indexes: all `flat`, or noise from `seed`.
inline std::vector<std::uint8_t> Indexes(std::size_t count, bool noise, std::uint32_t seed = 7) {
    std::vector<std::uint8_t> out(count, 1);
    if (noise) {
        std::mt19937 random(seed);
        for (std::uint8_t& v : out) v = static_cast<std::uint8_t>(random());
    }
    return out;
}

// A one-bit bitmap of `side` x `side` pixels, its rows plain and white.
inline Bytes BilevelBmp(std::uint32_t side) {
    const std::uint32_t row = (side + 31) / 32 * 4;
    const std::uint32_t size = 62 + row * side;
    return "BM" + Le(size, 4) + Le(0, 4) + Le(62, 4) + Le(40, 4) + Le(side, 4) + Le(side, 4) + Le(1, 2) + Le(1, 2) +
           Le(0, 4) + Le(row * side, 4) + Le(2835, 4) + Le(2835, 4) + Le(2, 4) + Le(0, 4) + Le(0, 4) +
           Le(0xFFFFFF, 4) + Bytes(static_cast<std::size_t>(row) * side, '\xFF');
}

// GIF's variable-length LZW coding of 8-bit indexes, in sub-blocks.
inline Bytes GifLzw(const std::vector<std::uint8_t>& pixels) {
    constexpr int kClear = 256, kEnd = 257;
    std::vector<std::int16_t> next(4096 * 256, -1);  // code followed by a byte gives a code
    Bytes data;
    std::uint32_t bits = 0;
    int count = 0;
    int size = 9;
    int free = 258;
    const auto put = [&](int code) {
        bits |= static_cast<std::uint32_t>(code) << count;
        count += size;
        while (count >= 8) {
            data += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    put(kClear);
    int prefix = -1;
    for (const std::uint8_t p : pixels) {
        if (prefix < 0) {
            prefix = p;
            continue;
        }
        const std::int16_t known = next[static_cast<std::size_t>(prefix) * 256 + p];
        if (known >= 0) {
            prefix = known;
            continue;
        }
        put(prefix);
        if (free < 4096) {
            next[static_cast<std::size_t>(prefix) * 256 + p] = static_cast<std::int16_t>(free);
            if (free == (1 << size) && size < 12) ++size;
            ++free;
        } else {
            put(kClear);
            std::fill(next.begin(), next.end(), -1);
            size = 9;
            free = 258;
        }
        prefix = p;
    }
    put(prefix);
    put(kEnd);
    if (count > 0) data += static_cast<char>(bits & 0xFF);
    Bytes out(1, '\x08');  // the code size
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        out += static_cast<char>(n) + data.substr(at, n);
    }
    return out + '\0';
}

// A GIF of one `w` x `h` image on a screen of `sw` x `sh`, its 256 colours grey.
inline Bytes Gif(std::uint16_t sw, std::uint16_t sh, std::uint16_t w, std::uint16_t h, bool noise) {
    Bytes g = "GIF89a" + Le(sw, 2) + Le(sh, 2) + "\xF7" + Bytes(2, '\0');
    for (int i = 0; i < 256; ++i) g += Bytes(3, static_cast<char>(i));
    g += "\x2C" + Le(0, 4) + Le(w, 2) + Le(h, 2) + '\0';
    return g + GifLzw(Indexes(std::size_t{w} * h, noise)) + "\x3B";
}

// An 8-bit run-length-coded PCX with its palette at the end; `width` 65,536 gives a line its
// field cannot count (written 0).
inline Bytes Pcx8(std::uint32_t width, std::uint32_t height, bool noise, std::size_t rowsWritten = SIZE_MAX) {
    const std::uint32_t line = (width + 1) / 2 * 2;
    Bytes b = Bytes("\x0A\x05\x01\x08", 4) + Le(0, 4) + Le(width - 1, 2) + Le(height - 1, 2) + Le(72, 2) + Le(72, 2);
    b.resize(65, '\0');
    b += Bytes("\x01", 1) + Le(line, 2) + Le(1, 2);
    b.resize(128, '\0');
    std::mt19937 random(11);
    for (std::size_t y = 0; y < height && y < rowsWritten; ++y) {
        std::uint32_t x = 0;
        while (x < line) {
            const std::uint8_t v = noise ? static_cast<std::uint8_t>(random()) : 7;
            std::uint32_t run = 1;
            if (!noise) run = std::min<std::uint32_t>(63, line - x);
            if (run > 1 || v >= 0xC0) b += static_cast<char>(0xC0 | run);
            b += static_cast<char>(v);
            x += run;
        }
    }
    b += '\x0C';
    for (int i = 0; i < 256; ++i) b += Bytes(3, static_cast<char>(i));
    return b;
}

// An icon file (`type` 1) or cursor file (2) of `count` images of `side` x `side` pixels:
// 24-bit for an icon, one-bit for a cursor, each with its mask.
inline Bytes IconFile(std::uint16_t type, std::uint32_t side, int count) {
    const int bits = type == 1 ? 24 : 1;
    const std::uint32_t mask = (side + 31) / 32 * 4 * side;
    const std::uint32_t colour = (side * bits + 31) / 32 * 4 * side;
    const std::uint32_t palette = bits == 1 ? 8 : 0;
    const std::uint32_t image = 40 + palette + colour + mask;
    Bytes dir = Le(0, 2) + Le(type, 2) + Le(static_cast<std::uint64_t>(count), 2);
    Bytes data;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(count) + image * static_cast<std::uint32_t>(i);
        dir += Bytes(1, static_cast<char>(side & 0xFF)) + Bytes(1, static_cast<char>(side & 0xFF)) + Bytes(2, '\0') +
               (type == 1 ? Le(1, 2) + Le(24, 2) : Le(4, 2) + Le(4, 2)) + Le(image, 4) + Le(offset, 4);
        data += Le(40, 4) + Le(side, 4) + Le(2 * side, 4) + Le(1, 2) + Le(static_cast<std::uint64_t>(bits), 2) +
                Le(0, 4) + Le(colour + mask, 4) + Bytes(16, '\0') +
                (bits == 1 ? Bytes("\0\0\0\0\xFF\xFF\xFF\0", 8) : Bytes()) + Bytes(colour, '\x5A') + Bytes(mask, '\0');
    }
    return dir + data;
}

// A placeable metafile of a `right` x `bottom` frame at `inch` units an inch: its window, one
// rectangle, an escape record of `escapeBytes` (0 for none), and its end.
// A placeable metafile of `right` x `bottom` units of `inch` a inch, with an escape record of
// `escapeBytes` (0 for none) and `rectangles` more rectangle records before its end.
inline Bytes Wmf(std::uint16_t right, std::uint16_t bottom, std::uint16_t inch, std::uint32_t escapeBytes = 0,
                 std::uint32_t rectangles = 0) {
    Bytes placeable = "\xD7\xCD\xC6\x9A" + Le(0, 2) + Le(0, 2) + Le(0, 2) + Le(right, 2) + Le(bottom, 2) +
                      Le(inch, 2) + Le(0, 4);
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < placeable.size(); i += 2)
        sum ^= static_cast<std::uint16_t>(static_cast<std::uint8_t>(placeable[i]) | static_cast<std::uint8_t>(placeable[i + 1]) << 8);
    placeable += Le(sum, 2);
    Bytes records = Le(5, 4) + Le(0x20C, 2) + Le(bottom, 2) + Le(right, 2)     // window extent
                    + Le(7, 4) + Le(0x41B, 2) + Le(bottom, 2) + Le(right, 2) + Le(0, 2) + Le(0, 2);  // rectangle
    std::uint32_t largest = 7;
    if (escapeBytes > 0) {
        const std::uint32_t words = 3 + 2 + escapeBytes / 2;
        records += Le(words, 4) + Le(0x626, 2) + Le(0x0F, 2) + Le(escapeBytes / 2 * 2, 2) + Bytes(escapeBytes / 2 * 2, '\x11');
        largest = words;
    }
    const Bytes rectangle = Le(7, 4) + Le(0x41B, 2) + Le(bottom, 2) + Le(right, 2) + Le(1, 2) + Le(1, 2);
    records.reserve(records.size() + rectangle.size() * rectangles + 6);
    for (std::uint32_t i = 0; i < rectangles; ++i) records += rectangle;
    records += Bytes("\x03\0\0\0\0\0", 6);
    const std::uint32_t words = static_cast<std::uint32_t>((18 + records.size()) / 2);
    return placeable + Le(1, 2) + Le(9, 2) + Le(0x300, 2) + Le(words, 4) + Le(0, 2) + Le(largest, 4) + Le(0, 2) + records;
}

// An enhanced metafile of a frame `w` x `h` hundredths of a millimetre, with a comment record
// of `commentBytes` (0 for none) and `moves` move-to records before its end.
inline Bytes Emf(std::int32_t w, std::int32_t h, std::uint32_t commentBytes = 0, std::uint32_t moves = 0) {
    Bytes records;
    std::uint32_t count = 2;
    if (commentBytes > 0) {
        records += Le(70, 4) + Le(12 + commentBytes, 4) + Le(commentBytes, 4) + Bytes(commentBytes, '\x22');
        ++count;
    }
    const Bytes move = Le(27, 4) + Le(16, 4) + Le(1, 4) + Le(1, 4);  // EMR_MOVETOEX
    records.reserve(records.size() + move.size() * moves + 20);
    for (std::uint32_t i = 0; i < moves; ++i) records += move;
    count += moves;
    records += Le(14, 4) + Le(20, 4) + Le(0, 4) + Le(16, 4) + Le(20, 4);
    const std::uint32_t total = 88 + static_cast<std::uint32_t>(records.size());
    const std::int64_t pw = w * 96LL / 2540, ph = h * 96LL / 2540;
    return Le(1, 4) + Le(88, 4) + Le(0, 4) + Le(0, 4) + Le(static_cast<std::uint64_t>(pw), 4) +
           Le(static_cast<std::uint64_t>(ph), 4) + Le(0, 4) + Le(0, 4) + Le(static_cast<std::uint32_t>(w), 4) +
           Le(static_cast<std::uint32_t>(h), 4) + " EMF" + Le(0x10000, 4) + Le(total, 4) + Le(count, 4) + Le(1, 2) +
           Le(0, 2) + Le(0, 4) + Le(0, 4) + Le(0, 4) + Le(1024, 4) + Le(768, 4) + Le(320, 4) + Le(240, 4) + records;
}

// An ILBM picture of `planes` bit planes, uncompressed, each row's planes alternating bytes.
inline Bytes Ilbm(std::uint16_t w, std::uint16_t h, std::uint8_t planes) {
    const std::uint32_t row = (w + 15u) / 16 * 2;
    Bytes bmhd = Be(w, 2) + Be(h, 2) + Be(0, 2) + Be(0, 2) + static_cast<char>(planes) + Bytes(3, '\0') + Be(0, 2) +
                 "\x0A\x0B" + Be(w, 2) + Be(h, 2);
    Bytes cmap;
    for (int i = 0; i < (1 << std::min<int>(planes, 8)); ++i) cmap += Bytes(3, static_cast<char>(i * 255 / ((1 << std::min<int>(planes, 8)) - 1)));
    const std::uint64_t body = std::uint64_t{row} * planes * h;
    Bytes out = "ILBM" + Bytes("BMHD") + Be(20, 4) + bmhd + "CMAP" + Be(cmap.size(), 4) + cmap + "BODY" + Be(body, 4);
    out += Bytes(static_cast<std::size_t>(body), '\x0F');
    return "FORM" + Be(out.size(), 4) + out;
}

// `jpeg` with the size in its first frame header replaced by `w` x `h`.
inline Bytes JpegStating(Bytes jpeg, std::uint16_t w, std::uint16_t h) {
    std::size_t at = 2;
    while (at + 9 <= jpeg.size() && static_cast<std::uint8_t>(jpeg[at]) == 0xFF) {
        const std::uint8_t marker = static_cast<std::uint8_t>(jpeg[at + 1]);
        if (marker >= 0xC0 && marker <= 0xC3) {
            jpeg[at + 5] = static_cast<char>(h >> 8);
            jpeg[at + 6] = static_cast<char>(h & 0xFF);
            jpeg[at + 7] = static_cast<char>(w >> 8);
            jpeg[at + 8] = static_cast<char>(w & 0xFF);
            break;
        }
        at += 2 + (std::size_t{static_cast<std::uint8_t>(jpeg[at + 2])} << 8 | static_cast<std::uint8_t>(jpeg[at + 3]));
    }
    return jpeg;
}

}  // namespace testing_support::sizes
