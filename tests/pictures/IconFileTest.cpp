// The icon file model: image sizes and offsets, the saved bytes, loading and its errors.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "base/BinaryFile.h"
#include "pictures/IconErrors.h"
#include "pictures/IconFile.h"

namespace pictures {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::TempDir;

// Reads four bytes as a little-endian number. The top byte is widened to 32 unsigned bits before
// its shift, since a byte of 0x80 or more shifted by 24 would not fit a signed int. There is no
// bounds check, so at + 3 must lie inside b.
std::uint32_t U32At(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

// Runs the call and compares number, text and source of the error it raises. A call that returns
// normally is recorded as a failure. An exception of another type is not caught here and fails the
// whole test. The checks are non-fatal, so the caller goes on with its next case.
void ExpectRaises(const std::function<void()>& call, long number, const std::string& text) {
    try {
        call();
        ADD_FAILURE() << "no error, expected " << text;
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.Number(), number) << text;
        EXPECT_EQ(e.Description(), text);
        EXPECT_EQ(e.Source(), "Kelglean.cFileIcon");
    }
}

void WriteBytes(const std::string& path, const Bytes& b) {
    testing_support::WriteFile(path, std::string(b.begin(), b.end()));
}

// An image's size is its 40-byte header, four bytes per table colour, the colour rows and the mask
// rows, both padded to four bytes. 32 x 32 in 256 colours gives 40 + 1024 + 32 * 32 + 32 * 4 =
// 2216; 16 x 16 at 24 bits has no table and gives 40 + 16 * 48 + 16 * 4 = 872. The entry's colour
// byte is 0 for 256 colours, which a byte cannot hold.
TEST(cFileIcon, AddImageSizesAndEntries) {
    struct Case {
        long w, h, colours;
        std::uint32_t size;
        int bits, colourByte;
    };
    const Case cases[] = {
        {32, 32, 256, 2216, 8, 0},
        {16, 16, 24, 872, 24, 0},
        {16, 16, 2, 176, 1, 2},
        {16, 16, 16, 40 + 64 + 16 * 8 + 16 * 4, 4, 16},
    };
    for (const Case& c : cases) {
        cFileIcon icon;
        icon.AddImage(c.w, c.h, c.colours);
        ASSERT_EQ(icon.ImageCount(), 1);
        const IconDirEntry& e = icon.Entry(1);
        EXPECT_EQ(e.bytesInRes, c.size) << c.colours;
        EXPECT_EQ(e.bitCount, c.bits);
        EXPECT_EQ(e.colorCount, c.colourByte);
        EXPECT_EQ(e.planes, 1);
        // With one image, the data starts after the 6-byte file header and one 16-byte entry.
        EXPECT_EQ(e.imageOffset, 22u);
        EXPECT_EQ(icon.Header().type, 1);
    }
    cFileIcon mono;
    mono.AddImage(16, 16, 2);
    const auto image = mono.ImageBytesView(1);
    // The colour table follows the 40-byte header: black, then white, each in four bytes with the
    // last one 0.
    EXPECT_EQ(Bytes(image.begin() + 40, image.begin() + 48), (Bytes{0, 0, 0, 0, 255, 255, 255, 0}));
    EXPECT_EQ(mono.ImageColourCount(1), 2);
}

TEST(cFileIcon, SavedFileBytes) {
    TempDir dir;
    cFileIcon icon;
    icon.AddImage(32, 32, 256);
    ASSERT_TRUE(icon.SaveIcon(dir.File("a.ico")));
    const std::string saved = testing_support::ReadFile(dir.File("a.ico"));
    const Bytes b(saved.begin(), saved.end());
    ASSERT_EQ(b.size(), 2238u);
    // The size bytes 0xA8, 0x08 read as 0x08A8 = 2216, and 22 + 2216 is the file length of 2238.
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 22),
              (Bytes{0, 0, 1, 0, 1, 0, 32, 32, 0, 0, 1, 0, 8, 0, 0xA8, 0x08, 0, 0, 22, 0, 0, 0}));
    // The image: its header with the doubled height, then zeros.
    EXPECT_EQ(U32At(b, 22), 40u);
    EXPECT_EQ(U32At(b, 26), 32u);
    EXPECT_EQ(U32At(b, 30), 64u);
    EXPECT_EQ(b[34], 1);
    EXPECT_EQ(b[36], 8);
    EXPECT_EQ(icon.FileName(), dir.File("a.ico"));
}

