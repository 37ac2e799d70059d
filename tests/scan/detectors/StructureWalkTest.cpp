// Pictures measured by their own structure: seeded generators write GIF, JPEG, PNG and TIFF
// pictures as the formats lay them out (with the bytes that fooled the end-marker rules inside:
// trailer bytes in image data, thumbnails with their own end marker, an IEND in a text chunk),
// place them back to back and among other bytes, and the scan must give each picture's length.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "DetectorHarness.h"

namespace scan::testing {
namespace {

using Random = std::mt19937;

int Pick(Random& r, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r); }
std::string Noise(Random& r, std::size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(r());
    return s;
}
std::string Be16(std::uint32_t v) {
    return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
}

// GIF: a colour table, extensions and images whose sub-blocks hold trailer-like bytes.
std::string MakeGif(Random& r) {
    std::string sub;
    auto subBlocks = [&](int count) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            const int n = Pick(r, 1, 255);
            std::string data = Noise(r, n);
            if (n > 3 && Pick(r, 0, 1)) data.replace(Pick(r, 0, n - 3), 3, std::string("\0\0;", 3));
            out += static_cast<char>(n) + data;
        }
        return out + std::string(1, '\0');
    };
    const int table = Pick(r, 0, 7);
    std::string gif = "GIF89a" + Le16(Pick(r, 1, 300)) + Le16(Pick(r, 1, 300)) +
                      static_cast<char>(0x80 | table) + std::string(2, '\0') +
                      Noise(r, 3u << (table + 1));
    for (int block = Pick(r, 1, 6); block > 0; --block) {
        if (Pick(r, 0, 2) == 0) {
            gif += std::string("\x21\xFE", 2) + subBlocks(Pick(r, 1, 3));  // a comment
        } else {
            const int local = Pick(r, 0, 1) ? 0x80 | Pick(r, 0, 7) : 0;
            gif += "\x2C" + Le16(0) + Le16(0) + Le16(10) + Le16(10) + static_cast<char>(local) +
                   (local ? Noise(r, 3u << ((local & 7) + 1)) : "") + "\x08" +
                   subBlocks(Pick(r, 1, 40));
        }
    }
    return gif + ";";
}

// JPEG: JFIF, an Exif segment carrying a thumbnail with its own markers, tables, and one to three
// scans of coded data (coded FFs, restart markers, fill bytes) with tables between them.
std::string MakeJpeg(Random& r) {
    auto segment = [](std::uint8_t marker, const std::string& body) {
        return std::string("\xFF", 1) + static_cast<char>(marker) +
               Be16(static_cast<std::uint32_t>(body.size() + 2)) + body;
    };
    auto coded = [&](int n) {
        std::string out;
        for (int i = 0; i < n; ++i) {
            const auto b = static_cast<char>(r());
            out += b;
            if (b == '\xFF') out += '\0';
            if (Pick(r, 0, 400) == 0)
                out += std::string("\xFF", 1) + static_cast<char>(0xD0 + Pick(r, 0, 7));
        }
        return out;
    };
    std::string jpeg = std::string("\xFF\xD8", 2) +
                       segment(0xE0, std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
    if (Pick(r, 0, 1)) {
        const std::string thumb =
            std::string("\xFF\xD8\xFF\xDB", 4) + Noise(r, Pick(r, 10, 400)) + "\xFF\xD9";
        jpeg += segment(0xE1, std::string("Exif\0\0", 6) + Noise(r, Pick(r, 0, 50)) + thumb +
                                  Noise(r, Pick(r, 0, 9)));
    }
    jpeg += segment(0xDB, Noise(r, 65)) + segment(0xC0, Noise(r, 15));
    for (int scan = Pick(r, 1, 3); scan > 0; --scan) {
        jpeg += segment(0xC4, Noise(r, Pick(r, 20, 200))) + segment(0xDA, Noise(r, 10)) +
                coded(Pick(r, 10, 5000));
        if (Pick(r, 0, 3) == 0)
            jpeg += std::string(Pick(r, 1, 3), '\xFF');  // fill before the next marker
    }
    return jpeg + "\xFF\xD9";
}

// PNG: chunks, one of text holding the end chunk's bytes.
std::string MakePng(Random& r) {
    auto chunk = [&](const std::string& type, const std::string& data) {
        return Be32(static_cast<std::uint32_t>(data.size())) + type + data + Noise(r, 4);
    };
    std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", Noise(r, 13));
    for (int i = Pick(r, 1, 5); i > 0; --i) {
        png += Pick(r, 0, 1) ? chunk("tEXt", "IEND\xAE\x42\x60\x82" + Noise(r, Pick(r, 0, 40)))
                             : chunk("IDAT", Noise(r, Pick(r, 1, 3000)));
    }
    return png + Be32(0) + "IEND\xAE\x42\x60\x82";
}

// TIFF: strips (and maybe tiles) and out-of-line values, its directory first (at 8) or last, and
// maybe a second directory; the farthest thing named ends the picture.
std::string MakeTiff(Random& r) {
    const bool directoryFirst = Pick(r, 0, 1);
    const int strips = Pick(r, 1, 6);
    std::vector<std::string> entries;
    std::string data;
    const std::uint32_t dataAt = directoryFirst ? 8 + 2 + 12 * 5 + 4 : 8;
    std::string offsets, counts;
    for (int i = 0; i < strips; ++i) {
        const std::uint32_t n = Pick(r, 1, 800);
        offsets += Le32(dataAt + static_cast<std::uint32_t>(data.size()));
        counts += Le32(n);
        data += Noise(r, n);
    }
    const std::uint32_t arraysAt = dataAt + static_cast<std::uint32_t>(data.size());
    data += offsets + counts;
    const std::uint32_t textAt = dataAt + static_cast<std::uint32_t>(data.size());
    const int text = Pick(r, 5, 60);
    data += Noise(r, text);
    auto entry = [](std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                    std::uint32_t value) {
        return Le16(tag) + Le16(type) + Le32(count) + Le32(value);
    };
    // One strip's offset and count stand in their entries; more are arrays.
    const std::string offsetsEntry =
        strips == 1 ? Le16(273) + Le16(4) + Le32(1) + offsets : entry(273, 4, strips, arraysAt);
    const std::string countsEntry = strips == 1 ? Le16(279) + Le16(4) + Le32(1) + counts
                                                : entry(279, 4, strips, arraysAt + 4 * strips);
    std::string directory = Le16(5) + entry(256, 3, 1, 10) + entry(257, 3, 1, 10) + offsetsEntry +
                            countsEntry + entry(270, 2, static_cast<std::uint32_t>(text), textAt) +
                            Le32(0);
    if (directoryFirst) return "II*" + std::string(1, '\0') + Le32(8) + directory + data;
    const std::uint32_t directoryAt = 8 + static_cast<std::uint32_t>(data.size());
    return "II*" + std::string(1, '\0') + Le32(directoryAt) + data + directory;
}

struct Generator {
    const char* name;
    Format format;
    std::string (*make)(Random&);
};
const Generator kGenerators[] = {
    {"GIF", Format::GIF, MakeGif},
    {"JPEG", Format::JPG, MakeJpeg},
    {"PNG", Format::PNG, MakePng},
    {"TIFF", Format::TIF, MakeTiff},
};

class EachGenerator : public ::testing::TestWithParam<Generator> {};

// Pictures back to back and among filler, in files below one block: every picture's length.
TEST_P(EachGenerator, EveryPictureIsMeasuredToItsEnd) {
    const Generator& g = GetParam();
    ScanRun run(FormatFlags::None().Set(g.format, true));
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        Random r(seed);
        std::string content = Filler(Pick(r, 1, 999), seed);
        std::vector<std::int64_t> lengths;
        for (int i = Pick(r, 1, 5); i > 0; --i) {
            const std::string picture = g.make(r);
            content += picture + (Pick(r, 0, 1) ? Filler(Pick(r, 1, 300), seed + 7) : "");
            lengths.push_back(static_cast<std::int64_t>(picture.size()));
        }
        EXPECT_EQ(Lengths(run.Scan(content + Filler(99, seed + 9))), lengths);
    }
}

