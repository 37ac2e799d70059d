/*
 * Checks the bytes that cGIF writes and that a load of them gives the same picture back. Most
 * tests fill a small image with MakeImage, save it through Saved and look at single bytes, whose
 * places are counted from the control block that ControlAt finds. The test of large frames also
 * cuts the data into sub-blocks and has WalkCodes follow the code widths without decoding pixels.
 * The round-trip test compares two loaded objects through ExpectSameImage, so the file bytes
 * themselves may differ there.
 */
#include <gtest/gtest.h>

#include "GifTestSupport.h"
#include "TempDir.h"
#include "pictures/Gif.h"

namespace pictures {
namespace {

using testing::Bytes;

// A one-frame w x h image with a global table of `entries`, pixels (x + y) % entries.
void MakeImage(cGIF& gif, int w, int h, int entries) {
    // Drops the frames of an earlier call, so one object can serve several cases and frame 1 is
    // the new one.
    gif.Destroy();
    gif.FrameInsert(1, w, h);
    gif.SetGlobalPaletteExists(true);
    gif.SetGlobalPaletteEntries(static_cast<std::int16_t>(entries));
    for (int i = 0; i < entries && i < 256; ++i) {
        // Entries are four bytes apart with blue at 0 and red at 2; blue rises while red falls, so
        // the entries all differ.
        gif.GlobalPalette()[i * 4] = static_cast<std::uint8_t>(i);
        gif.GlobalPalette()[i * 4 + 2] = static_cast<std::uint8_t>(255 - i);
    }
    const PixelView view = BuildScanlineArrayHeader(gif.FrameDIBXOR(1).get());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            view.Row(y)[x] = static_cast<std::uint8_t>((x + y) % entries);
        }
    }
}

// Uses EXPECT because a function that returns a value can't use ASSERT; after a failed save the
// caller goes on with whatever bytes are in the result.
Bytes Saved(cGIF& gif) {
    Bytes out;
    EXPECT_TRUE(gif.SaveToBytes(out));
    return out;
}

// Offset of the first frame's control block: header, screen, table, loop block.
std::size_t ControlAt(const Bytes& file) {
    const int packed = file[10];
    // The table takes 3 << (size field + 1) bytes: a packed byte of 0x91 has size field 1, so 12
    // bytes, and the control block starts at 13 + 12 + 19 = 44. The 19 bytes of the loop block are
    // counted without a look at the file, so this fits only files that have one.
    return 13 + ((packed & 0x80) ? 3u << ((packed & 7) + 1) : 0) + 19;
}

TEST(GifWriter, OnePixelImageEqualsTheGoldenFile) {
    cGIF gif;
    MakeImage(gif, 1, 1, 2);
    gif.GlobalPalette() = GifPalette{};
    // Each row is index, red, green, blue, but the palette stores blue first. The three channels
    // differ in both rows, so a swapped pair would show in the comparison.
    for (const auto [i, r, g, b] : {std::array{0, 0x10, 0x20, 0x30}, {1, 0xFF, 0xFE, 0xFD}}) {
        gif.GlobalPalette()[i * 4] = static_cast<std::uint8_t>(b);
        gif.GlobalPalette()[i * 4 + 1] = static_cast<std::uint8_t>(g);
        gif.GlobalPalette()[i * 4 + 2] = static_cast<std::uint8_t>(r);
    }
    const Bytes golden = testing::ReadFixture("golden-1x1.gif");
    EXPECT_EQ(Saved(gif), golden);
    // And written through a file, after a load of the same bytes.
    testing_support::TempDir dir;
    cGIF again;
    // Starting from the loaded golden file shows that loading keeps all that the writer needs to
    // give the same bytes again.
    ASSERT_TRUE(again.LoadFromStream(golden));
    ASSERT_TRUE(again.Save(dir.File("out.gif")));
    std::ifstream in(dir.File("out.gif"), std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), golden);
}

