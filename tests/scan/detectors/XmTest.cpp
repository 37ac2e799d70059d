#include <gtest/gtest.h>

#include "DetectorHarness.h"
#include "Samples.h"

namespace scan::testing {
namespace {

TEST(XmDetector, WalksPatternsAndInstrumentsToTheLastSample) {
    const std::string single = MakeXm(1, 1);
    const std::string bigPattern = MakeXm(2, 1, 40000);  // packed sizes are unsigned
    std::string packed = MakeXm(2, 2);
    packed[336 + 4] = 1;
    std::string oddSampleHeader = MakeXm(1, 1);
    oddSampleHeader.replace(336 + 9 + 64 + 29, 4, Le32(39));
    std::string otherHeaderSize = MakeXm(1, 1);
    otherHeaderSize.replace(60, 4, Le32(275));
    // Counts up to the format's own limits are walked; beyond them no module is taken.
    const std::string most = MakeXm(256, 128, 0);
    std::string manySamples = MakeXm(1, 1).substr(0, 336 + 9 + 64 + 263) + std::string(40 * 17, '\0');
    manySamples.replace(336 + 9 + 64 + 27, 2, Le16(17));
    std::string sixteenSamples = manySamples.substr(0, manySamples.size() - 40);
    sixteenSamples.replace(336 + 9 + 64 + 27, 2, Le16(16));
    // Instruments without samples: a 29-byte header without the sample header size.
    const std::string empty = Le32(29) + Body(22, 'e') + std::string(1, '\0') + Le16(0);
    std::string emptyLast = MakeXm(1, 1) + empty;
    emptyLast.replace(72, 2, Le16(2));
    std::string emptyFirst = MakeXm(1, 0) + empty + MakeXm(0, 1).substr(336);
    emptyFirst.replace(72, 2, Le16(2));
    const auto size = [](const std::string& s) { return static_cast<std::int64_t>(s.size()); };
    struct Case {
        const char* name;
        std::string sample;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"one pattern: its instrument right after it", single, {size(single)}},
        {"a pattern of more than 32,767 packed bytes", bigPattern, {size(bigPattern)}},
        {"a last instrument without samples", emptyLast, {size(emptyLast)}},
        {"a first instrument without samples", emptyFirst, {size(emptyFirst)}},
        {"no instruments: to the end of the patterns", MakeXm(2, 0), {size(MakeXm(2, 0))}},
        {"a packed pattern", packed, {}},
        {"a sample header size other than 40", oddSampleHeader, {}},
        {"a header size other than 276", otherHeaderSize, {}},
        {"the format's most patterns and instruments", most, {size(most)}},
        {"more patterns than the format has", MakeXm(257, 1, 0), {}},
        {"more instruments than the format has", MakeXm(1, 129, 0), {}},
        {"the format's most samples in an instrument", sixteenSamples, {size(sixteenSamples)}},
        {"more samples in an instrument than the format has", manySamples, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lengths(ScanRun::Only(Format::XM, Embedded(c.sample))), c.lengths);
    }
}

TEST(XmDetector, AWalkThatGoesInCirclesEnds) {
    // 32,767 instruments of 32,767 samples, each instrument's header size leading back to
    // itself. The sample headers all read zero lengths from the patterns' zero data, whose
    // headers lie off the 40-byte grid of the sample headers.
    constexpr std::uint16_t kPatterns = 21;
    std::string xm = MakeXm(1, 0).substr(0, 336);
    xm.replace(70, 2, Le16(kPatterns));
    xm.replace(72, 2, Le16(0x7FFF));
    for (int i = 0; i < kPatterns; ++i) {
        const std::uint16_t packed = i + 1 < kPatterns ? 65511 : 65507;
        xm += Le32(9) + std::string(1, '\0') + Le16(64) + Le16(packed) + std::string(packed, '\0');
    }
    xm += Le32(static_cast<std::uint32_t>(-40 * 32767)) + Body(22) + std::string(1, '\0') +
          Le16(0x7FFF) + Le32(40);
    EXPECT_TRUE(ScanRun::Only(Format::XM, Embedded(xm)).empty());
}

}  // namespace
}  // namespace scan::testing
