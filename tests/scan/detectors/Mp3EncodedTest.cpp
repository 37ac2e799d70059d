// Songs as lame and ffmpeg write them (made by make-songs.sh before the tests run): every song
// whose start the README says is found is one find, its bytes exactly, wherever it lies.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DetectorHarness.h"

namespace scan::testing {
namespace {

std::string MadeSong(const std::string& name) { return testing_support::ReadFile(std::string(KG_SONGS) + "/" + name); }

// The songs each find holds, as bytes, in order.
std::vector<std::string> FoundBytes(const std::vector<Find>& finds) {
    std::vector<std::string> bytes;
    for (const Find& f : finds) bytes.push_back(f.bytes.substr(0, static_cast<std::size_t>(CopiedLength(f))));
    std::sort(bytes.begin(), bytes.end());
    return bytes;
}
std::vector<std::string> SortedSongs(std::vector<std::string> songs) {
    std::sort(songs.begin(), songs.end());
    return songs;
}

struct Made_ {
    const char* name;
    bool found;  // its start is one the README lists
};
// In an order where no song without a version 1 tag is followed by one without an ID3 tag: two
// such songs back to back are one stream of frames.
constexpr Made_ kSongs[] = {
    {"found-cbr128-44k-untagged.mp3", true},    {"found-cbr64-joint-32k-id3v23.mp3", true},
    {"found-ffmpeg-vbr-22k-id3v23.mp3", true},  {"found-vbr-mono-22k-id3v23.mp3", true},
    {"found-ffmpeg-cover-48k-id3v23-v1.mp3", true}, {"found-cbr128-48k-v1.mp3", true},
    {"found-cbr80-44k-v1.mp3", true},           {"found-cbr96-48k-untagged.mp3", true},
    {"found-free-joint-44k-id3v23-v1.mp3", true}, {"found-vbr-joint-44k-id3v23-v1.mp3", true},
    {"other-ffmpeg-id3v24-v1.mp3", false},      {"other-cbr128-joint-untagged.mp3", false},
    {"other-vbr-mono-22k-v1.mp3", false},
};

TEST(Mp3Encoded, EachSongAloneAtAnOddOffsetAndBackToBack) {
    std::string all = Filler(3, 30);
    std::vector<std::string> foundAll;
    for (std::size_t i = 0; i < std::size(kSongs); ++i) {
        SCOPED_TRACE(kSongs[i].name);
        const std::string song = MadeSong(kSongs[i].name);
        ASSERT_GT(song.size(), 1000u);
        const std::vector<std::string> expected = kSongs[i].found ? std::vector<std::string>{song} : std::vector<std::string>{};
        const std::string file = Filler(1001 + 2 * i, 31) + song + Filler(777, 32);
        EXPECT_EQ(FoundBytes(ScanRun::Only(Format::MP3, file)), expected) << "alone at an odd offset";
        EXPECT_EQ(FoundBytes(ScanRun::Only(Format::MP3, song)), expected) << "the file itself";
        all += song;
        if (kSongs[i].found) foundAll.push_back(song);
    }
    all += Filler(5, 33);
    for (const BlockSearchMode mode : {BlockSearchMode::AllAtOnce, BlockSearchMode::OnePassPerSignature}) {
        ScanRun run(FormatFlags::None().Set(Format::MP3, true));
        EXPECT_EQ(FoundBytes(run.Scan(all, "album.bin", mode)), SortedSongs(foundAll)) << "back to back";
    }
}

TEST(Mp3Encoded, SongsAcrossTheBlockEdge) {
    const std::string joint = MadeSong("found-vbr-joint-44k-id3v23-v1.mp3");
    const std::string cover = MadeSong("found-ffmpeg-cover-48k-id3v23-v1.mp3");
    const std::string rows = MadeSong("found-cbr128-48k-v1.mp3");
    const std::string untagged = MadeSong("found-cbr128-44k-untagged.mp3");
    const auto edge = static_cast<std::size_t>(kScanBlockSize);
    struct Case {
        const char* name;
        std::size_t at;  // 0-based offset of the first song
        std::vector<std::string> songs;
    } cases[] = {
        {"a song across the edge, then one with rows", edge - 5001, {joint, rows}},
        {"a first frame header across the edge", edge - 2, {rows}},
        {"an untagged song's first header across the edge", edge - 3, {untagged, cover}},
        {"an ID3 tag across the edge, a song with rows after it", edge - 4, {cover, rows}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = Filler(c.at, 34);
        for (const std::string& song : c.songs) file += song + Filler(501, 35);
        EXPECT_EQ(FoundBytes(ScanRun::Only(Format::MP3, file)), SortedSongs(c.songs));
    }
}

TEST(Mp3Encoded, ASongOverFifteenMiBIsWhole) {
    const std::string song = MadeSong("long-over-15mib.mp3");
    ASSERT_GT(song.size(), 15728640u);
    EXPECT_EQ(FoundBytes(ScanRun::Only(Format::MP3, Filler(513, 36) + song + Filler(1000, 37))),
              std::vector<std::string>{song});
}

}  // namespace
}  // namespace scan::testing
