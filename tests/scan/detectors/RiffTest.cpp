#include <gtest/gtest.h>

#include "DetectorHarness.h"
#include "Samples.h"

namespace scan::testing {
namespace {

std::string MakeRiff(const char* form, std::uint32_t size) {
    return "RIFF" + Le32(size) + form + Body(size - 4, 'r');
}

TEST(RiffDetector, TellsTheFormAndTakesTheWholeRiffFile) {
    const FormatFlags all;
    const FormatFlags noAvi = FormatFlags{}.Set(Format::AVI, false);
    const FormatFlags onlyAvi = FormatFlags::None().Set(Format::AVI, true);
    struct Case {
        const char* name;
        std::string sample;
        FormatFlags flags;
        const char* format;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"WAV of RIFF size 37: the whole 45 bytes", MakeRiff("WAVE", 37), all, "WAV", {45}},
        {"WAV of RIFF size 36", MakeRiff("WAVE", 36), all, "", {}},
        {"WAV of odd RIFF size 37, the pad byte after it", MakeRiff("WAVE", 37) + std::string(1, '\0'), all, "WAV", {46}},
        {"AVI of odd RIFF size, the pad byte after it", MakeRiff("AVI ", 401) + std::string(1, '\0'), all, "AVI", {410}},
        {"ANI of even RIFF size, a zero byte after it", MakeRiff("ACON", 14) + std::string(1, '\0'), all, "ANI", {22}},
        {"AVI: the whole RIFF file", MakeRiff("AVI ", 400), all, "AVI", {408}},
        {"AVI while only WAV and ANI are chosen", MakeRiff("AVI ", 400), noAvi, "", {}},
        {"WAV while only AVI is chosen", MakeRiff("WAVE", 400), onlyAvi, "", {}},
        {"ANI of RIFF size 13", MakeRiff("ACON", 13), all, "ANI", {21}},
        {"ANI of RIFF size 12", MakeRiff("ACON", 12), all, "", {}},
        {"another form", MakeRiff("RMID", 400), all, "", {}},
        {"a RIFF size past the end of the file", MakeRiff("WAVE", 400).substr(0, 300), all, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanRun run(c.flags);
        const std::vector<Find> finds = run.Scan(Embedded(c.sample, 100));
        EXPECT_EQ(Lengths(finds), c.lengths);
        for (const Find& f : finds) EXPECT_EQ(f.format, c.format);
    }
}

}  // namespace
}  // namespace scan::testing
