/*
 * Checks that a FORM holding an ILBM is found at its big-endian size plus 8, and that other kinds
 * or sizes out of bounds give no find.
 */
#include <gtest/gtest.h>

#include "DetectorHarness.h"
#include "Samples.h"

namespace scan::testing {
namespace {

TEST(IffDetector, TakesTheBigEndianSizePlusEightWhenAnIlbmIsInside) {
    // Size field 00 01 0A 05: 68,101, every byte counted with two hexadecimal digits.
    std::string big = MakeIff(68101 - 4 - 8 - 20 - 8);
    ASSERT_EQ(big.substr(4, 4), std::string("\x00\x01\x0A\x05", 4));
    // Its size is right (4 + 28 + 20 = 52), so only its type can rule it out.
    const std::string sound = "FORM" + Be32(4 + 8 + 40) + "8SVX" + "VHDR" + Be32(20) + Body(20) +
                              "BODY" + Be32(12) + Body(12);
    struct Case {
        const char* name;
        std::string sample;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"68,109 bytes", big, {68109}},
        {"a sound FORM without BMHD", sound, {}},
        {"longer than the scanned file", "FORM" + Be32(5000) + "ILBMBMHD" + Body(20) + "BODY", {}},
        {"7,000,000 bytes or more", "FORM" + Be32(7000000 - 8) + "ILBMBMHDBODY", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lengths(ScanRun::Only(Format::IFF, Embedded(c.sample, 40))), c.lengths);
    }
}

}  // namespace
}  // namespace scan::testing
