#include <gtest/gtest.h>

#include "DetectorHarness.h"

namespace scan::testing {
namespace {

// A GIF-like run of bytes: the signature, `size` bytes in all, ending in `trailer`; the byte
// at offset 192 tells where the search for the trailer starts.
std::string MakeGif(const char* version, std::size_t size, std::uint8_t searchFrom,
                    const std::string& trailer) {
    std::string gif =
        std::string("GIF") + version + Filler(size - 6 - trailer.size(), 21) + trailer;
    gif[192] = static_cast<char>(searchFrom);
    return gif;
}

TEST(GifDetector, EndsAtTheTrailerSearchedFromTheByteAtOffset192) {
    const std::string end89("\x00\x00\x3B", 3);
    const std::string end87("\x00\x3B", 2);
    std::string early = MakeGif("89a", 1000, 10, end89);
    early.replace(100, 3, end89);  // a trailer before the search start is passed over...
    std::string late = MakeGif("89a", 1000, 200, end89);
    late.replace(150, 3, end89);  // ...also past offset 192
    struct Case {
        const char* name;
        std::string sample;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"GIF89a: the exact length up to its trailer", MakeGif("89a", 1000, 10, end89), {1000}},
        {"GIF87a", MakeGif("87a", 600, 0, end87), {600}},
        {"GIF89a without an empty block before its trailer", MakeGif("89a", 700, 0, end87), {700}},
        {"the first trailer after the search start", early, {103}},
        {"a trailer before the search start", late, {1000}},
        {"no trailer", MakeGif("89a", 700, 0, "xyz"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lengths(ScanRun::Only(Format::GIF, Embedded(c.sample))), c.lengths);
    }
}

TEST(GifDetector, ARejectedPictureIsTriedOnceMoreToTheNextTrailer) {
    std::string gif = MakeGif("89a", 900, 0, std::string("\x00\x00\x3B", 3));
    gif.replace(400, 3, std::string("\x00\x00\x3B", 3));
    ScanRun run(FormatFlags::None().Set(Format::GIF, true));
    int calls = 0;
    run.host.isPicture = [&](const std::string&) { return ++calls > 1; };
    EXPECT_EQ(Lengths(run.Scan(Embedded(gif))), std::vector<std::int64_t>{900});
}

// GIFs as their writers make them, less their one-byte trailer: each ends where its blocks end
// whole (at the next GIF, a byte that starts no block, or the file's end) and is stored with the
// trailer added, back to back, alone at an odd offset, across the block edge and at the file's end.
TEST(GifDetector, AGifWithoutItsTrailerEndsWhereItsBlocksEnd) {
    const auto cases = [](const std::string& name) {
        return testing_support::ReadFile(std::string(KG_PICTURE_CASES) + "/" + name);
    };
    const auto cut = [](const std::string& gif) { return gif.substr(0, gif.size() - 1); };
    std::vector<std::string> tiles;
    std::string backToBack;
    for (const char* name : {"tiles/000.gif", "tiles/001.gif", "tiles/399.gif", "gif-89a-a.gif"}) {
        tiles.push_back(cut(cases(name)));
        backToBack += tiles.back();
    }
    const std::string b = cut(cases("gif-89a-b.gif"));
    const std::string edge = Filler(static_cast<std::size_t>(kScanBlockSize) - 17, 3);
    const struct {
        const char* what;
        std::string file;
        std::vector<std::string> gifs;
    } rows[] = {
        {"back to back", backToBack, tiles},
        {"alone at an odd offset", Filler(1001, 4) + b + Filler(999, 5), {b}},
        {"across the block edge", edge + b + Filler(1000, 6), {b}},
        {"at the file's end", Filler(333, 7) + b, {b}},
        {"the file itself", b, {b}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<Find> finds = ScanRun::Only(Format::GIF, row.file);
        ASSERT_EQ(finds.size(), row.gifs.size());
        for (std::size_t i = 0; i < finds.size(); ++i) {
            EXPECT_EQ(finds[i].bytes, row.gifs[i] + "\x3B\r\n");  // the trailer added
        }
    }
}

// Without a global colour table the first block follows the screen at once: an image (with or
// without a table of its own) or an extension. Such a GIF is measured by its blocks, its trailer
// added when it is missing.
TEST(GifDetector, AGifWithoutAGlobalColourTableIsMeasuredByItsBlocks) {
    const std::string screen("GIF89a\x0A\x00\x0A\x00\x00\x00\x00", 13);
    const std::string image("\x2C\x00\x00\x00\x00\x0A\x00\x0A\x00\x00\x02\x03\x11\x22\x33\x00", 16);
    const std::string localTable =
        std::string("\x2C\x00\x00\x00\x00\x0A\x00\x0A\x00\x81", 10) + Filler(12, 8) + std::string("\x02\x01\x44\x00", 4);
    const std::string control("\x21\xF9\x04\x01\x02\x03\x04\x00", 8);
    const struct {
        const char* what;
        std::string gif;
        std::string written;  // with the format's tail, the trailer added where it is missing
    } rows[] = {
        {"an image", screen + image, screen + image + "\x3B\r\n"},
        {"an image with its own colour table", screen + localTable, screen + localTable + "\x3B\r\n"},
        {"an extension, then an image", screen + control + image, screen + control + image + "\x3B\r\n"},
        {"an image and the trailer", screen + image + ";", screen + image + ";\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<Find> finds = ScanRun::Only(Format::GIF, Filler(1001, 4) + row.gif + Filler(999, 5));
        ASSERT_EQ(finds.size(), 1u);
        EXPECT_EQ(finds[0].bytes, row.written);
    }
}

}  // namespace
}  // namespace scan::testing
