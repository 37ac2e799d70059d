/*
 * Damages one part of a sample metafile at a time and checks that the scan then finds nothing,
 * while the intact sample is measured to its last byte.
 */
#include <gtest/gtest.h>

#include "DetectorHarness.h"
#include "Samples.h"

namespace scan::testing {
namespace {

TEST(WmfDetector, EndsWithTheEndOfFileRecord) {
    const std::string wmf = MakeWmf();
    std::string badKey = wmf;
    // The key is stored low byte first, so index 3 holds its high byte, 9A.
    badKey[3] = '\x9B';
    std::string badHandle = wmf;
    badHandle[4] = 1;
    struct Case {
        const char* name;
        std::string sample;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"placeable metafile", wmf, {static_cast<std::int64_t>(wmf.size())}},
        {"a key other than 9AC6CDD7", badKey, {}},
        {"a byte after the key other than 0", badHandle, {}},
        {"no end record", wmf.substr(0, wmf.size() - 6), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lengths(ScanRun::Only(Format::WMF, Embedded(c.sample))), c.lengths);
    }
}

}  // namespace
}  // namespace scan::testing
