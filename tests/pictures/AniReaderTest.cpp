// Reading animated cursors and taking their frames out as icon files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "pictures/AniReader.h"

namespace pictures {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::TempDir;

const std::string kFixture = std::string(KG_FIXTURE_DIR) + "/ani/three-frames.ani";

Bytes Load(const std::string& path) {
    const std::string s = testing_support::ReadFile(path);
    return Bytes(s.begin(), s.end());
}

void Append(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
// Lowest byte first, as RIFF stores its numbers: 198 becomes C6 00 00 00.
void AppendU32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// RIFF header of a form, then the parts as given (sizes are not checked by the reader).
Bytes Riff(const std::string& form, const Bytes& body) {
    // The size counts the four letters of the form but not the eight bytes before them: a body of
    // 44 gives 48.
    Bytes b;
    Append(b, "RIFF");
    AppendU32(b, static_cast<std::uint32_t>(body.size() + 4));
    Append(b, form);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes Chunk(const std::string& id, const Bytes& data) {
    Bytes b;
    Append(b, id);
    AppendU32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes Frame(std::uint8_t tag) {
    // Forty bytes are enough for the reader to take this as a frame, where the case with 20 is
    // refused. The tag tells two frames apart.
    Bytes f(40, tag);
    f[0] = 0;
    f[1] = 0;
    f[2] = 2;  // a cursor
    return f;
}

TEST(AniReader, ReadsTitleArtistAndFramesInFileOrder) {
    const AniParsed p = ParseAni(Load(kFixture));
    ASSERT_EQ(p.result, kAniReadOk);
    EXPECT_EQ(p.summary.title, "Spinner");
    EXPECT_EQ(p.summary.artist, "Kelvora Tests");
    ASSERT_EQ(p.frames.size(), 3u);
    EXPECT_LT(p.frames[0].position, p.frames[1].position);
    EXPECT_LT(p.frames[1].position, p.frames[2].position);
    for (const AniFrame& f : p.frames) EXPECT_EQ(f.length, 198u);
    EXPECT_EQ(p.summary.width, 16);
    EXPECT_EQ(p.summary.height, 16);
}

TEST(AniReader, ResultCodes) {
    Bytes fram;
    // The xxxx stands where the list's size belongs. Read as a number it points far past the file,
    // so the reader must reach the frames without it.
    Append(fram, "LISTxxxxfram");
    const Bytes framWithIcon = [&] {
        Bytes b = fram;
        const Bytes c = Chunk("icon", Frame(7));
        b.insert(b.end(), c.begin(), c.end());
        return b;
    }();
    // The frame after the title is the same one that the last case reads well, so only the text
    // length can cause the refusal.
    Bytes badText;
    Append(badText, "LISTxxxxINFOINAM");
    AppendU32(badText, 0xFFFFFFFF);  // a length of -1
    Append(badText, "Name");
    badText.insert(badText.end(), framWithIcon.begin(), framWithIcon.end());
    struct Case {
        const char* name;
        Bytes file;
        int result;
    };
    // An ACON form without a usable frame gives the same code as a file that is not RIFF at all. A
    // RIFF file of another form has its own code.
    const Case cases[] = {
        {"text file", {'h', 'e', 'l', 'l', 'o'}, kAniNotRiffOrFailed},
        {"empty", {}, kAniNotRiffOrFailed},
        {"wave", Riff("WAVE", Chunk("fmt ", Bytes(16))), kAniOtherRiffForm},
        {"no fram", Riff("ACON", Chunk("anih", Bytes(36))), kAniNotRiffOrFailed},
        {"fram without icon", Riff("ACON", fram), kAniNotRiffOrFailed},
        {"first frame too short",
         Riff("ACON",
              [&] {
                  Bytes b = fram;
                  Bytes c = Chunk("icon", Bytes(20));
                  b.insert(b.end(), c.begin(), c.end());
                  return b;
              }()),
         kAniNotRiffOrFailed},
        {"text length -1", Riff("ACON", badText), kAniNotRiffOrFailed},
        {"icon header cut off",
         Riff("ACON",
              [&] {
                  // The file ends after one of the four bytes of the chunk's size, so the reader
                  // must check what is left before reading the number.
                  Bytes b = fram;
                  Append(b, "icon@");
                  return b;
              }()),
         kAniNotRiffOrFailed},
        {"one frame", Riff("ACON", framWithIcon), kAniReadOk},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseAni(c.file).result, c.result) << c.name;
}

TEST(AniReader, IconBytesInsideAFrameAreNotAnotherFrame) {
    // The first frame carries the letters of a chunk id at offset 20 of its 40 bytes. The reader
    // has to go on from the end of a frame, not from inside it, so two chunks give two frames.
    Bytes data = Frame(1);
    const std::string inner = "icon\x04\0\0\0abcd";
    std::copy(inner.begin(), inner.end(), data.begin() + 20);
    Bytes body;
    Append(body, "LISTxxxxfram");
    for (const Bytes& c : {Chunk("icon", data), Chunk("icon", Frame(2))})
        body.insert(body.end(), c.begin(), c.end());
    const AniParsed p = ParseAni(Riff("ACON", body));
    ASSERT_EQ(p.result, kAniReadOk);
    EXPECT_EQ(p.frames.size(), 2u);
}

TEST(AniReader, TheArtistIsFoundWithoutATitle) {
    Bytes body;
    Append(body, "LISTxxxxINFO");
    // The closing zero counts in the chunk's three bytes but is not part of the artist's name.
    const Bytes art = Chunk("IART", {'M', 'e', 0});
    body.insert(body.end(), art.begin(), art.end());
    Append(body, "LISTxxxxfram");
    const Bytes c = Chunk("icon", Frame(3));
    body.insert(body.end(), c.begin(), c.end());
    const AniParsed p = ParseAni(Riff("ACON", body));
    ASSERT_EQ(p.result, kAniReadOk);
    EXPECT_EQ(p.summary.title, "");
    EXPECT_EQ(p.summary.artist, "Me");
}

TEST(AniModule, ReadAndExtractFrames) {
    TempDir dir;
    // Fills the module's shared frame list, from which ExtractAniFrame then takes a frame by
    // index, so the read has to come first.
    ASSERT_EQ(ReadAniFile(kFixture), kAniReadOk);
    EXPECT_EQ(AniFrameCount, 3);
    const Bytes ani = Load(kFixture);
    for (int i = 0; i < 3; ++i) {
        const std::string out = dir.File("f" + std::to_string(i) + ".ico");
        ASSERT_EQ(ExtractAniFrame(kFixture, i, out, 1), -1) << i;
        const Bytes icon = Load(out);
        const AniFrame f = AniFramesView()[static_cast<std::size_t>(i)];
        // The icon is the frame's bytes with a few changed: byte 2 turns the type from cursor to
        // icon, byte 8 is the colour count of the directory entry, and bytes 10 and 11 hold the
        // planes of an icon but the hotspot's x of a cursor. The remaining bytes must be copied as
        // they are.
        Bytes expected(ani.begin() + static_cast<long>(f.position),
                       ani.begin() + static_cast<long>(f.position + f.length));
        expected[2] = 1;
        expected[8] = 16;
        expected[9] = expected[10] = expected[11] = 0;
        EXPECT_EQ(icon, expected) << i;
    }
    // Frames are numbered 0 to 2. An index on either side gives 0, while success is -1.
    EXPECT_EQ(ExtractAniFrame(kFixture, 3, dir.File("x.ico"), 1), 0);
    EXPECT_EQ(ExtractAniFrame(kFixture, -1, dir.File("x.ico"), 1), 0);
    ResetAniInfo();
    EXPECT_EQ(AniFrameCount, 0);
}

TEST(AniModule, ExtractReplacesALongerFileAndReportsFailures) {
    TempDir dir;
    ASSERT_EQ(ReadAniFile(kFixture), kAniReadOk);
    const std::string out = dir.File("tmp_ani.ico");
    // Longer than the frame, so bytes left over from the old file would show in the size.
    testing_support::WriteFile(out, std::string(5000, 'z'));
    ASSERT_EQ(ExtractAniFrame(kFixture, 0, out, 1), -1);
    EXPECT_EQ(Load(out).size(), 198u);

    EXPECT_EQ(ExtractAniFrame(dir.File("gone.ani"), 0, out, 1), 0);
    // The frame list is still the fixture's, so frame 0 lies past the end of this four-byte file.
    testing_support::WriteFile(dir.File("short.ani"), "RIFF");
    EXPECT_EQ(ExtractAniFrame(dir.File("short.ani"), 0, out, 1), 0) << "frame past the file's end";
    EXPECT_EQ(ExtractAniFrame(kFixture, 0, dir.File("no/such/dir.ico"), 1), 0);

    testing_support::WriteFile(dir.File("text.ani"), "not a cursor");
    EXPECT_EQ(ReadAniFile(dir.File("text.ani")), kAniNotRiffOrFailed);
    EXPECT_EQ(AniFrameCount, 0);
    // The fixture itself is readable; what fails here is the list left behind by the read of
    // text.ani.
    EXPECT_EQ(ExtractAniFrame(kFixture, 0, out, 1), 0) << "a failed read leaves one empty entry";
}

TEST(AniReader, HostileInputNeverReadsOutside) {
    const Bytes sample = Load(kFixture);
    // Cuts the file at every length, from empty to whole. No result is compared: the parser only
    // has to come back from each.
    for (std::size_t n = 0; n <= sample.size(); ++n) {
        (void)ParseAni(Bytes(sample.begin(), sample.begin() + static_cast<long>(n)));
    }
    // A step of three hits every four-byte number at least once, the chunk sizes included.
    for (std::size_t at = 0; at < sample.size(); at += 3) {
        Bytes flipped = sample;
        flipped[at] = 0xFF;
        const AniParsed p = ParseAni(flipped);
        for (const AniFrame& f : p.frames) EXPECT_LE(f.position, flipped.size());
    }
}

}  // namespace
}  // namespace pictures
