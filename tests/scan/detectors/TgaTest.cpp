/*
 * Assembles TGA pictures from a header, filler pixels and optional trailing areas, embeds them in
 * a larger input and checks the lengths the scan reports. The cases cover which headers count, how
 * far a footer extends a picture, and where the search goes on after a picture, whether it was
 * kept or rejected.
 */
#include <gtest/gtest.h>

#include "DetectorHarness.h"

namespace scan::testing {
namespace {

// Width lies at offset 12, height at 14. The depth byte is 24 in every header, so only the
// descriptor tells the expected sizes apart: 8 goes with four bytes a pixel, 0 with three.
std::string TgaHeader(std::uint16_t width, std::uint16_t height, std::uint8_t descriptor) {
    return std::string("\x00\x00\x02", 3) + std::string(9, '\0') + Le16(width) + Le16(height) +
           std::string(1, 24) + std::string(1, static_cast<char>(descriptor));
}

// A TGA 2.0 footer naming the extension area at `extension` (0: none).
std::string Footer(std::uint32_t extension) {
    return Le32(extension) + Le32(0) + std::string("TRUEVISION-XFILE.\0", 18);
}
// An extension area whose postage stamp offset is `stamp`.
std::string Extension(std::uint32_t stamp = 0) {
    // The parts add up to the 495 bytes the area states in its first field: 2 + 484 + 4 + 5, with
    // the stamp offset at 486.
    return Le16(495) + std::string(484, '\0') + Le32(stamp) + std::string(5, '\0');
}

TEST(TgaDetector, TakesEighteenBytesThePixelsAndAFooter) {
    // Two size bytes, then 2 x 3 pixels of three bytes: the 20 bytes added to the expected length.
    const std::string stamp = std::string("\x02\x03", 2) + Filler(18, 44);
    struct Case {
        const char* name;
        std::string header;
        std::size_t pixelBytes;
        std::string after;  // right after the pixels
        // With 0 the sample's end is the file's end, which the cases cut short depend on.
        std::size_t more;   // random bytes after that
        // A bare picture is 18 + width x height x bytes a pixel: 18 + 10 x 5 x 3 = 168. Offsets in
        // footers and extension areas count from the picture's first byte, so 168 names the area
        // right after the pixels.
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"32 bits, 100 x 100", TgaHeader(100, 100, 8), 40000, "", 100, {40018}},
        {"24 bits", TgaHeader(10, 5, 0), 150, "", 100, {168}},
        {"one byte past the end of the file", TgaHeader(10, 5, 0), 149, "", 0, {168}},
        {"two bytes past the end of the file", TgaHeader(10, 5, 0), 148, "", 0, {}},
        {"descriptor 1", TgaHeader(10, 5, 1), 150, "", 100, {}},
        {"no width", TgaHeader(0, 5, 0), 150, "", 100, {}},
        {"a footer right after the pixels", TgaHeader(10, 5, 0), 150, Footer(0), 100, {168 + 26}},
        {"an extension area and a footer", TgaHeader(10, 5, 0), 150, Extension() + Footer(168), 100,
         {168 + 495 + 26}},
        {"an extension area, its postage stamp and a footer", TgaHeader(10, 5, 0), 150,
         Extension(168 + 495) + stamp + Footer(168), 100, {168 + 495 + 20 + 26}},
        {"a footer naming another extension area", TgaHeader(10, 5, 0), 150, Extension() + Footer(100), 100,
         {168}},
        {"a footer that names an extension area right after the pixels", TgaHeader(10, 5, 0), 150,
         Footer(168), 100, {168}},
        {"a footer cut by the end of the file", TgaHeader(10, 5, 0), 150, Footer(0).substr(0, 25), 0, {168}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tga = c.header + Filler(c.pixelBytes, 41) + c.after;
        EXPECT_EQ(Lengths(ScanRun::Only(Format::TGA, Embedded(tga, c.more))), c.lengths);
    }
}

TEST(TgaDetector, PicturesBackToBackAreEachFound) {
    const std::string a = TgaHeader(10, 5, 0) + Filler(150, 45);
    const std::string b = TgaHeader(4, 3, 8) + Filler(48, 46) + Footer(0);
    EXPECT_EQ(Lengths(ScanRun::Only(Format::TGA, Embedded(a + b + a))),
              (std::vector<std::int64_t>{168, 66 + 26, 168}));
}

// Pixels of transparent black read like a TGA header: the picture is whole all the same.
TEST(TgaDetector, AHeaderInsideThePixelsIsPartOfThePicture) {
    // This would pass as a picture of 18 + 2 x 2 x 4 = 34 bytes by itself. The single length 18 +
    // 200 = 218 shows that it is not reported separately.
    const std::string inner = TgaHeader(2, 2, 8) + Filler(16, 47);
    const std::string outer = TgaHeader(10, 5, 8) + Filler(40, 48) + inner + Filler(200 - 40 - inner.size(), 49);
    EXPECT_EQ(Lengths(ScanRun::Only(Format::TGA, Embedded(outer, 100))), (std::vector<std::int64_t>{218}));
}

TEST(TgaDetector, SkipsThePictureEvenWhenTheWriterRejectsIt) {
    // A second header inside the first picture's pixels is never looked at.
    const std::string inner = TgaHeader(2, 2, 0) + Filler(12, 42);
    const std::string outer = TgaHeader(10, 5, 0) + inner + Filler(150 - inner.size(), 43);
    ScanRun run(FormatFlags::None().Set(Format::TGA, true));
    int checks = 0;
    // Rejecting every picture leaves no finds, so the count is what shows the skip: a search
    // resumed inside the rejected picture would reach the inner header and ask a second time.
    run.host.isPicture = [&](const std::string&) {
        ++checks;
        return false;
    };
    EXPECT_TRUE(run.Scan(Embedded(outer)).empty());
    EXPECT_EQ(checks, 1);
}

}  // namespace
}  // namespace scan::testing
