// Every detector on a real file of its format: embedded in random bytes in a file below one
// block, in one above one block, and scanned as a file of its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DetectorHarness.h"
#include "SampleTable.h"
#include "pictures/PcxWriter.h"

namespace scan::testing {
namespace {

void ExpectOneFind(ScanRun& run, const std::string& content, std::int64_t start,
                   std::int64_t length, Format format, const char* layout) {
    SCOPED_TRACE(layout);
    const std::vector<Find> finds = run.Scan(content);
    ASSERT_EQ(finds.size(), 1u);
    const std::string_view code = Info(format).code;
    EXPECT_EQ(finds[0].format, code);
    EXPECT_EQ(finds[0].bytes, Stored(content, start, length, code))
        << "stored " << finds[0].bytes.size() << " bytes";
}

TEST(EmbeddedSamples, EachIsFoundOnceWithTheLengthOfItsRules) {
    const std::string before = Filler(1000, 1);
    const std::string after = Filler(1000, 2);
    const std::string bigBefore = Filler(3000000, 3);
    const std::string bigAfter = Filler(2400000, 4);
    for (const Sample& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        const std::string bytes = sample.make();
        ASSERT_FALSE(bytes.empty());
        const auto size = static_cast<std::int64_t>(bytes.size());
        ScanRun run(FormatFlags::None().Set(sample.format, true));
        run.host.reencodedPcxLength = [](base::ByteView candidate) {
            return pictures::PcxReencodedLength(candidate);
        };
        ExpectOneFind(run, before + bytes + after, 1001, size + sample.smallDelta, sample.format,
                      "below one block");
        ExpectOneFind(run, bigBefore + bytes + bigAfter, 3000001, size + sample.largeDelta,
                      sample.format, "above one block");
        ExpectOneFind(run, bytes, 1, size + sample.wholeDelta, sample.format, "whole file");
    }
}

}  // namespace
}  // namespace scan::testing
