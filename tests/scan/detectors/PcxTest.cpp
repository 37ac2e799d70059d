#include <gtest/gtest.h>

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
        {"256 colours without a black first entry: the 24-bit re-encoding",
         MakePcx(1, 8, 2, ramp + greyPalette),
         1000,
         {128 + 48}},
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

}  // namespace
}  // namespace scan::testing
