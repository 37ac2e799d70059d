/*
 * Builds synthetic SWF movies, embeds them in a larger input and compares the lengths the scan
 * reports; an empty list means no find. The FWS cases probe the limits on version and length
 * field, the CWS cases a movie whose data stops before its stated length.
 */
#include <gtest/gtest.h>

#include "DetectorHarness.h"
#include "Samples.h"

namespace scan::testing {
namespace {

// A movie header: signature, version, length field and a frame count at offset 19; `size`
// bytes in all.
std::string MakeSwf(const char* signature, std::uint8_t version, std::uint32_t length,
                    std::size_t size) {
    // Signature, version and length take 8 bytes; `size` must be at least 21, or the frame count
    // would lengthen the string instead of overwriting body bytes.
    std::string swf =
        signature + std::string(1, static_cast<char>(version)) + Le32(length) + Body(size - 8, 'w');
    swf.replace(19, 2, Le16(10));
    return swf;
}

TEST(SwfDetector, TakesTheLengthFieldWithinItsBounds) {
    struct Case {
        const char* name;
        std::string sample;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"1,025 bytes", MakeSwf("FWS", 6, 1025, 1025), {1025}},
        {"1,024 bytes", MakeSwf("FWS", 6, 1024, 1024), {}},
        {"version 16", MakeSwf("FWS", 16, 2000, 2000), {}},
        {"longer than the scanned file", MakeSwf("FWS", 6, 5000, 2000), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lengths(ScanRun::Only(Format::SWF, Embedded(c.sample, 100))), c.lengths);
    }
}

TEST(SwfDetector, ACompressedMovieCutByTheFileRunsToItsLastByte) {
    // The movie's first byte is at 1,001, so R is its size less one.
    struct Case {
        const char* name;
        std::size_t sizeInFile;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"R 1,500: less than two thirds of the length field 3,000", 1501, {}},
        {"R 2,000: 3,000 is one and a half times R", 2001, {2001}},
        {"R 1,999: 3,000 is more than one and a half times R", 2000, {}},
        {"the whole length inside the file", 3500, {3000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing follows the movie, so its last byte is the file's last. With 3,500 bytes R is
        // 3,499, which covers the field's 3,000, and the field decides.
        const std::string movie = MakeSwf("CWS", 10, 3000, c.sizeInFile);
        EXPECT_EQ(Lengths(ScanRun::Only(Format::SWF, Embedded(movie, 0))), c.lengths);
    }
}

}  // namespace
}  // namespace scan::testing
