/*
 * Scans built BIK samples set in filler and compares the lengths kept, an empty list meaning that
 * the sample must be refused.
 */
#include <gtest/gtest.h>

#include "DetectorHarness.h"
#include "Samples.h"

namespace scan::testing {
namespace {

TEST(BikDetector, TakesTheSizeFieldPlusEight) {
    std::string wide = MakeBik();
    wide.replace(20, 4, Le32(20000));
    struct Case {
        const char* name;
        std::string sample;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"one audio track", MakeBik(1), {344}},
        {"no audio track", MakeBik(0), {344}},
        {"two audio tracks", MakeBik(2), {}},
        {"a width of 20,000", wide, {}},
        {"longer than the scanned file", MakeBik(1, 3000).substr(0, 100), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With 10 filler bytes behind it, the sample cut to 100 bytes makes a file of just 1110.
        EXPECT_EQ(Lengths(ScanRun::Only(Format::BIK, Embedded(c.sample, 10))), c.lengths);
    }
}

}  // namespace
}  // namespace scan::testing