// Each image added or removed moves the others, because the directory in front of them grows or
// shrinks by 16 bytes. Two images start at 6 + 2 * 16 = 38, the second one 176 bytes later; with
// one left, it starts at 22 again.
TEST(cFileIcon, OffsetsFollowAddAndRemove) {
    cFileIcon icon;
    icon.AddImage(16, 16, 2);
    icon.AddImage(32, 32, 16);
    EXPECT_EQ(icon.Entry(1).imageOffset, 38u);
    EXPECT_EQ(icon.Entry(2).imageOffset, 38u + 176);
    icon.RemoveImage(1);
    ASSERT_EQ(icon.ImageCount(), 1);
    EXPECT_EQ(icon.ImageWidth(1), 32);
    EXPECT_EQ(icon.Entry(1).imageOffset, 22u);
    icon.RemoveImage(7);  // one image left: emptied whatever the index
    EXPECT_EQ(icon.ImageCount(), 0);
}

TEST(cFileIcon, NumberedErrors) {
    cFileIcon icon;
    icon.AddImage(16, 16, 2);
    ExpectRaises([&] { icon.AddImage(16, 16, 2); }, ObjectError(1049), "Icon already exists.");
    EXPECT_EQ(icon.ImageCount(), 1);
    // 1049 is 0x419, added to 0x80040000. The cast through 32 bits makes the number negative even
    // where long has 64 bits.
    EXPECT_EQ(ObjectError(1049), static_cast<long>(static_cast<std::int32_t>(0x80040419u)));
    icon.AddImage(16, 16, 24);
    // 24 and 16777216 name the same depth, so the second counts as a duplicate of the first.
    ExpectRaises([&] { icon.AddImage(16, 16, 16777216); }, ObjectError(1049),
                 "Icon already exists.");
    // The failed add must leave nothing behind: the count is still 2 afterwards.
    ExpectRaises([&] { icon.AddImage(256, 256, 256); }, kErrOverflow, "Overflow");
    EXPECT_EQ(icon.ImageCount(), 2);
    ExpectRaises([&] { icon.ImageWidth(3); }, kErrSubscriptOutOfRange, "Subscript out of range");

    cFileIcon unnamed;
    // This icon has no images either, so the error shows that the file name is tested before the
    // image count.
    ExpectRaises([&] { unnamed.SaveIcon(""); }, ObjectError(1051), "No filename specified.");
    ExpectRaises([&] { unnamed.SaveIcon("x.ico"); }, ObjectError(1052), "Icon contains no images.");
    TempDir dir;
    // The icon has images here, so saving gets as far as opening the file, which fails for want of
    // the folder. The number is the same as for an icon without images; the text tells them apart.
    ExpectRaises([&] { icon.SaveIcon(dir.File("missing/x.ico")); }, ObjectError(1052),
                 "Couldn't open file for writing.");
}

#ifndef _WIN32
// On Linux, /dev/full can be opened but refuses the data with a "no space" error, which reaches
// the failure after a successful open.
TEST(cFileIcon, ShortWriteRaises1053) {
    cFileIcon icon;
    icon.AddImage(32, 32, 256);
    ExpectRaises([&] { icon.SaveIcon("/dev/full"); }, ObjectError(1053),
                 "General failure writing icon.");
}
#endif

TEST(cFileIcon, LoadsWhatItSavedAndRefusesOtherFiles) {
    TempDir dir;
    cFileIcon icon;
    icon.AddImage(16, 16, 2);
    icon.AddImage(32, 32, 256);
    icon.SaveIcon(dir.File("two.ico"));

    cFileIcon loaded;
    ASSERT_TRUE(loaded.LoadIcon(dir.File("two.ico")));
    EXPECT_EQ(loaded.ImageCount(), 2);
    EXPECT_EQ(loaded.ImageSize(2), 2216);
    EXPECT_EQ(loaded.FileBytes(), icon.FileBytes());
    EXPECT_TRUE(cFileIcon::IsAnIconFile(dir.File("two.ico")));

    WriteBytes(dir.File("b.bmp"), {'B', 'M', 0, 0, 0, 0, 0, 0});
    // A file that is not an icon gives false instead of an error, and the two images loaded before
    // are dropped. A missing file gives false as well.
    EXPECT_FALSE(loaded.LoadIcon(dir.File("b.bmp")));
    EXPECT_EQ(loaded.ImageCount(), 0);
    EXPECT_FALSE(loaded.LoadIcon(dir.File("none.ico")));
}

