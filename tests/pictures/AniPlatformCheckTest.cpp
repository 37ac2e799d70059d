// Animated cursors checked as the platform's cursor loader reads them: the first "fram" list
// among the form's own chunks, the header's number of frames read one after another from it,
// and a value of each step table for every step.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pictures/AniPlatformCheck.h"
#include "pictures/AniReader.h"
#include "pictures/CraftedCursors.h"
#include "TempDir.h"

namespace pictures {
namespace {

using namespace testing_support::cursors;

TEST(AniPlatformCheck, TakesTheFirstFrameListAmongTheFormsOwnChunks) {
    ASSERT_EQ(Icons().size(), 3u);
    for (const Crafted& c : FrameListPlacements()) {
        EXPECT_EQ(AniReadableByPlatform(c.file), c.platformReads) << c.what;
        EXPECT_EQ(ParseAni(c.file).result, kAniReadOk) << c.what << ": our reader takes them all";
    }
}

// As the platform's loader answers for each (the Windows tests load them through it).
TEST(AniPlatformCheck, TakesWhatThePlatformReadsInsideTheFile) {
    for (const Probed& c : ProbedCursors()) {
        const auto frames = AniFramesReadByPlatform(c.file);
        EXPECT_EQ(frames.has_value(), c.taken) << c.what;
        EXPECT_EQ(AniReadableByPlatform(c.file), c.taken) << c.what;
        if (frames) {
            for (const AniPlatformFrame& f : *frames) {
                EXPECT_LE(f.at + f.size, c.file.size()) << c.what;
            }
        }
    }
}

// Our own reader (the viewer's animation) on the same files: every frame it lists comes out
// as an icon file or not at all, never read past the file.
TEST(AniPlatformCheck, OurReaderTakesFramesOnlyFromInsideTheFile) {
    testing_support::TempDir dir;
    const std::string out = dir.File("frame.ico");
    int n = 0;
    for (const Probed& c : ProbedCursors()) {
        const std::string path = dir.File("c" + std::to_string(++n) + ".ani");
        testing_support::WriteFile(path, std::string(c.file.begin(), c.file.end()));
        if (ReadAniFile(path) != kAniReadOk) continue;
        for (int i = 0; i < AniFrameCount; ++i) {
            const AniFrame f = AniFramesView()[static_cast<std::size_t>(i)];
            std::filesystem::remove(out);
            if (!ExtractAniFrame(path, i, out, 1)) continue;
            EXPECT_LE(f.position + f.length, c.file.size()) << c.what << ", frame " << i;
            EXPECT_EQ(testing_support::ReadFile(out).size(), f.length) << c.what << ", frame " << i;
        }
        EXPECT_EQ(ExtractAniFrame(path, AniFrameCount, out, 1), 0) << c.what;
    }
    ResetAniInfo();
}

// The viewer animates every cursor the check takes frame for frame as the platform shows it,
// frames in chunks of any id included.
TEST(AniPlatformCheck, TheViewersFramesAreThoseThePlatformShows) {
    testing_support::TempDir dir;
    const std::string path = dir.File("shown.ani");
    for (const Probed& c : ProbedCursors()) {
        const auto frames = AniFramesReadByPlatform(c.file);
        if (!c.taken || !frames) continue;
        testing_support::WriteFile(path, std::string(c.file.begin(), c.file.end()));
        ASSERT_EQ(ReadAniFile(path), kAniReadOk) << c.what;
        ASSERT_EQ(AniFrameCount, static_cast<int>(frames->size())) << c.what;
        EXPECT_EQ(AniSummaryView().frameCount, AniFrameCount) << c.what;
        for (std::size_t i = 0; i < frames->size(); ++i) {
            EXPECT_EQ(AniFramesView()[i].position, (*frames)[i].at) << c.what << ", frame " << i;
            EXPECT_EQ(AniFramesView()[i].length, (*frames)[i].size) << c.what << ", frame " << i;
        }
    }
    ResetAniInfo();
}

TEST(AniPlatformCheck, RefusesAFormWhoseStatedSizeLeavesTheFile) {
    const Bytes whole = Acon({Anih(3, 3), Frames()});
    ASSERT_TRUE(AniReadableByPlatform(whole));
    struct Sized {
        const char* what;
        std::uint32_t riffSize;
        std::size_t keep;  // bytes of the file kept
    };
    const std::uint32_t size = static_cast<std::uint32_t>(whole.size() - 8);
    const Sized cases[] = {
        {"cut inside the last frame", size, whole.size() - 10},
        {"stated larger than the file", size + 64, whole.size()},
        {"stated 0xFFFFFFFF", 0xFFFFFFFFu, whole.size()},
        {"stated smaller than a header", 6, whole.size()},
        {"only the form's header", 4, 12},
    };
    for (const Sized& c : cases) {
        Bytes file(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.keep));
        for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<std::uint8_t>(c.riffSize >> (8 * i));
        EXPECT_FALSE(AniReadableByPlatform(file)) << c.what;
    }
    EXPECT_TRUE(AniReadableByPlatform(FixtureCursor()));
}

}  // namespace
}  // namespace pictures
