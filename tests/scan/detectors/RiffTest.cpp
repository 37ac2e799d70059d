/*
 * Checks which RIFF files the scan finds, under which format and at what length, and what it tells
 * of one too large to save. The first test passes small contents to ScanRun and compares the
 * finds; the second runs ScanFile on a huge file and reads the rows and messages the host has been
 * left with.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "DetectorHarness.h"
#include "Samples.h"
#include "scan/ScanLosses.h"
#include "scan/Scanner.h"

namespace scan::testing {
namespace {

// `size` counts the form and the body but not the eight bytes before them, so the result is size +
// 8 bytes long. It must be at least 4, or size - 4 wraps round to nearly 4 GiB.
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
        // The count of bytes after the sample matters to the last case: it states 408 bytes, and
        // 300 + 100 leave it 8 short.
        const std::vector<Find> finds = run.Scan(Embedded(c.sample, 100));
        EXPECT_EQ(Lengths(finds), c.lengths);
        for (const Find& f : finds) EXPECT_EQ(f.format, c.format);
    }
}

// A song or video whose whole RIFF file reaches past a find's 32-bit positions is not saved but
// told; one that claims more than the file holds is passed over, as before.
TEST(RiffDetector, ASongTooLargeToSaveIsTold) {
    // Above 2,147,483,647, the largest signed 32-bit value, yet within the unsigned RIFF size
    // field. A size of fileSize - 8 ends the RIFF data exactly at the file's end; fileSize itself
    // ends it 8 bytes past.
    const std::uint64_t fileSize = 2'210'000'000;
    const struct {
        const char* form;
        std::uint32_t size;
        const char* told;
    } cases[] = {
        {"WAVE", static_cast<std::uint32_t>(fileSize - 8), "Files found but not saved: 1\rWAV: a song too large to be saved"},
        {"AVI ", static_cast<std::uint32_t>(fileSize - 8), "Files found but not saved: 1\rAVI: a video too large to be saved"},
        {"WAVE", static_cast<std::uint32_t>(fileSize), ""},  // past the file's end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        ScanRun run;
        run.State().options.LimitSearch = true;
        run.State().options.LimitSearchValue = 5;  // the first block: the header is all there is to read
        const std::string path = run.SourceFolder() + "/huge.wav";
        testing_support::WriteFile(path, "RIFF" + Le32(c.size) + c.form + "fmt " + Body(200, 'r'));
        // Only the first 216 bytes are written; the rest reads as zeros.
        std::filesystem::resize_file(path, fileSize);  // sparse
        ScanFile(run.State(), path);
        EXPECT_TRUE(run.host.rows.empty());
        // Has to follow ScanFile, since it reports from the state that the scan leaves.
        ReportScanLosses(run.State());
        // The last case may leave no message, and back() on an empty list is undefined.
        EXPECT_EQ(run.host.messages.empty() ? "" : run.host.messages.back(), c.told);
    }
}

}  // namespace
}  // namespace scan::testing
