#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "DetectorHarness.h"
#include "Samples.h"
#include "scan/SignatureTable.h"

namespace scan::testing {
namespace {

using namespace std::string_view_literals;
constexpr std::string_view kHeader60 = "\xFF\xFB\x60\x0C\x00"sv;
constexpr std::string_view kHeader70 = "\xFF\xFB\x70\x0C\x00"sv;
constexpr std::string_view kHeader74 = "\xFF\xFB\x74\x0C\x00"sv;
constexpr std::string_view kHeader90 = "\xFF\xFB\x90\x0C\x00"sv;
constexpr std::string_view kHeader94 = "\xFF\xFB\x94\x0C\x00"sv;

// A file built piece by piece, each piece's 1-based position kept.
struct Layout {
    std::string bytes;
    std::int64_t Add(const std::string& piece) {
        const auto at = static_cast<std::int64_t>(bytes.size()) + 1;
        bytes += piece;
        return at;
    }
    std::int64_t Size() const { return static_cast<std::int64_t>(bytes.size()); }
};

// A frame of `length` bytes from its header, its audio holding the letters "TAG" `letters` bytes
// into its body when asked.
std::string FrameOf(std::string_view header, std::size_t length, std::ptrdiff_t letters = -1) {
    std::string frame = std::string(header) + Body(length - header.size(), 'm');
    if (letters >= 0) frame.replace(header.size() + static_cast<std::size_t>(letters), 3, "TAG");
    return frame;
}
// A frame of the signature rows, of the length its header gives (MPEG-1 Layer III: 144 x bitrate
// / sample rate; 90: 128 kbit/s at 44.1 kHz, 94: 128 at 48, 70: 96 at 44.1, 74: 96 at 48, 60: 80
// at 44.1).
std::string Frame(std::string_view header, std::ptrdiff_t letters = -1) {
    const std::size_t length = header[2] == '\x90'   ? 417
                               : header[2] == '\x94' ? 384
                               : header[2] == '\x70' ? 313
                               : header[2] == '\x74' ? 288
                                                     : 261;
    return FrameOf(header, length, letters);
}
std::string Frames(std::string_view header, int count) {
    std::string frames;
    for (int i = 0; i < count; ++i) frames += Frame(header);
    return frames;
}
const std::string kTagV1 = "TAG" + Body(125, 'g');
const std::string kId3 = std::string("ID3\x03\x00\x00\x00\x00\x00\x00", 10);  // an empty version 2.3 tag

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
        {"40 frames: one find, not one per frame", Embedded(song), {size(song)}},
        {"an ID3 version 2.3 tag: the song from the tag on", Embedded(tagged), {size(tagged)}},
        {"two songs", Embedded(song + Filler(50) + song), {size(song), size(song)}},
        {"no ID3 version 1 tag: its frames", Embedded(untagged), {size(untagged)}},
        {"no ID3 version 1 tag, the file itself", untagged, {size(untagged)}},
        {"a song at the file's first byte: the file itself", song, {size(song)}},
        // Its tag does not end the file: the song ends with its tag.
        {"a song at the file's first byte, bytes after it", song + Filler(50), {size(song)}},
        {"two songs, the first at the file's first byte", song + song, {size(song), size(song)}},
        {"two songs, five bytes before them", Filler(5) + song + song, {size(song), size(song)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lengths(ScanRun::Only(Format::MP3, c.content)), c.lengths);
    }
}

// A song whose frames start with `header`, with an ID3 version 1 tag.
std::string SongOf(std::string_view header, int frames = 6) { return Frames(header, frames) + kTagV1; }

// A song at the file's first byte: eight frames whose audio holds the letters "TAG" `at` bytes
// into the third frame's body, with or without an ID3 version 1 tag.
std::string LettersTagInAudio(std::size_t at, bool tagged) {
    std::string song;
    for (int i = 0; i < 8; ++i) song += std::string(kHeader90) + Body(412, 'm');
    song.replace(2 * 417 + 5 + at, 3, "TAG");
    return tagged ? song + "TAG" + Body(125, 'g') : song;
}

// Whole when its tag ends the file or it has none; the letters "TAG" in its audio, with its next
// frame after them or not, are the song's own bytes.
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
         {3464, size(song)}},
        // Back to back: each song to its own tag.
        {"another song where its tag ends", LettersTagInAudio(100, true) + song, {3464, size(song)}},
        // The ID3 tag's size runs past the file: the song after it starts at its first frame.
        {"an ID3 version 2.3 tag inside its tag", song.substr(0, song.size() - 100) + id3 + song,
         {size(song) - 100, size(song)}},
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
                  std::vector<std::int64_t>{static_cast<std::int64_t>(song.size())});
    }
    EXPECT_EQ(rows, 5);
}