TEST(GifWriter, FieldsOfScreenControlAndDescriptor) {
    cGIF gif;
    MakeImage(gif, 2, 2, 3);
    Bytes out = Saved(gif);
    EXPECT_EQ(out[10], 0x91);  // 3 entries make a table of 4: size field 1, resolution 1
    EXPECT_EQ(Bytes(out.begin() + 22, out.begin() + 25), (Bytes{0, 0, 0}));  // fourth entry

    MakeImage(gif, 2, 2, 256);
    gif.SetGlobalPaletteSorted(true);
    // 0x80 for the table, 7 << 4 for the resolution, 0x08 for sorted and 7 for 256 entries add up
    // to 0xFF.
    EXPECT_EQ(Saved(gif)[10], 0xFF);

    MakeImage(gif, 2, 5, 4);
    // Disposal 2 sits at bit 2 and transparency at bit 0, so the flags byte is 8 + 1 = 0x09. Index
    // 5 lies past the 4-entry global table and must still be written as it is.
    gif.SetFrameDisposalMethod(1, 2);
    gif.SetFrameUseTransparentColor(1, true);
    gif.SetFrameTransparentColorIndex(1, 5);
    gif.SetLocalPaletteUsed(1, true);
    gif.SetLocalPaletteEntries(1, 16);
    gif.SetFrameInterlaced(1, true);
    out = Saved(gif);
    std::size_t at = ControlAt(out);
    EXPECT_EQ(Bytes(out.begin() + at, out.begin() + at + 8),
              (Bytes{0x21, 0xF9, 0x04, 0x09, 0, 0, 5, 0}));
    // The control block takes 8 bytes and the descriptor 10, with its flags last: 0x80 + 0x40 + 3,
    // where 3 means 2^(3 + 1) = 16 entries.
    EXPECT_EQ(out[at + 8 + 9], 0xC3);     // local, interlaced, 16 entries
    EXPECT_EQ(out[at + 8 + 10 + 48], 4);  // code size after the 16-entry table

    // With transparency off the stored index 7 must come out as 0. The descriptor then has both
    // flags clear but keeps size bits 1, which match the 4-entry global table, and the code size
    // follows it directly.
    gif.SetFrameUseTransparentColor(1, false);
    gif.SetFrameTransparentColorIndex(1, 7);
    gif.SetLocalPaletteUsed(1, false);
    gif.SetFrameInterlaced(1, false);
    out = Saved(gif);
    at = ControlAt(out);
    EXPECT_EQ(out[at + 3], 0x08);
    EXPECT_EQ(out[at + 6], 0);
    EXPECT_EQ(out[at + 8 + 9], 0x01);
    EXPECT_EQ(out[at + 8 + 10], 2);
}

TEST(GifWriter, ObjectsWithoutFramesOrTables) {
    cGIF gif;
    Bytes out;
    EXPECT_FALSE(gif.SaveToBytes(out));  // never loaded nor cleared
    gif.Destroy();
    // Six header bytes, seven of an empty screen and the trailer; with no frames there is no loop
    // block either.
    EXPECT_EQ(Saved(gif), (Bytes{'G', 'I', 'F', '8', '7', 'a', 0, 0, 0, 0, 0, 0, 0, 0x3B}));

    MakeImage(gif, 2, 2, 4);
    gif.SetGlobalPaletteExists(false);
    out.clear();
    EXPECT_FALSE(gif.SaveToBytes(out));
    MakeImage(gif, 2, 2, 4);
    // The disposal field has three bits, so 64 doesn't fit. Each refusal starts from a new
    // MakeImage, which leaves one bad setting as the only cause.
    gif.SetFrameDisposalMethod(1, 64);
    out.clear();
    EXPECT_FALSE(gif.SaveToBytes(out));
    MakeImage(gif, 2, 2, 4);
    gif.SetGlobalPaletteEntries(300);
    out.clear();
    EXPECT_FALSE(gif.SaveToBytes(out));
}

// Walks the codes of one frame's data as a decoder sees them.
struct CodeStats {
    // Stays true when no clear is counted, so read it together with clears.
    bool clearsOnlyWhenFull = true;
    int clears = 0;
    int widest = 0;
};

