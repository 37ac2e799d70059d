// A folder scan over one embedded file of every format the picture, sound and video detectors
// find, with every format chosen.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "DetectorHarness.h"
#include "SampleTable.h"
#include "pictures/PcxWriter.h"
#include "scan/FolderWalk.h"

namespace scan::testing {
namespace {

TEST(FolderOfAllFormats, EachEmbeddedFileIsStoredOnceByteForByte) {
    ScanRun run;
    // The host measures a PCX by encoding it again, so this must be set before the scan.
    run.host.reencodedPcxLength = [](base::ByteView b) { return pictures::PcxReencodedLength(b); };
    std::map<Format, std::vector<std::string>> expected;
    int n = 0;
    for (const Sample& sample : Samples()) {
        const std::string content = Filler(700, 50 + n) + sample.make() + Filler(900, 90 + n);
        // The two fillers make up the 1,600 bytes taken off, leaving the sample's own length,
        // which smallDelta then adjusts. After 700 bytes of filler the sample starts at 1-based
        // position 701.
        const std::int64_t length =
            static_cast<std::int64_t>(content.size()) - 1600 + sample.smallDelta;
        expected[sample.format].push_back(Stored(content, 701, length, Info(sample.format).code));
        const std::string name = (n < 10 ? "0" : "") + std::to_string(n) + ".bin";
        testing_support::WriteFile(run.SourceFolder() + "/" + name, content);
        ++n;
    }
    ASSERT_TRUE(RunFolderScan(run.State(), run.SourceFolder()));
    for (auto& [format, finds] : expected) {
        SCOPED_TRACE(std::string(Info(format).code));
        std::vector<std::string> stored = run.StoredFinds(format);
        // Sorting both sides makes the order of finds irrelevant but keeps duplicates, so a find
        // stored twice still fails.
        std::sort(stored.begin(), stored.end());
        std::sort(finds.begin(), finds.end());
        EXPECT_EQ(stored.size(), finds.size());
        // Compared as a bool, so a failure doesn't print the binary contents.
        EXPECT_TRUE(stored == finds);
    }
}

}  // namespace
}  // namespace scan::testing