// The same across the first block's edge, in a file read block by block.
TEST_P(EachGenerator, APictureAcrossTheBlockEdgeIsMeasuredToItsEnd) {
    const Generator& g = GetParam();
    ScanRun run(FormatFlags::None().Set(g.format, true));
    Random r(62);
    const std::string picture = g.make(r);
    const std::string content =
        Filler(kScanBlockSize - picture.size() / 2, 5) + picture + Filler(4099, 6);
    EXPECT_EQ(Lengths(run.Scan(content)),
              std::vector<std::int64_t>{static_cast<std::int64_t>(picture.size())});
}

INSTANTIATE_TEST_SUITE_P(Formats, EachGenerator, ::testing::ValuesIn(kGenerators),
                         [](const auto& info) { return std::string(info.param.name); });

// A JPEG of thousands of short segments, which its walk reads 64 KiB at a time: some segment's
// marker and length lie across the end of one of those pages.
TEST(JpgWalk, ShortSegmentsAcrossTheWalksPagesAreRead) {
    auto segment = [](std::uint8_t marker, const std::string& body) {
        return std::string("\xFF", 1) + static_cast<char>(marker) +
               Be16(static_cast<std::uint32_t>(body.size() + 2)) + body;
    };
    for (std::uint32_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        Random r(seed);
        std::string jpeg = std::string("\xFF\xD8", 2) +
                           segment(0xE0, std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
        while (jpeg.size() < 200000) jpeg += segment(0xFE, Noise(r, Pick(r, 0, 30)));
        jpeg += segment(0xDB, Noise(r, 65)) + segment(0xC0, Noise(r, 15)) +
                segment(0xC4, Noise(r, 40)) + segment(0xDA, Noise(r, 10)) + "\x01\x02\xFF\xD9";
        EXPECT_EQ(Lengths(ScanRun::Only(Format::JPG, Embedded(jpeg))),
                  std::vector<std::int64_t>{static_cast<std::int64_t>(jpeg.size())});
    }
}

// A TIFF whose tiles lie past its strips ends after its tiles.
TEST(TifWalk, EndsAfterItsTilesAndStrips) {
    auto entry = [](std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                    std::uint32_t value) {
        return Le16(tag) + Le16(type) + Le32(count) + Le32(value);
    };
    const std::uint32_t dataAt = 8 + 2 + 12 * 4 + 4;
    const std::string directory = Le16(4) + entry(273, 4, 1, dataAt) + entry(279, 4, 1, 100) +
                                  entry(324, 4, 1, dataAt + 100) + entry(325, 4, 1, 300) + Le32(0);
    const std::string tiff = "II*" + std::string(1, '\0') + Le32(8) + directory + Filler(400, 3);
    EXPECT_EQ(Lengths(ScanRun::Only(Format::TIF, Embedded(tiff))),
              std::vector<std::int64_t>{static_cast<std::int64_t>(tiff.size())});
}

}  // namespace
}  // namespace scan::testing
