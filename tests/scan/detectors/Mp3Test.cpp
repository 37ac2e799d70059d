#include <gtest/gtest.h>

#include "DetectorHarness.h"
#include "Samples.h"

namespace scan::testing {
namespace {

TEST(Mp3Detector, OneFindPerSongToTheEndOfItsTag) {
    const std::string song = MakeMp3(40);
    const std::string tagged = MakeMp3(30, true);
    const std::string untagged = song.substr(0, song.size() - 128);
    const auto size = [](const std::string& s) { return static_cast<std::int64_t>(s.size()); };
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        // The window in memory starts one byte after the match: one byte short of the tag's end.
        {"40 frames: one find, not one per frame", Embedded(song), {size(song) - 1}},
        {"an ID3 version 2.3 tag: the song from the tag on", Embedded(tagged), {size(tagged) - 1}},
        {"two songs", Embedded(song + Filler(50) + song), {size(song) - 1, size(song) - 1}},
        {"no ID3 version 1 tag", Embedded(untagged), {}},
        {"no ID3 version 1 tag, the file itself", untagged, {size(untagged)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lengths(ScanRun::Only(Format::MP3, c.content)), c.lengths);
    }
}

}  // namespace
}  // namespace scan::testing
