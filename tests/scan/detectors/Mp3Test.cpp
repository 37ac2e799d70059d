#include <gtest/gtest.h>

#include <algorithm>

#include "DetectorHarness.h"
#include "Samples.h"
#include "scan/SignatureTable.h"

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
        {"a song at the file's first byte: the file itself", song, {size(song)}},
        {"a song at the file's first byte, bytes after it", song + Filler(50), {size(song) + 50}},
        {"two songs, the first at the file's first byte", song + song, {size(song) - 1, size(song) - 1}},
        {"two songs, five bytes before them", Filler(5) + song + song, {size(song) - 1, size(song) - 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lengths(ScanRun::Only(Format::MP3, c.content)), c.lengths);
    }
}

using namespace std::string_view_literals;
constexpr std::string_view kHeader90 = "\xFF\xFB\x90\x0C\x00"sv;
constexpr std::string_view kHeader94 = "\xFF\xFB\x94\x0C\x00"sv;

// A song whose frames start with `header`, with an ID3 version 1 tag.
std::string SongOf(std::string_view header, int frames = 6) {
    std::string song;
    for (int i = 0; i < frames; ++i) song += std::string(header) + Body(412, 'm');
    return song + "TAG" + Body(125, 'g');
}

// A song at the file's first byte: eight frames whose audio holds the letters "TAG" `at` bytes
// into the third frame's body, with or without an ID3 version 1 tag.
std::string LettersTagInAudio(std::size_t at, bool tagged) {
    std::string song;
    for (int i = 0; i < 8; ++i) song += std::string(kHeader90) + Body(412, 'm');
    song.replace(2 * 417 + 5 + at, 3, "TAG");
    return tagged ? song + "TAG" + Body(125, 'g') : song;
}

// Whole unless another song starts where its tag ends, or an ID3 version 2.3 tag starts inside
// a tag cut short; the letters "TAG" in its audio, with its next frame after them or not, are
// the song's own bytes.
TEST(Mp3Detector, ASongAtTheFilesFirstByteIsCutOnlyByAnotherSong) {
    const auto size = [](const std::string& s) { return static_cast<std::int64_t>(s.size()); };
    const std::string id3 = std::string("ID3\x03\x00", 5) + Body(15);
    const std::string song = SongOf(kHeader90);
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"\"TAG\" in its audio, no ID3 version 1 tag", LettersTagInAudio(100, false), {3336}},
        {"\"TAG\" in its audio, an ID3 version 1 tag", LettersTagInAudio(100, true), {3464}},
        // The next frame header lies where a tag would still run.
        {"\"TAG\" in its audio, its next frame 12 bytes after", LettersTagInAudio(397, true), {3464}},
        {"\"TAG\" in its audio, another song later", LettersTagInAudio(100, true) + Filler(40) + song,
         {3464 + 40 + size(song)}},
        // Back to back: each song to its own tag (one byte short of its end in memory).
        {"another song where its tag ends", LettersTagInAudio(100, true) + song, {3463, size(song) - 1}},
        {"an ID3 version 2.3 song inside its tag", song.substr(0, song.size() - 100) + id3 + song,
         {size(song) - 100, size(id3) + size(song) - 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto lengths = Lengths(ScanRun::Only(Format::MP3, c.content));
        std::sort(lengths.begin(), lengths.end());
        auto expected = c.lengths;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(lengths, expected);
    }
}

TEST(Mp3Detector, EveryFrameHeaderRowFindsItsSong) {
    int rows = 0;
    for (const SignatureRow& row : AllSignatures()) {
        if (row.detector != &CheckFor_MP3 || row.pattern.substr(0, 2) != "\xFF\xFB") continue;
        ++rows;
        SCOPED_TRACE(::testing::PrintToString(row.pattern));
        const std::string song = SongOf(row.pattern);
        EXPECT_EQ(Lengths(ScanRun::Only(Format::MP3, Embedded(song))),
                  std::vector<std::int64_t>{static_cast<std::int64_t>(song.size()) - 1});
    }
    EXPECT_EQ(rows, 5);
}

TEST(Mp3Detector, OneFindPerSongAcrossRowsBlocksAndLongTags) {
    // The first frame is of a row searched after the others' row.
    const std::string mixed = SongOf(kHeader94, 1).substr(0, 417) + SongOf(kHeader90, 5);
    // An ID3 version 2.3 tag of 1.2 MiB before the frames.
    const std::uint32_t tagSize = 1258291;
    std::string id3("ID3\x03\x00\x00", 6);
    for (const int shift : {21, 14, 7, 0}) id3 += static_cast<char>((tagSize >> shift) & 0x7F);
    id3 += Body(tagSize, 't');
    const std::string tagged = id3 + SongOf(kHeader90);
    // A song that begins 2,000 bytes before the end of the first block and ends in the second.
    const std::string song = SongOf(kHeader90, 40);
    const std::string crossing =
        Filler(static_cast<std::size_t>(kScanBlockSize) - 2000) + song + Filler(1000);
    const auto size = [](const std::string& s) { return static_cast<std::int64_t>(s.size()); };
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"frames of two rows", Embedded(mixed), {size(mixed) - 1}},
        {"an ID3 version 2.3 tag over 1 MiB", Embedded(tagged), {size(tagged) - 1}},
        // Read from disk, the window starts at the match: the find ends with the tag.
        {"a song across the first block's end", crossing, {size(song)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lengths(ScanRun::Only(Format::MP3, c.content)), c.lengths);
    }
}

}  // namespace
}  // namespace scan::testing