// Follows only the code widths and the count of table entries, and stops at the end code or when
// too few bits are left for another code. The width rule must match that of testing::CodeWriter.
CodeStats WalkCodes(const Bytes& data, int codeSize) {
    CodeStats stats;
    const int clear = 1 << codeSize;
    int width = codeSize + 1, nextFree = clear + 2;
    bool first = true;
    std::uint64_t acc = 0;
    int bits = 0;
    for (std::size_t i = 0;;) {
        while (bits < width && i < data.size()) {
            acc |= std::uint64_t{data[i++]} << bits;
            bits += 8;
        }
        if (bits < width) {
            break;
        }
        const int code = static_cast<int>(acc & ((1u << width) - 1));
        acc >>= width;
        bits -= width;
        stats.widest = std::max(stats.widest, width);
        if (code == clear + 1) {
            break;
        }
        if (code == clear) {
            // The opening clear finds an untouched table and isn't counted.
            if (!first || nextFree != clear + 2) {
                ++stats.clears;
                stats.clearsOnlyWhenFull &= nextFree == 4096;
            }
            width = codeSize + 1;
            nextFree = clear + 2;
            first = true;
            continue;
        }
        // The first code after a clear adds no entry. With 8-bit pixels nextFree goes from 258 to
        // 512 over the first 255 codes, and the next code is 10 bits wide. The count may reach
        // 4097, so a clear that comes one code late fails the test for 4096.
        if (!first && nextFree <= 4096 && ++nextFree > (1 << width) - 1 && width < 12) {
            ++width;
        }
        first = false;
    }
    return stats;
}

TEST(GifWriter, LargeFramesUse254ByteBlocksAndClearAfterCode4095) {
    for (const bool noisy : {true, false}) {
        cGIF gif;
        MakeImage(gif, 300, 200, 256);
        const PixelView view = BuildScanlineArrayHeader(gif.FrameDIBXOR(1).get());
        std::uint32_t seed = 12345;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 300; ++x) {
                // The fixed seed and unsigned wrap-around give the same noise on each run; the top
                // byte is taken because the low bits of such a generator repeat quickly.
                seed = seed * 1103515245 + 12345;
                view.Row(y)[x] = noisy ? static_cast<std::uint8_t>(seed >> 24) : 5;
            }
        }
        const Bytes out = Saved(gif);
        std::size_t at = ControlAt(out) + 8 + 10;
        // The increment moves on from the code size to the length byte of the first sub-block.
        ASSERT_EQ(out[at++], 8);
        Bytes data;
        std::vector<int> lengths;
        while (out[at] != 0) {
            lengths.push_back(out[at]);
            data.insert(data.end(), out.begin() + at + 1, out.begin() + at + 1 + out[at]);
            at += out[at] + 1u;
        }
        EXPECT_EQ(Bytes(out.begin() + at, out.end()), (Bytes{0x00, 0x3B}));
        // The last block may be shorter. Writing i + 1 on the left keeps an empty list from
        // wrapping around.
        for (std::size_t i = 0; i + 1 < lengths.size(); ++i) {
            ASSERT_EQ(lengths[i], 254) << "block " << i;
        }
        const CodeStats stats = WalkCodes(data, 8);
        // Noise fills the table many times; one colour makes ever longer strings instead.
        EXPECT_EQ(stats.clears > 0, noisy);
        EXPECT_TRUE(stats.clearsOnlyWhenFull) << noisy;
        // In one colour the strings grow by a pixel per code, so about 346 codes cover 60000
        // pixels and the table stays below 1024 entries, which 10 bits can hold.
        EXPECT_EQ(stats.widest, noisy ? 12 : 10);
        cGIF back;
        ASSERT_TRUE(back.LoadFromStream(out));
        const PixelView got = BuildScanlineArrayHeader(back.FrameDIBXOR(1).get());
        for (int y = 0; y < 200; ++y) {
            ASSERT_TRUE(std::equal(view.Row(y), view.Row(y) + 300, got.Row(y))) << y;
        }
    }
}

