#include <gtest/gtest.h>

#include "DetectorHarness.h"
#include "Samples.h"

namespace scan::testing {
namespace {

// A TIFF whose directory holds is measured by it; one whose directory breaks off only by the
// marker rule, which needs a directory beyond 512 bytes and no JPEG inside.
TEST(TifDetector, ByItsDirectoryElseNeedsADirectoryBeyond512BytesAndNoJpegInside) {
    const std::string tif = MakeTif();
    std::string nearDirectory = tif;
    nearDirectory.replace(4, 4, Le32(8));  // the usual offset: only fields 90 and 126 can help
    std::string saved = nearDirectory;
    saved.replace(90, 4, Le32(8 + 24 * 24));
    // The strip's byte count (the eighth entry's value) made to end it `past` bytes after the file.
    const auto size = static_cast<std::int64_t>(tif.size());
    const auto stripPast = [&tif, size](std::uint32_t past) {
        std::string longer = tif;
        const std::size_t count = 8 + 24 * 24 + 2 + 12 * 7 + 8;
        longer.replace(count, 4, Le32(static_cast<std::uint32_t>(size - 8) + past));
        return longer;
    };
    std::string withJpeg = tif;
    withJpeg.replace(40, 4, std::string("\xFF\xD8\xFF\xE0"));
    struct Case {
        const char* name;
        std::string sample;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"directory after the pixels", tif, {static_cast<std::int64_t>(tif.size())}},
        {"first directory offset 8", nearDirectory, {}},
        {"first directory offset 8, the field at 90 beyond 512",
         saved,
         {static_cast<std::int64_t>(tif.size()) - 1}},
        {"a JPEG start among the pixels", withJpeg, {static_cast<std::int64_t>(tif.size())}},
        {"a JPEG start among the pixels, the directory broken", withJpeg.substr(0, tif.size() - 4), {}},
        {"a directory offset past the end of the file", tif.substr(0, 500), {}},
        // A piece: a few bytes past the file's end are zeros, more is cut where the file ends.
        {"the strip 4 bytes past the end of the file", stripPast(4), {size + 4}},
        {"the strip 5 bytes past the end of the file", stripPast(5), {size}},
        {"the strip 4,000 bytes past the end of the file", stripPast(4000), {size}},
        {"the strip 4 GB past the end of the file", stripPast(4000000000u), {size}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lengths(ScanRun::Only(Format::TIF, Embedded(c.sample, 0))), c.lengths);
    }
}

TEST(TifDetector, TakesTheFirstZeroRunWithAOneThreeBytesBefore) {
    const std::string zeros(700, '\0');
    // Runs of zeros everywhere after the directory offset; the first with a 1 before it ends
    // the picture four bytes in.
    const std::string head = "II*" + std::string(1, '\0') + Le32(600);
    const std::string marked = head + zeros + "\x01\x07\x07" + zeros;
    const std::string unmarked = head + zeros + "\x02\x07\x07" + zeros;
    // Many candidates in a long stretch of zeros, none of them marked.
    std::string candidates;
    for (int i = 0; i < 100; ++i) candidates += head + std::string(1000, '\0');
    candidates += std::string(4000000, '\0');
    struct Case {
        const char* name;
        std::string sample;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"a marked run", marked, {8 + 700 + 3 + 4}},
        {"no marked run", unmarked, {}},
        {"a hundred candidates in 4 MB of zeros", candidates, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lengths(ScanRun::Only(Format::TIF, Embedded(c.sample, 0))), c.lengths);
    }
}

}  // namespace
}  // namespace scan::testing