TEST(Mp3Detector, OneFindPerSongAcrossRowsBlocksAndLongTags) {
    // The first frame is of a row searched after the others' row.
    const std::string mixed = Frame(kHeader94) + SongOf(kHeader90, 5);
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
        {"frames of two rows", Embedded(mixed), {size(mixed)}},
        {"an ID3 version 2.3 tag over 1 MiB", Embedded(tagged), {size(tagged)}},
        // Read from disk, the window starts at the match: the find ends with the tag.
        {"a song across the first block's end", crossing, {size(song)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lengths(ScanRun::Only(Format::MP3, c.content)), c.lengths);
    }
}

// A find as where its bytes lie in the scanned file and how many there are; start 0 when they
// are not the file's bytes.
using Span = std::pair<std::int64_t, std::int64_t>;
std::vector<Span> SpansOf(const std::vector<Find>& finds, const std::string& content) {
    std::vector<Span> spans;
    for (const Find& f : finds) {
        const std::int64_t length = CopiedLength(f);
        const std::size_t at = content.find(f.bytes.substr(0, static_cast<std::size_t>(length)));
        spans.emplace_back(at == std::string::npos ? 0 : static_cast<std::int64_t>(at) + 1, length);
    }
    std::sort(spans.begin(), spans.end());
    return spans;
}
std::vector<Span> Sorted(std::vector<Span> spans) {
    std::sort(spans.begin(), spans.end());
    return spans;
}