// A failed ASSERT leaves only this function, and the calling test goes on with its next file.
void ExpectSameImage(const cGIF& a, const cGIF& b) {
    EXPECT_EQ(a.ScreenWidth(), b.ScreenWidth());
    EXPECT_EQ(a.ScreenHeight(), b.ScreenHeight());
    EXPECT_EQ(a.AnimationLoops(), b.AnimationLoops());
    EXPECT_EQ(a.GlobalPaletteExists(), b.GlobalPaletteExists());
    EXPECT_EQ(a.GlobalPaletteEntries(), b.GlobalPaletteEntries());
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(a.GlobalPaletteRGBEntry(i), b.GlobalPaletteRGBEntry(i)) << i;
    }
    // Must hold before the loop, which asks both objects for the same frame numbers.
    ASSERT_EQ(a.FramesCount(), b.FramesCount());
    for (int n = 1; n <= a.FramesCount(); ++n) {
        EXPECT_EQ(a.FrameLeft(n), b.FrameLeft(n));
        EXPECT_EQ(a.FrameTop(n), b.FrameTop(n));
        EXPECT_EQ(a.FrameDelay(n), b.FrameDelay(n));
        EXPECT_EQ(a.FrameDisposalMethod(n), b.FrameDisposalMethod(n));
        EXPECT_EQ(a.FrameInterlaced(n), b.FrameInterlaced(n));
        EXPECT_EQ(a.FrameUseTransparentColor(n), b.FrameUseTransparentColor(n));
        EXPECT_EQ(a.FrameTransparentColorIndex(n), b.FrameTransparentColorIndex(n));
        EXPECT_EQ(a.LocalPaletteUsed(n), b.LocalPaletteUsed(n));
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(a.LocalPaletteRGBEntry(n, i), b.LocalPaletteRGBEntry(n, i)) << n << " " << i;
        }
        const auto pa = a.FrameDIBXOR(n), pb = b.FrameDIBXOR(n);
        // The comparison below reads as many bytes from b as a has, so the sizes must agree first.
        ASSERT_EQ(pa->size(), pb->size());
        EXPECT_TRUE(std::equal(pa->lpBits(), pa->lpBits() + pa->size(), pb->lpBits())) << n;
        const auto ma = a.FrameDIBAND(n), mb = b.FrameDIBAND(n);
        EXPECT_TRUE(std::equal(ma->lpBits(), ma->lpBits() + ma->size(), mb->lpBits())) << n;
    }
}

TEST(GifWriter, LoadSaveLoadKeepsTheImage) {
    for (const char* name : {"anim3.gif", "transparent.gif", "interlaced.gif", "photo.gif",
                             "local.gif", "fuzz-encoder-shift.gif"}) {
        cGIF first;
        ASSERT_TRUE(first.LoadFromStream(testing::ReadFixture(name))) << name;
        cGIF second;
        ASSERT_TRUE(second.LoadFromStream(Saved(first))) << name;
        SCOPED_TRACE(name);
        ExpectSameImage(first, second);
    }
}

TEST(GifWriter, PixelsPastTheTableWidenTheCodeSize) {
    cGIF gif;
    MakeImage(gif, 3, 1, 2);
    PixelView view = BuildScanlineArrayHeader(gif.FrameDIBXOR(1).get());
    view.Row(0)[1] = 200;
    view.Row(0)[2] = 5;  // the end code of a 2-bit table
    const Bytes out = Saved(gif);
    // Pixel 200 needs eight bits although the table has two entries. At code size 8 the clear and
    // end codes are 256 and 257, so 200 and 5 are both plain pixels.
    EXPECT_EQ(out[ControlAt(out) + 8 + 10], 8);
    cGIF back;
    ASSERT_TRUE(back.LoadFromStream(out));
    const PixelView got = BuildScanlineArrayHeader(back.FrameDIBXOR(1).get());
    EXPECT_EQ((std::array{got.Row(0)[0], got.Row(0)[1], got.Row(0)[2]}),
              (std::array<std::uint8_t, 3>{0, 200, 5}));
}

}  // namespace
}  // namespace pictures
