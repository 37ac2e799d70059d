#include <gtest/gtest.h>

#include "DetectorHarness.h"

namespace scan::testing {
namespace {

std::string TgaHeader(std::uint16_t width, std::uint16_t height, std::uint8_t descriptor) {
    return std::string("\x00\x00\x02", 3) + std::string(9, '\0') + Le16(width) + Le16(height) +
           std::string(1, 24) + std::string(1, static_cast<char>(descriptor));
}

TEST(TgaDetector, TakesEighteenBytesAndThePixels) {
    struct Case {
        const char* name;
        std::string header;
        std::size_t pixelBytes;
        std::size_t after;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"32 bits, 100 x 100", TgaHeader(100, 100, 8), 40000, 100, {40018}},
        {"24 bits", TgaHeader(10, 5, 0), 150, 100, {168}},
        {"one byte past the end of the file", TgaHeader(10, 5, 0), 149, 0, {168}},
        {"two bytes past the end of the file", TgaHeader(10, 5, 0), 148, 0, {}},
        {"descriptor 1", TgaHeader(10, 5, 1), 150, 100, {}},
        {"no width", TgaHeader(0, 5, 0), 150, 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tga = c.header + Filler(c.pixelBytes, 41);
        EXPECT_EQ(Lengths(ScanRun::Only(Format::TGA, Embedded(tga, c.after))), c.lengths);
    }
}

TEST(TgaDetector, SkipsThePictureEvenWhenTheWriterRejectsIt) {
    // A second header inside the first picture's pixels is never looked at.
    const std::string inner = TgaHeader(2, 2, 0) + Filler(12, 42);
    const std::string outer = TgaHeader(10, 5, 0) + inner + Filler(150 - inner.size(), 43);
    ScanRun run(FormatFlags::None().Set(Format::TGA, true));
    int checks = 0;
    run.host.isPicture = [&](const std::string&) {
        ++checks;
        return false;
    };
    EXPECT_TRUE(run.Scan(Embedded(outer)).empty());
    EXPECT_EQ(checks, 1);
}

}  // namespace
}  // namespace scan::testing