// Each song is one find of its own, from its first frame (or its version 2.3 tag) to the end of
// the version 1 tag that starts where its frames end. "TAG" inside a frame is audio.
TEST(Mp3Detector, EverySongIsOneFindOfItsOwnWhereverItStarts) {
    std::vector<std::pair<const char*, std::pair<std::string, std::vector<Span>>>> cases;
    const auto add = [&](const char* name, const Layout& file, std::vector<Span> spans) {
        cases.push_back({name, {file.bytes, std::move(spans)}});
    };
    const std::string x100(100, 'x');
    {
        // The letters' 128 bytes end right on the song's own next frame.
        Layout f;
        for (int i = 0; i < 8; ++i) f.Add(Frame(kHeader90, i == 2 ? 284 : -1));
        add("chance letters at byte 1, no tag: the file whole", f, {{1, f.Size()}});
        f.Add(kTagV1);
        add("chance letters at byte 1, a tag ending the file: the file whole", f, {{1, f.Size()}});
    }
    {
        Layout f;
        f.Add(Frames(kHeader90, 3) + Frame(kHeader90, 100));
        add("chance letters in the last frame at byte 1, no tag: the file whole", f, {{1, f.Size()}});
    }
    {
        Layout f;
        f.Add(std::string("ID3\x03\x00", 5) + std::string(15, '\0') + "TAG" + std::string(135, '\0'));
        const auto second = f.Add(std::string(kHeader94) + std::string(10, '\0') + "TAG" + std::string(125, '\0'));
        // Neither start is followed by a frame: tags and a header alone are no song.
        (void)second;
        add("a tag and a header with no frame followed, the first at byte 1", f, {});
    }
    for (const bool swapped : {false, true}) {
        Layout f;
        f.Add(x100);
        f.Add("TAG" + Body(37, 'c'));
        const auto song = f.Add(swapped ? Frames(kHeader70, 3) : Frames(kHeader90, 3));
        f.Add(swapped ? Frames(kHeader90, 3) : Frames(kHeader70, 3));
        const auto tag = f.Add(kTagV1);
        f.Add(x100);
        add(swapped ? "chance letters before a song, rows 70 then 90" : "chance letters before a song, rows 90 then 70",
            f, {{song, tag + 128 - song}});
    }
    {
        Layout f;
        f.Add(x100);
        const auto a = f.Add(Frames(kHeader90, 4));
        const auto b = f.Add(kId3 + Frames(kHeader90, 3));
        const auto tag = f.Add(kTagV1);
        f.Add(x100);
        add("a song without a tag before a version 2.3 song", f, {{a, b - a}, {b, tag + 128 - b}});
    }
    {
        Layout f;
        f.Add(x100);
        const auto song = f.Add(Frame(kHeader90) + Frame(kHeader90, 200) + Frames(kHeader90, 3));
        const auto tag = f.Add(kTagV1);
        f.Add(x100);
        add("chance letters in a song not at byte 1", f, {{song, tag + 128 - song}});
    }
    {
        Layout f;
        f.Add(x100);
        const auto a = f.Add(Frames(kHeader90, 3));
        const auto tagA = f.Add(kTagV1);
        const auto b = f.Add(Frames(kHeader70, 4));
        const auto tagB = f.Add(kTagV1);
        f.Add(x100);
        add("songs back to back", f, {{a, tagA + 128 - a}, {b, tagB + 128 - b}});
    }
    for (const bool id3 : {false, true}) {
        for (const std::size_t kept : {40, 124}) {  // 124: the second song starts on the tag's last byte
            Layout f;
            f.Add(x100);
            const auto a = f.Add(Frames(kHeader90, 3));
            f.Add("TAG" + Body(kept, 'g'));
            const auto b = f.Add(id3 ? kId3 + Frames(kHeader60, 3) : Frames(kHeader60, 3));
            const auto tagB = f.Add(kTagV1);
            f.Add(x100);
            const bool last = kept == 124;
            add(id3 ? (last ? "a tag cut short on its last byte by a version 2.3 song"
                            : "a tag cut short by a version 2.3 song")
                    : (last ? "a tag cut short on its last byte by a song's frame" : "a tag cut short by a song's frame"),
                f, {{a, b - a}, {b, tagB + 128 - b}});
        }
    }
    {
        // Its size in four 7-bit bytes, the first not 0; the letters in it are no tag.
        const std::uint32_t size = (1u << 21) + 3;
        std::string id3("ID3\x03\x00\x00", 6);
        for (const int shift : {21, 14, 7, 0}) id3 += static_cast<char>((size >> shift) & 0x7F);
        std::string text = Body(size, 't');
        text.replace(1000, 3, "TAG");
        Layout f;
        f.Add(x100);
        const auto song = f.Add(id3 + text + Frames(kHeader90, 2));
        const auto tag = f.Add(kTagV1);
        f.Add(x100);
        add("a version 2.3 tag over 2 MiB holding the letters", f, {{song, tag + 128 - song}});
    }
    for (const bool swapped : {false, true}) {
        Layout f;
        f.Add(x100);
        const auto first = swapped ? kHeader90 : kHeader70;
        const auto second = swapped ? kHeader70 : kHeader90;
        const auto song = f.Add(Frames(first, 2) + Frames(second, 1) + Frame(second, 150) + Frame(first, 20));
        const auto tag = f.Add(kTagV1);
        f.Add(x100);
        add(swapped ? "rows 90 and 70, chance letters late" : "rows 70 and 90, chance letters late", f,
            {{song, tag + 128 - song}});
    }
    {
        // At 44.1 kHz a frame now and then has the padding byte.
        Layout f;
        f.Add(x100);
        const std::string_view padded = "\xFF\xFB\x92\x0C\x00"sv;
        const auto song = f.Add(Frame(kHeader90) + FrameOf(padded, 418) + Frame(kHeader90) + FrameOf(padded, 418, 410) +
                                Frame(kHeader90, 300));
        const auto tag = f.Add(kTagV1);
        f.Add(x100);
        add("frames with the padding byte", f, {{song, tag + 128 - song}});
    }
    // After a version 2.3 tag, frames of other versions and layers, each of its own length.
    const struct {
        const char* name;
        std::string_view header;
        std::size_t length;
    } others[] = {
        {"MPEG-2 Layer III, 80 kbit/s at 22.05 kHz: 72 x bitrate / rate", "\xFF\xF3\x90\x0C"sv, 261},
        {"MPEG-2.5 Layer III, 32 kbit/s at 11.025 kHz, padded", "\xFF\xE3\x42\x0C"sv, 209},
        {"MPEG-1 Layer II, 160 kbit/s at 44.1 kHz: 144 x bitrate / rate", "\xFF\xFD\x90\x0C"sv, 522},
        {"MPEG-1 Layer I, 288 kbit/s at 44.1 kHz: 4 x (12 x bitrate / rate)", "\xFF\xFF\x90\x0C"sv, 312},
        {"MPEG-2 Layer I, 144 kbit/s at 24 kHz, padded", "\xFF\xF7\x96\x0C"sv, 292},
    };
    for (const auto& o : others) {
        Layout f;
        f.Add(x100);
        const auto song = f.Add(kId3 + FrameOf(o.header, o.length) + FrameOf(o.header, o.length, 100) +
                                FrameOf(o.header, o.length, static_cast<std::ptrdiff_t>(o.length) - 40));
        const auto tag = f.Add(kTagV1);
        f.Add(x100);
        add(o.name, f, {{song, tag + 128 - song}});
    }
    for (const auto& [name, c] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SpansOf(ScanRun::Only(Format::MP3, c.first), c.first), Sorted(c.second));
    }
}