TEST(cFileIcon, CorruptFilesRaise1050AndLeaveTheIconEmpty) {
    TempDir dir;
    cFileIcon source;
    source.AddImage(16, 16, 2);
    const Bytes good = source.FileBytes();
    // Twelve bytes hold the file header and the first 6 of the entry's 16.
    Bytes shortDir(good.begin(), good.begin() + 12);
    Bytes hugeImage = good;
    // Bytes 14 to 17 hold the image size, low byte first. Clearing the 176 in byte 14 and putting
    // 0x80 in byte 17 makes it 0x80000000.
    hugeImage[14] = 0;
    hugeImage[17] = 0x80;  // 2 GB image
    Bytes cutImage(good.begin(), good.end() - 1);
    struct Case {
        const char* name;
        Bytes file;
        const char* detail;
    };
    const Case cases[] = {
        {"short directory", shortDir, "Icon Directory Array is Corrupt."},
        {"2 GB image", hugeImage, "Icon Images Array is Corrupt."},
        {"image cut short", cutImage, "Icon Images Array is Corrupt."},
    };
    for (const Case& c : cases) {
        WriteBytes(dir.File("c.ico"), c.file);
        cFileIcon icon;
        ExpectRaises([&] { icon.LoadIcon(dir.File("c.ico")); }, ObjectError(1050),
                     std::string("Failed to load icon: ") + c.detail);
        EXPECT_EQ(icon.ImageCount(), 0) << c.name;
        EXPECT_FALSE(cFileIcon::IsAnIconFile(dir.File("c.ico"))) << c.name;
    }
}

TEST(cFileIcon, IsIconDirectoryRejectsImpossibleEntries) {
    cFileIcon icon;
    icon.AddImage(16, 16, 2);
    const Bytes good = icon.FileBytes();
    EXPECT_TRUE(IsIconDirectory(good, good.size()));
    struct Case {
        const char* name;
        std::size_t at;
        std::uint8_t value;
    };
    // The entry starts at byte 6, its size at 14 and its offset at 18. A size of 16 is less than
    // the 40-byte image header, an offset of 16 falls inside the 22-byte directory, and a 1 in
    // byte 19 makes the offset 22 + 256 = 278 in a file of 198 bytes.
    const Case cases[] = {
        {"reserved", 0, 1},  {"type 2", 2, 2},      {"no images", 4, 0},
        {"size 16", 14, 16}, {"offset 16", 18, 16}, {"offset past end", 19, 1},
    };
    for (const Case& c : cases) {
        Bytes b = good;
        b[c.at] = c.value;
        if (c.at == 14) b[15] = 0;
        EXPECT_FALSE(IsIconDirectory(b, b.size())) << c.name;
    }
    Bytes zeroSized = good;
    zeroSized[6] = 0;  // width 0 does not make it false
    EXPECT_TRUE(IsIconDirectory(zeroSized, zeroSized.size()));
}

TEST(cFileIcon, PaletteCopiesOnlyUpToEightBits) {
    cFileIcon icon;
    icon.AddImage(16, 16, 16);
    icon.AddImage(16, 16, 24);
    Bytes table(64);
    // The values run from 1 to 64, none of them 0, so a byte that was not copied shows up in the
    // zeroed buffer.
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(i + 1);
    icon.SetPalette(1, table);
    Bytes back(64, 0);
    icon.GetPalette(1, back);
    EXPECT_EQ(back, table);
    EXPECT_EQ(icon.PaletteBytes(2), 0u);
    Bytes untouched(8, 0xAA);
    // A 24-bit image has no table, so the caller's buffer must keep its contents.
    icon.GetPalette(2, untouched);
    EXPECT_EQ(untouched, Bytes(8, 0xAA));

    cFileIcon copy;
    icon.CloneTo(copy);
    EXPECT_EQ(copy.FileBytes(), icon.FileBytes());
}

TEST(cFileIcon, HostileFilesNeverReadOutside) {
    cFileIcon icon;
    icon.AddImage(4, 4, 16);
    icon.AddImage(2, 2, 2);
    const Bytes sample = icon.FileBytes();
    // The results are dropped: what counts is that each length, from nothing up to the whole file,
    // returns without a crash or an exception.
    for (std::size_t n = 0; n <= sample.size(); ++n) {
        const Bytes prefix(sample.begin(), sample.begin() + n);
        cFileIcon probe;
        (void)probe.LoadFromBytes(prefix);
        (void)IsIconDirectory(prefix, n);
    }
    // 38 bytes are the file header and both entries. Where a changed directory still loads, the
    // calls that look into each image's header and table are tried on it too.
    for (std::size_t at = 0; at < 38; ++at) {
        Bytes flipped = sample;
        flipped[at] = 0xFF;
        cFileIcon probe;
        if (probe.LoadFromBytes(flipped) == IconParse::Loaded) {
            for (long i = 1; i <= probe.ImageCount(); ++i) {
                (void)probe.ImageColourCount(i);
                (void)probe.GetPaletteEntryCount(i);
            }
        }
    }
}

}  // namespace
}  // namespace pictures
