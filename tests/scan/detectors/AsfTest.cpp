/*
 * Scans a real ASF sample set in filler, intact and with one size field altered, and compares the
 * lengths of the finds kept.
 */
#include <gtest/gtest.h>

#include "DetectorHarness.h"

namespace scan::testing {
namespace {

TEST(AsfDetector, TakesTheFilePropertiesFileSize) {
    const std::string asf = Fixture("video.asf");
    ASSERT_GT(asf.size(), 100u);
    std::string bigHeader = asf;
    // Only 1000 filler bytes follow the sample, so this size ends 4000 bytes past the end of the
    // scanned file.
    bigHeader.replace(16, 4, Le32(static_cast<std::uint32_t>(asf.size() + 5000)));
    const std::size_t properties = asf.find("\xA1\xDC");
    ASSERT_NE(properties, std::string::npos);
    std::string tiny = asf;
    // The file size follows the object's GUID, size and file ID: 16 + 8 + 16 = 40.
    tiny.replace(properties + 40, 4, Le32(256));
    struct Case {
        const char* name;
        std::string sample;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"a real file", asf, {static_cast<std::int64_t>(asf.size())}},
        {"a header object larger than the scanned file", bigHeader, {}},
        {"a file size of 256", tiny, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lengths(ScanRun::Only(Format::ASF, Embedded(c.sample))), c.lengths);
    }
}

}  // namespace
}  // namespace scan::testing