// Where a frame's stated end lands on no frame, tag or song, the frames stop at its start: the song
// then ends with the first "TAG" from there. No find holds the start of another song.
TEST(Mp3Detector, ASongEndsWhereItsFramesStop) {
    std::vector<std::pair<const char*, std::pair<std::string, std::vector<Span>>>> cases;
    const auto add = [&](const char* name, const Layout& file, std::vector<Span> spans) {
        cases.push_back({name, {file.bytes, std::move(spans)}});
    };
    const std::string x100(100, 'x');
    const std::string cut = Frames(kHeader90, 4) + Frame(kHeader90).substr(0, 317);
    for (const bool id3 : {false, true}) {
        Layout f;
        f.Add(x100);
        const auto song = f.Add(id3 ? kId3 + cut : cut);
        const auto tag = f.Add(kTagV1);
        f.Add(x100);
        add(id3 ? "a cut last frame after a version 2.3 tag" : "a cut last frame", f, {{song, tag + 128 - song}});
        const auto next = f.Add(Frames(kHeader70, 3));
        const auto nextTag = f.Add(kTagV1);
        f.Add(x100);
        add(id3 ? "a cut last frame after a version 2.3 tag, a song after it" : "a cut last frame, a song after it",
            f, {{song, tag + 128 - song}, {next, nextTag + 128 - next}});
    }
    {
        Layout f;
        f.Add(x100);
        const std::string second = std::string("ID3\x03\x00\x00\x00\x00\x00\x14", 10) + Body(20, 'u');
        const auto song = f.Add(std::string("ID3\x03\x00\x00\x00\x00\x00\x1E", 10) + Body(30, 't') + second +
                                Frames(kHeader90, 3));
        const auto tag = f.Add(kTagV1);
        f.Add(x100);
        add("two version 2.3 tags in a row", f, {{song, tag + 128 - song}});
    }
    for (const bool id3v24 : {false, true}) {
        Layout f;
        f.Add(x100);
        const auto a = f.Add(Frames(kHeader90, 6));
        f.Add(std::string(50, 'j'));
        if (id3v24) f.Add(std::string("ID3\x04\x00\x00\x00\x00\x00\x0A", 10) + Body(10, 'v'));
        const auto b = f.Add(Frames(kHeader70, 3));
        const auto tag = f.Add(kTagV1);
        f.Add(x100);
        add(id3v24 ? "a song without a tag, bytes, a version 2.4 song"
                   : "a song without a tag, bytes that are no frame, a tagged song",
            f, {{a, static_cast<std::int64_t>(Frames(kHeader90, 6).size())}, {b, tag + 128 - b}});
    }
    {
        // The frames stop at the second tag, which runs past the file: "TAG" in the first is no
        // song's tag.
        Layout f;
        f.Add(x100);
        std::string text = Body(30, 't');
        text.replace(10, 3, "TAG");
        f.Add(std::string("ID3\x03\x00\x00\x00\x00\x00\x1E", 10) + text +
              std::string("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10) + std::string(50, 'u'));
        add("a second version 2.3 tag that runs past the file", f, {});
    }
    for (const auto& [name, c] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SpansOf(ScanRun::Only(Format::MP3, c.first), c.first), Sorted(c.second));
    }
    // In a file of two blocks, read from disk: the find ends with its tag.
    Layout f;
    f.Add(Filler(6000000));
    const auto song = f.Add(cut);
    const auto tag = f.Add(kTagV1);
    f.Add(x100);
    EXPECT_EQ(SpansOf(ScanRun::Only(Format::MP3, f.bytes), f.bytes), (std::vector<Span>{{song, tag + 128 - song}}));
}

// A match is measured by the same rule however many frames the file walked before it.
TEST(Mp3Detector, NoAnswerDependsOnWhatCameBefore) {
    const std::string x100(100, 'x');
    // 3,000 frames with "TAG" in the audio of frame 2,990, no tag after them: the frames.
    std::string stream;
    for (int i = 0; i < 3000; ++i) stream += Frame(kHeader94, i == 2989 ? 100 : -1);
    EXPECT_EQ(SpansOf(ScanRun::Only(Format::MP3, x100 + stream + x100), x100 + stream + x100),
              (std::vector<Span>{{101, static_cast<std::int64_t>(stream.size())}}));
    // 3,500 frames with "TAG" in every one: the last frame's end lands on no frame, so the song
    // ends with the first "TAG" from that frame's start.
    std::string lettered;
    for (int i = 0; i < 3500; ++i) lettered += Frame(kHeader94, 50 + i % 300);
    const std::int64_t lastTag = 101 + 3499 * 384 + 5 + 50 + 3499 % 300;
    EXPECT_EQ(SpansOf(ScanRun::Only(Format::MP3, x100 + lettered + x100), x100 + lettered + x100),
              (std::vector<Span>{{101, lastTag + 128 - 101}}));
    // After such a stream, a song with "TAG" in its audio is whole (and the stream, a song
    // without a tag before it, ends where its frames end).
    Layout f;
    f.Add(x100);
    const auto untagged = f.Add(stream);
    f.Add(x100);
    const auto song = f.Add(Frame(kHeader90) + Frame(kHeader90, 200) + Frames(kHeader90, 2));
    const auto tag = f.Add(kTagV1);
    f.Add(x100);
    EXPECT_EQ(SpansOf(ScanRun::Only(Format::MP3, f.bytes), f.bytes),
              (std::vector<Span>{{untagged, static_cast<std::int64_t>(stream.size())}, {song, tag + 128 - song}}));
}

// Songs across the first block's end, in a file read from disk: each find ends with its tag.
TEST(Mp3Detector, SongsAcrossTheBlockEdgeAreWhole) {
    Layout f;
    f.Add(Filler(static_cast<std::size_t>(kScanBlockSize) - 1000));
    // The 94 frames come first; the 90 frames cross the edge, one holding "TAG" in its audio.
    const auto a = f.Add(Frames(kHeader94, 2) + Frame(kHeader90) + Frame(kHeader90, 50) + Frame(kHeader90, 300));
    const auto tagA = f.Add(kTagV1);
    const auto b = f.Add(Frames(kHeader60, 3));
    const auto tagB = f.Add(kTagV1);
    f.Add(Filler(100));
    EXPECT_EQ(SpansOf(ScanRun::Only(Format::MP3, f.bytes), f.bytes),
              Sorted({{a, tagA + 128 - a}, {b, tagB + 128 - b}}));
}

// A file over 2 GiB is scanned block by block like any other (here its first block alone): a
// song at its first byte that would be the whole file gives no find, the other songs theirs.
TEST(Mp3Detector, AFileOver2GiBGivesItsFinds) {
    const auto scan = [](const std::string& head, std::uint64_t length) {
        ScanRun run(FormatFlags::None().Set(Format::MP3, true));
        run.State().options.LimitSearch = true;
        run.State().options.LimitSearchValue = 5;
        const std::string path = run.SourceFolder() + "/big.bin";
        testing_support::WriteFile(path, head);
        std::filesystem::resize_file(path, length);  // sparse where the file system allows
        ScanFile(run.State(), path);
        std::vector<Find> finds;
        for (const auto& row : run.host.rows) finds.push_back({row.type, testing_support::ReadFile(row.findPath)});
        std::filesystem::remove(path);
        return SpansOf(finds, head);
    };
    const std::uint64_t big = (std::uint64_t{1} << 31) + 10;
    {
        // A frame that is followed by no other, then a tagged song at byte 1,000: as in a file
        // of two blocks.
        Layout f;
        f.Add(Frame(kHeader90));
        f.Add(std::string(1000 - 1 - 417, '\0'));
        const auto song = f.Add(Frames(kHeader90, 3));
        const auto tag = f.Add(kTagV1);
        EXPECT_EQ(scan(f.bytes, big), (std::vector<Span>{{song, tag + 128 - song}}));
        EXPECT_EQ(scan(f.bytes, static_cast<std::uint64_t>(kScanBlockSize) + 10), scan(f.bytes, big));
    }
    {
        // A song at the file's first byte without a tag is its frames, not the file; one at the
        // block's end runs to its tag.
        Layout f;
        f.Add(Frames(kHeader90, 6));
        f.Add(std::string(static_cast<std::size_t>(kScanBlockSize) - 1000 - f.Size(), '\0'));
        const auto song = f.Add(Frames(kHeader90, 4));
        const auto tag = f.Add(kTagV1);
        EXPECT_EQ(scan(f.bytes, big), (std::vector<Span>{{1, 6 * 417}, {song, tag + 128 - song}}));
    }
}

// Each song whole and once, however it starts and whatever follows its last frame: its ID3
// version 2 tags, its frames, and its version 1 tag where the frames stop.
TEST(Mp3Detector, EverySongIsWholeAndOnceWhateverFollowsIt) {
    std::vector<std::pair<std::string, std::pair<std::string, std::vector<Span>>>> cases;
    const auto add = [&](std::string name, const Layout& file, std::vector<Span> spans) {
        cases.push_back({std::move(name), {file.bytes, std::move(spans)}});
    };
    // Joint stereo, not a row: found only from its ID3 version 2.3 tag.
    constexpr std::string_view kJoint90 = "\xFF\xFB\x90\x44\x00"sv;
    const auto size = [](const std::string& s) { return static_cast<std::int64_t>(s.size()); };
    {
        Layout f;
        f.Add(Filler(1000, 3));
        const auto song = f.Add(Frames(kHeader90, 3) + kTagV1);
        f.Add(Filler(999, 4));
        add("the version 1 tag keeps its last byte in a file under one block", f, {{song, size(Frames(kHeader90, 3)) + 128}});
    }
    for (const bool frameRows : {false, true}) {
        Layout f;
        f.Add(Filler(1001, 5));
        const std::string song = kId3 + Frames(frameRows ? kHeader90 : kJoint90, 6);
        const auto at = f.Add(song);
        f.Add(Filler(999, 6));
        add(std::string("an ID3 version 2.3 song without a version 1 tag, bytes after it, ") +
                (frameRows ? "row frames" : "joint stereo"),
            f, {{at, size(song)}});
        Layout end;
        end.Add(Filler(501, 7));
        const auto last = end.Add(song);
        add(std::string("an ID3 version 2.3 song without a version 1 tag at the file's end, ") +
                (frameRows ? "row frames" : "joint stereo"),
            end, {{last, size(song)}});
    }
    {
        Layout f;
        f.Add(Filler(501, 8));
        const auto at = f.Add(Frames(kHeader70, 5));
        add("an untagged song whose frames end at the file's end", f, {{at, size(Frames(kHeader70, 5))}});
    }
    const std::string whole = kId3 + Frames(kJoint90, 20) + kTagV1;
    for (const std::string& start : {std::string(kHeader90), kId3, std::string(kHeader70) + Body(100, 'q')}) {
        Layout f;
        f.Add(Filler(333, 9));
        const auto falseStart = f.Add(start);
        f.Add(Filler(static_cast<std::size_t>(500 - size(start)), 10));
        const auto song = f.Add(whole);
        f.Add(Filler(200, 11));
        add("a false start " + std::to_string(falseStart) + " of " + std::to_string(start.size()) +
                " bytes, bytes that are no frame, then a whole song",
            f, {{song, size(whole)}});
    }
    {
        Layout f;
        f.Add(Filler(77, 12));
        f.Add(kId3 + std::string(300, '\0'));
        const auto song = f.Add(whole);
        add("an empty ID3 version 2.3 tag, zeros, then a song", f, {{song, size(whole)}});
    }
    // A song with no tag after it and one with no tag before it are one stream of frames: no two
    // such songs are put back to back.
    const std::string songs[] = {Frames(kHeader90, 6), kId3 + Frames(kHeader90, 5) + kTagV1,
                                 Frames(kHeader70, 5) + kTagV1, kId3 + Frames(kHeader94, 5),
                                 kId3 + Frames(kHeader74, 4) + kTagV1, Frames(kHeader60, 5)};
    {
        Layout f;
        std::vector<Span> spans;
        for (const std::string& song : songs) spans.push_back({f.Add(song), size(song)});
        add("songs with and without tags back to back", f, spans);
        Layout g;
        g.Add(Filler(3, 13));
        std::vector<Span> odd;
        for (const std::string& song : songs) odd.push_back({g.Add(song), size(song)});
        g.Add(Filler(5, 14));
        add("songs with and without tags back to back at byte 4", g, odd);
    }
    for (std::size_t i = 0; i < std::size(songs); ++i) {
        Layout f;
        f.Add(Filler(1001 + 2 * i, 15));
        const auto at = f.Add(songs[i]);
        f.Add(Filler(601, 16));
        add("song " + std::to_string(i + 1) + " alone at an odd offset", f, {{at, size(songs[i])}});
    }
    {
        // Free bitrate: MPEG-1 Layer III at 44.1 kHz, frames of 600 bytes, one padded, "TAG" in
        // their audio.
        const std::string_view free = "\xFF\xFB\x00\x0C"sv;
        const std::string_view freePadded = "\xFF\xFB\x02\x0C"sv;
        std::string frames;
        for (int i = 0; i < 5; ++i) frames += FrameOf(i == 2 ? freePadded : free, i == 2 ? 601 : 600, 100 + 50 * i);
        Layout f;
        f.Add(Filler(1001, 17));
        const auto a = f.Add(kId3 + frames + kTagV1);
        f.Add(Filler(99, 18));
        const auto b = f.Add(Frames(kHeader90, 2) + frames + kTagV1);
        f.Add(Filler(99, 19));
        add("free-bitrate frames, and row frames that end on them", f,
            {{a, size(kId3 + frames + kTagV1)}, {b, size(Frames(kHeader90, 2) + frames + kTagV1)}});
    }
    for (const auto& [name, c] : cases) {
        SCOPED_TRACE(name);
        for (const BlockSearchMode mode : {BlockSearchMode::AllAtOnce, BlockSearchMode::OnePassPerSignature}) {
            ScanRun run(FormatFlags::None().Set(Format::MP3, true));
            EXPECT_EQ(SpansOf(run.Scan(c.first, "sample.bin", mode), c.first), Sorted(c.second));
        }
    }
}

// A song whose first frame header, or ID3 version 2.3 tag, lies across the first block's end.
TEST(Mp3Detector, ASongStartingAcrossTheBlockEdgeIsWhole) {
    for (const std::int64_t before : {1, 2, 4}) {
        for (const bool id3 : {false, true}) {
            SCOPED_TRACE(std::to_string(before) + (id3 ? " bytes of its ID3 tag before the edge" : " bytes of its header before the edge"));
            const std::string song = (id3 ? kId3 : std::string()) + Frames(kHeader90, 6) + kTagV1;
            Layout f;
            f.Add(Filler(static_cast<std::size_t>(kScanBlockSize - before), 20));
            const auto at = f.Add(song);
            f.Add(Filler(1000, 21));
            EXPECT_EQ(SpansOf(ScanRun::Only(Format::MP3, f.bytes), f.bytes),
                      (std::vector<Span>{{at, static_cast<std::int64_t>(song.size())}}));
        }
    }
}

// Songs longer than 15 MiB are whole: the frames are followed however far they go.
TEST(Mp3Detector, ASongLongerThanFifteenMiBIsWhole) {
    constexpr std::string_view kJoint90 = "\xFF\xFB\x90\x44\x00"sv;
    for (const bool frameRows : {false, true}) {
        SCOPED_TRACE(frameRows ? "row frames" : "joint stereo");
        std::string song = kId3;
        const std::string frame = Frame(frameRows ? kHeader90 : kJoint90);
        while (song.size() < 16800000) song += frame;
        song += kTagV1;
        Layout f;
        f.Add(Filler(512, 22));
        const auto at = f.Add(song);
        f.Add(Filler(1000, 23));
        EXPECT_EQ(SpansOf(ScanRun::Only(Format::MP3, f.bytes), f.bytes),
                  (std::vector<Span>{{at, static_cast<std::int64_t>(song.size())}}));
    }
    // 20 MiB of row frames between zeros: one song, its frames and its tag.
    std::string frames;
    while (frames.size() < 20u * 1048576u) frames += Frame(kHeader90);
    Layout f;
    f.Add(std::string(1024, '\0'));
    const auto at = f.Add(frames + kTagV1);
    f.Add(std::string(1048576, '\0'));
    EXPECT_EQ(SpansOf(ScanRun::Only(Format::MP3, f.bytes), f.bytes),
              (std::vector<Span>{{at, static_cast<std::int64_t>(frames.size()) + 128}}));
}

// Free-bitrate frames as long as a frame can be, 2,881 bytes: each runs to the next header of its
// stream, which lies at the farthest place a free frame's length is looked for.
TEST(Mp3Detector, FreeBitrateFramesOfTheLongestLengthAreFollowed) {
    std::string frames;
    for (int i = 0; i < 5; ++i) frames += std::string("\xFF\xFB\x00\x0C", 4) + std::string(2877, '\0');
    const std::string song = std::string("ID3\x03\x00\x00\x00\x00\x00\x00", 10) + frames + "TAG" + std::string(125, 'x');
    const std::vector<Find> finds = ScanRun::Only(Format::MP3, Filler(500, 61) + song + Filler(300, 62));
    ASSERT_EQ(finds.size(), 1u);
    EXPECT_EQ(finds[0].bytes.size(), song.size() + 2);
    EXPECT_EQ(finds[0].bytes.compare(0, song.size(), song), 0);
}

}  // namespace
}  // namespace scan::testing
