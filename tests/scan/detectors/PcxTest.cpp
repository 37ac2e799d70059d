#include <gtest/gtest.h>

#include <map>
#include <string>

#include "TempDir.h"

#include "DetectorHarness.h"
#include "pictures/PcxHeader.h"
#include "pictures/PcxWriter.h"

namespace scan::testing {
namespace {

// A PCX of 8 bits per pixel with `planes` planes, its pixel data and what follows.
std::string MakePcx(std::uint8_t planes, int width, int height, const std::string& data) {
    pictures::PcxHeader h;
    h.manufacturer = 10;
    h.version = 5;
    h.encoding = 1;
    h.bitsPerPixel = 8;
    h.xMax = static_cast<std::int16_t>(width - 1);
    h.yMax = static_cast<std::int16_t>(height - 1);
    h.nPlanes = planes;
    h.bytesPerLine = static_cast<std::int16_t>(width);
    const auto header = pictures::SerializePcxHeader(h);
    return std::string(header.begin(), header.end()) + data;
}

std::vector<Find> ScanPcx(const std::string& content) {
    ScanRun run(FormatFlags::None().Set(Format::PCX, true));
    run.host.reencodedPcxLength = [](base::ByteView b) { return pictures::PcxReencodedLength(b); };
    return run.Scan(content);
}

TEST(PcxDetector, MeasuresByPaletteOrByReencodingTheSameOnEveryRun) {
    // 8 x 2 pixels of one grey: one run per scanline.
    const std::string rle = "\xC8\x40\xC8\x40";
    const std::string palette = "\x0C" + std::string(768, '\0');
    const std::string greyPalette = "\x0C\x10\x10" + std::string(766, '\x10');
    std::string ramp;  // 16 pixels 0 to 15: 48 plane bytes, none equal to its neighbour
    for (char i = 0; i < 16; ++i) ramp += i;
    struct Case {
        const char* name;
        std::string sample;
        std::size_t after;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"256 colours: the header, the data and 769 bytes from the marker",
         MakePcx(1, 8, 2, rle + palette),
         1000,
         {128 + 4 + 769}},
        {"256 colours without a black first entry: the data and the palette after it",
         MakePcx(1, 8, 2, ramp + greyPalette),
         1000,
         {128 + 16 + 769}},
        {"a re-encoding shorter than the candidate's own data: its data",
         MakePcx(3, 8, 2, "\xD8\x40\xD8\x40"),
         1000,
         {128 + 4}},
        {"at the end of the file: to its last byte",
         MakePcx(3, 8, 2, std::string(5, '\x40')),
         0,
         {128 + 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string content = Embedded(c.sample, c.after);
        const std::vector<Find> first = ScanPcx(content);
        EXPECT_EQ(Lengths(first), c.lengths);
        EXPECT_EQ(Lengths(ScanPcx(content)), Lengths(first));
    }
}

std::string PcxMade(const std::string& name) { return testing_support::ReadFile(std::string(KG_PCX_PICTURES) + "/" + name); }

// The finds' lengths, each with whether its bytes are those of the picture at its place in
// `pictures`: a failure names the finds without printing megabytes.
std::vector<std::pair<std::size_t, bool>> Whole(const std::vector<Find>& finds, const std::vector<std::string>& pictures) {
    std::vector<std::pair<std::size_t, bool>> seen;
    for (std::size_t i = 0; i < finds.size(); ++i) {
        seen.emplace_back(finds[i].bytes.size(), i < pictures.size() && finds[i].bytes == pictures[i]);
    }
    return seen;
}
std::vector<std::pair<std::size_t, bool>> Whole(const std::vector<std::string>& pictures) {
    std::vector<std::pair<std::size_t, bool>> seen;
    for (const std::string& p : pictures) seen.emplace_back(p.size(), true);
    return seen;
}

TEST(PcxDetector, PicturesAsTheirWritersMadeThemAreFoundWhole) {
    const char* names[] = {"pal-5x3.pcx",          "pal-70x46.pcx",        "pal-640x480.pcx",   "rgb-3x3.pcx",
                           "grey-200x150.pcx",     "rgb-160x120.pcx",      "rgb-1023x767.pcx",  "rgb-1500x1100.pcx",
                           "pal-3400x3400.pcx"};
    std::vector<std::string> small;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string picture = PcxMade(name);
        ASSERT_FALSE(picture.empty());
        EXPECT_EQ(Whole(ScanPcx(Filler(1000, 3) + picture + Filler(999, 4)), {picture}), Whole({picture}));
        if (picture.size() < 400000) small.push_back(picture);
    }
    // Back to back, three times over, and with gaps of one byte.
    std::string joined, gapped;
    std::vector<std::string> expected;
    for (int round = 0; round < 3; ++round) {
        for (const std::string& picture : small) {
            joined += picture;
            gapped += picture + "\x01";
            expected.push_back(picture);
        }
    }
    EXPECT_EQ(Whole(ScanPcx("\x01" + joined), expected), Whole(expected));
    EXPECT_EQ(Whole(ScanPcx(Filler(77, 5) + gapped), expected), Whole(expected));
    // Across the edge of the first block.
    const std::string large = PcxMade("pal-640x480.pcx");
    EXPECT_EQ(Whole(ScanPcx(Filler(kScanBlockSize - 1000, 6) + large + Filler(500, 7)), {large}), Whole({large}));
}

TEST(PcxDetector, TheStoreTakesAtMostFourTimesTheBytesScanned) {
    // Headers without their data: each picture's data would run over the headers after it.
    struct Case {
        int width, height, planes;
        std::size_t bytes;
    } cases[] = {{640, 480, 1, 1 << 20}, {640, 480, 3, 1 << 20}, {4096, 4096, 3, 6 << 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width * 10 + c.planes);
        const std::string header = MakePcx(static_cast<std::uint8_t>(c.planes), c.width, c.height, "");
        std::string content;
        while (content.size() < c.bytes) content += header;
        std::size_t stored = 0;
        for (const Find& f : ScanPcx(content)) stored += f.bytes.size();
        EXPECT_LE(stored, 4 * content.size());
    }
}

// A 256-colour picture whose palette is the file's last bytes is found whole.
TEST(PcxDetector, APaletteThatEndsTheFileIsTaken) {
    const std::string picture = PcxMade("pal-70x46.pcx");
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(Whole(ScanPcx(Filler(1000, 5) + picture), {picture}), Whole({picture}));
}

// Headers of one scan line every 4,096 bytes, each line's data running into the next header: the
// find of each probes the start after it, and each candidate is still decoded once.
TEST(PcxDetector, EachCandidateIsDecodedOnce) {
    std::string content = "\x01";
    const int count = 40;
    for (int i = 0; i < count; ++i) {
        std::string piece = MakePcx(1, 4096, 1, "");
        piece += std::string(4096 - piece.size(), static_cast<char>(1 + i));
        content += piece;
    }
    std::map<std::string, int> decoded;  // times each candidate was decoded
    ScanRun run(FormatFlags::None().Set(Format::PCX, true));
    run.host.reencodedPcxLength = [&decoded](base::ByteView b) {
        ++decoded[std::string(b.begin(), b.end())];
        return pictures::PcxReencodedLength(b);
    };
    EXPECT_EQ(run.Scan(content).size(), static_cast<std::size_t>(count));
    EXPECT_EQ(decoded.size(), static_cast<std::size_t>(count));
    for (const auto& [candidate, times] : decoded) EXPECT_EQ(times, 1) << int{candidate.back()};
}

}  // namespace
}  // namespace scan::testing
