/*
 * Checks that a PPM find is as long as its text header plus three bytes for each pixel, and that
 * other layouts or values of the header give no find.
 */
#include <gtest/gtest.h>

#include "DetectorHarness.h"

namespace scan::testing {
namespace {

TEST(PpmDetector, AddsTheHeaderLengthToThePixelBytes) {
    struct Case {
        const char* name;
        std::string header;
        // Bytes written after the header, not what it states: the last case states 48,000,000 and
        // gets 300.
        std::int64_t pixelBytes;
        // In the first case 15 + 921,600; empty where no find is expected.
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"blanks between the fields", "P6 640 480 255\n", 640 * 480 * 3, {921615}},
        {"a comment line counts in the header",
         "P6\n#23456789\n640 480\n255\n",
         640 * 480 * 3,
         {921625}},
        {"line feeds", "P6\n4 2\n255\n", 24, {35}},
        {"dimensions on separate lines", "P6\n4\n2\n255\n", 24, {}},
        {"a maximum other than 255", "P6 4 2 65535\n", 48, {}},
        {"separators of mixed kinds", "P6 4 2\n255\n", 24, {}},
        {"no pixels", "P6 0 2 255\n", 0, {}},
        {"longer than the scanned file", "P6 4000 4000 255\n", 300, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ppm = c.header + Filler(static_cast<std::size_t>(c.pixelBytes), 5);
        EXPECT_EQ(Lengths(ScanRun::Only(Format::PPM, Embedded(ppm))), c.lengths);
    }
}

}  // namespace
}  // namespace scan::testing
