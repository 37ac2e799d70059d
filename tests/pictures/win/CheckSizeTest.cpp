// The scan's check measures bitmaps and the image library's pictures (in memory, and the
// library's from files too) on a bitmap of one row; it answers as the full load does.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "LoaderHost.h"
#include "TempDir.h"
#include "base/RuntimeError.h"
#include "pictures/win/PictureLoader.h"

namespace pictures {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low `n` bytes, lowest first. A negative height arrives wrapped to unsigned, so -7 is
// written as F9 FF FF FF, the two's complement a top-down bitmap needs.
void Put(Bytes& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A bitmap file: `height` < 0 is top-down; `core` writes the old 12-byte header.
Bytes Bitmap(int width, int height, int bits, std::uint32_t compression = 0, bool core = false,
             Bytes data = {}) {
    // Up to 8 bits a pixel the palette is full, 2 to the power of `bits` entries; deeper bitmaps
    // get none.
    const int colours = bits <= 8 ? 1 << bits : 0;
    // Rows are padded to whole groups of 4 bytes: 13 pixels of 24 bits are 312 bits, so (312 + 31)
    // / 32 * 4 gives 40 bytes, and at 1 bit a pixel the row takes 4.
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * bits + 31) / 32 * 4;
    const std::uint32_t rows = static_cast<std::uint32_t>(height < 0 ? -height : height);
    // Only uncompressed pixels can be made up by size; run-length cases pass their own data, whose
    // length does not follow from the stride.
    if (data.empty()) {
        for (std::uint32_t i = 0; i < stride * rows; ++i) data.push_back(static_cast<std::uint8_t>(i * 7));
    }
    Bytes info;
    if (core) {
        // The old header keeps width and height in 2 bytes each and its palette in 3 bytes a
        // colour, against 4 and 4 in the newer one below.
        Put(info, 12, 4), Put(info, width, 2), Put(info, height, 2), Put(info, 1, 2), Put(info, bits, 2);
        for (int i = 0; i < colours * 3; ++i) info.push_back(static_cast<std::uint8_t>(i));
    } else {
        Put(info, 40, 4), Put(info, width, 4), Put(info, static_cast<std::uint32_t>(height), 4), Put(info, 1, 2);
        Put(info, bits, 2), Put(info, compression, 4), Put(info, static_cast<std::uint32_t>(data.size()), 4);
        Put(info, 2835, 4), Put(info, 2835, 4), Put(info, 0, 4), Put(info, 0, 4);
        // Compression 3 means that colour masks follow the header, here 5, 6 and 5 bits for red,
        // green and blue. They become part of `info`, so the pixel offset counts them.
        if (compression == 3) Put(info, 0xF800, 4), Put(info, 0x07E0, 4), Put(info, 0x001F, 4);
        for (int i = 0; i < colours * 4; ++i) info.push_back(static_cast<std::uint8_t>(i));
    }
    Bytes file{'B', 'M'};
    // The file header takes 14 bytes, so the pixels of an 8-bit bitmap start at 14 + 40 + 256 * 4
    // = 1078, or at 14 + 12 + 256 * 3 = 794 with the old header.
    const std::uint32_t offBits = 14 + static_cast<std::uint32_t>(info.size());
    Put(file, offBits + static_cast<std::uint32_t>(data.size()), 4), Put(file, 0, 4), Put(file, offBits, 4);
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// The payload must be counted by the caller: 6 by 4 pixels need 72 bytes in colour and 144 with
// two-byte samples, while the short case gives 20.
Bytes Text(const std::string& head, std::size_t payload) {
    Bytes b(head.begin(), head.end());
    for (std::size_t i = 0; i < payload; ++i) b.push_back(static_cast<std::uint8_t>(i * 13));
    return b;
}

// An uncompressed little-endian TIFF of one strip: `samples` of `bits` each a pixel, in the
// sample format given (1 whole numbers, 3 floating point); a fourth sample is alpha.
Bytes Tiff(std::uint32_t width, std::uint32_t height, int samples, int bits, int sampleFormat = 1) {
    const std::uint32_t dataBytes = width * height * static_cast<std::uint32_t>(samples * bits / 8);
    // Ten entries are written in every picture, one more for alpha and one for an unusual sample
    // format. The sum has to agree with the calls below, because the offset of the sample sizes is
    // worked out from it.
    const int entries = 10 + (samples == 4) + (sampleFormat != 1);
    // The strip comes before the directory: three samples of 8 bits at 6 by 4 fill 72 bytes from
    // byte 8, which puts the directory at 80 and the sample sizes at 80 + 2 + 120 + 4 = 206.
    const std::uint32_t directory = 8 + dataBytes;
    const std::uint32_t bitsAt = directory + 2 + static_cast<std::uint32_t>(entries) * 12 + 4;
    Bytes b{'I', 'I', 42, 0};
    Put(b, directory, 4);
    for (std::uint32_t i = 0; i < dataBytes; ++i) b.push_back(static_cast<std::uint8_t>(i * 11));
    Put(b, static_cast<std::uint32_t>(entries), 2);
    const auto entry = [&b](std::uint32_t tag, std::uint32_t type, std::uint32_t count,
                            std::uint32_t value) {
        Put(b, tag, 2), Put(b, type, 2), Put(b, count, 4), Put(b, value, 4);
    };
    // TIFF wants a directory's tags in ascending order, so a new entry belongs at its number's
    // place, not at the end.
    entry(256, 4, 1, width), entry(257, 4, 1, height);
    // The value field has 4 bytes, room for two 16-bit sizes; three or four of them are stored
    // after the directory, and the field gives their offset.
    entry(258, 3, static_cast<std::uint32_t>(samples),
          samples <= 2 ? static_cast<std::uint32_t>(bits) : bitsAt);
    entry(259, 3, 1, 1), entry(262, 3, 1, samples >= 3 ? 2 : 1), entry(273, 4, 1, 8);
    entry(277, 3, 1, static_cast<std::uint32_t>(samples)), entry(278, 4, 1, height);
    entry(279, 4, 1, dataBytes), entry(284, 3, 1, 1);
    if (samples == 4) entry(338, 3, 1, 2);
    if (sampleFormat != 1) entry(339, 3, 1, static_cast<std::uint32_t>(sampleFormat));
    Put(b, 0, 4);
    // Written for each picture, though with one sample no entry points here, since its size
    // already stands in the entry.
    for (int i = 0; i < samples; ++i) Put(b, static_cast<std::uint32_t>(bits), 2);
    return b;
}

TEST(CheckSize, AnswersAsTheFullLoadOfBitmapsAndLibraryPictures) {
    struct Case {
        const char* name;
        Bytes file;
    };
    Bytes rle8, rle4;
    // Each row is one run of 10 pixels and the end-of-line mark 0, 0. In the 4-bit data, 0x12
    // makes the run alternate between colours 1 and 2.
    for (int y = 0; y < 6; ++y) rle8.insert(rle8.end(), {10, 3, 0, 0}), rle4.insert(rle4.end(), {10, 0x12, 0, 0});
    // The pair 0, 1 marks the end of the bitmap.
    rle8.insert(rle8.end(), {0, 1}), rle4.insert(rle4.end(), {0, 1});
    const Case cases[] = {
        {"1.bmp", Bitmap(13, 7, 1)},      {"4.bmp", Bitmap(13, 7, 4)},
        {"8.bmp", Bitmap(13, 7, 8)},      {"16.bmp", Bitmap(13, 7, 16)},
        {"24.bmp", Bitmap(13, 7, 24)},    {"32.bmp", Bitmap(13, 7, 32)},
        {"top-down.bmp", Bitmap(13, -7, 24)},
        {"bit-fields.bmp", Bitmap(13, 7, 16, 3)},
        {"core.bmp", Bitmap(13, 7, 8, 0, true)},
        {"rle8.bmp", Bitmap(10, 6, 8, 1, false, rle8)},
        {"rle4.bmp", Bitmap(10, 6, 4, 2, false, rle4)},
        {"rle8 of any bytes.bmp", Bitmap(10, 6, 8, 1, false, Bytes(30, 0x9C))},
        {"one row.bmp", Bitmap(13, 1, 24)},
        {"depth 2.bmp", Bitmap(13, 7, 2)},
        {"grey.ppm", Text("P5\n6 4\n255\n", 24)},
        {"colour.ppm", Text("P6\n6 4\n255\n", 72)},
        {"deep colour.ppm", Text("P6\n6 4\n65535\n", 144)},
        {"deep grey.ppm", Text("P5\n6 4\n65535\n", 48)},
        {"short.ppm", Text("P6\n6 4\n255\n", 20)},
        // Pictures of 16 bits a sample or floating point: some the platform makes no bitmap of,
        // which are refused from their header alone.
        {"rgb8.tif", Tiff(6, 4, 3, 8)},
        {"rgb16.tif", Tiff(6, 4, 3, 16)},
        {"rgba16.tif", Tiff(6, 4, 4, 16)},
        {"grey16.tif", Tiff(6, 4, 1, 16)},
        {"float.tif", Tiff(6, 4, 1, 32, 3)},
        {"float rgb.tif", Tiff(6, 4, 3, 32, 3)},
        {"empty.tga", Bytes()},
    };
    testing::LoaderHost host("CheckSizeHost");
    testing_support::TempDir dir;
    int kept = 0;
    for (const Case& c : cases) {
        bool full = true;
        try {
            LoadPictureBytes(c.file, c.name, host.Box());
        } catch (const base::RuntimeError&) {
            full = false;
        }
        // `full` is tested first, so after a failed load the box's picture, which may come from an
        // earlier case, is not consulted.
        EXPECT_EQ(BytesLoadWithASize(c.file, c.name), full && host.Box().Picture().WidthPixels() >= 1 &&
                                                           host.Box().Picture().HeightPixels() >= 1)
            << c.name;
        kept += full;
        if (PictureLoaderFor(c.name) != PictureLoaderKind::Library) continue;
        // A find past the size checked in memory is checked as its stored file.
        const std::string path = dir.File(std::string("f") + std::to_string(kept) + "-" + c.name);
        testing_support::WriteFile(path, std::string(c.file.begin(), c.file.end()));
        bool fromFile = true;
        try {
            LoadPictureFile(path, host.Box());
        } catch (const base::RuntimeError&) {
            fromFile = false;
        }
        // The check of the stored file is held against a load of that same file, and the next line
        // holds that load against the one from memory.
        EXPECT_EQ(LibraryFileLoadsWithASize(path), fromFile) << c.name << " as a file";
        EXPECT_EQ(fromFile, full) << c.name;
    }
    // If every load failed and every check said no, all the comparisons above would still agree;
    // this floor rules that out.
    EXPECT_GE(kept, 12) << "most cases are pictures";
}

// The budget check maps a file only when nobody else may write it: a file another program holds
// open for writing is read as before, with the same answers.
TEST(CheckSize, AFileOpenForWritingElsewhereAnswersTheSame) {
    testing::LoaderHost host("CheckSizeHost");
    testing_support::TempDir dir;
    Bytes tooLarge = Tiff(6, 4, 3, 8);
    // The directory's place in Tiff(6, 4, 3, 8), after 8 bytes of header and 72 of pixels; it has
    // to follow any change to those arguments.
    const std::size_t directory = 8 + 6 * 4 * 3;
    // Its width and height made 5000.
    for (const std::size_t at : {directory + 2 + 8, directory + 2 + 12 + 8}) {
        // An entry's value starts at its byte 8, so width is at 90 and height at 102. The low
        // bytes 0x88, 0x13 make 0x1388, which is 5000; the upper two are already 0. The strip
        // keeps its 72 bytes.
        tooLarge[at] = 0x88, tooLarge[at + 1] = 0x13;
    }
    const struct {
        const char* name;
        Bytes file;
        bool kept;
    } cases[] = {{"held.tif", Tiff(6, 4, 3, 8), true}, {"held too large.tif", tooLarge, false}};
    for (const auto& c : cases) {
        const std::string path = dir.File(c.name);
        testing_support::WriteFile(path, std::string(c.file.begin(), c.file.end()));
        EXPECT_EQ(LibraryFileLoadsWithASize(path), c.kept) << c.name;
        // Sharing both reading and writing lets the check still open the file, but an open that
        // denies others write access fails while this handle exists.
        HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Without the writer, the second check would only repeat the first.
        ASSERT_NE(writer, INVALID_HANDLE_VALUE) << c.name;
        EXPECT_EQ(LibraryFileLoadsWithASize(path), c.kept) << c.name << " while held";
        // The handle does not share deletion, so the file cannot be deleted until it is closed.
        CloseHandle(writer);
    }
}

}  // namespace
}  // namespace pictures
