// The rule that tells a picture too large: each format's own header holds for what its writers
// give, and fails when one field leaves its range, and for program-like bytes after a signature.

#include "pictures/SizeTell.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "pictures/HostilePictures.h"
#include "scan/win/SizePictures.h"

namespace pictures {
namespace {

using Bytes = std::string;
namespace sizes = testing_support::sizes;
namespace hostile = testing_support::hostile;

// The string's full length is given twice, for the view and for the size beside it, so a picture
// shortened with substr is tested as a find that really ends there. The reader is built on the
// string's own bytes, so the callers pass strings that live through the whole expression.
FindReader Over(const Bytes& b) {
    return FindReader(base::ByteView(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()), b.size());
}

// An uncompressed true-colour picture: type 2 at byte 2, width at 12, height at 14, 24 bits a
// pixel at 16. The header takes 18 bytes and the pixels w * h * 3, so Tga(20, 10) is 618 bytes
// long, and its first 300 bytes hold a full header but only 282 of the 600 pixel bytes.
Bytes Tga(std::uint16_t w, std::uint16_t h) {
    // The literal starts with a zero byte, so its length is passed; without the 12 the string
    // would be empty.
    return Bytes("\0\0\x02\0\0\0\0\0\0\0\0\0", 12) + sizes::Le(w, 2) + sizes::Le(h, 2) + "\x18" + Bytes(1, '\0') +
           Bytes(std::size_t{w} * h * 3, '\x40');
}

// The directory stands at byte 8 with its count of 3, its entries of 12 bytes start at 10, 22 and
// 34, and a zero offset ends the chain, 50 bytes in all. No strips or pixels follow, so the case
// that expects this to hold rests on the directory alone.
Bytes Tiff(std::uint32_t w, std::uint32_t h) {
    const auto entry = [](int tag, int type, std::uint32_t value) {
        return sizes::Le(tag, 2) + sizes::Le(type, 2) + sizes::Le(1, 4) + sizes::Le(value, 4);
    };
    return "II*" + Bytes(1, '\0') + sizes::Le(8, 4) + sizes::Le(3, 2) + entry(256, 4, w) + entry(257, 4, h) +
           entry(258, 3, 8) + sizes::Le(0, 4);
}

// One picture and the answers expected for it. A `pixels` of 0 means that the count is not
// compared, as for icons, metafiles and each case that must not hold.
struct Case {
    const char* what;
    PictureFormat format;
    Bytes bytes;
    bool holds;
    std::uint64_t pixels;
};

TEST(SizeTell, OwnHeadersHoldForWhatWritersGive) {
    Bytes png = hostile::Png(5000, 4000, 8, 6, 100);
    Bytes badCrc = png;
    // The signature (8 bytes), the chunk's length and type (4 each) and the 13 bytes of IHDR data
    // come to 29, so this changes the first byte of the check sum and leaves the fields it covers
    // as they were.
    badCrc[29] ^= 1;
    // PNG knows depths of 1, 2, 4, 8 and 16 bits, so 5 is outside its range while the other
    // arguments stay those of the good picture.
    Bytes badDepth = hostile::Png(5000, 4000, 5, 6, 100);
    Bytes gif = sizes::Gif(300, 200, 300, 200, false);
    Bytes gifNoBlock = gif;
    // The header and screen descriptor take 13 bytes and 256 colours of 3 bytes take 768, so byte
    // 781 is where the first block starts. A block starts with a comma, an exclamation mark or a
    // semicolon, never an 'x'.
    gifNoBlock[13 + 768] = 'x';
    Bytes wmf = sizes::Wmf(100, 80, 1440);
    Bytes wmfSum = wmf;
    // In the placeable header the check sum is the word at byte 20, after the key, handle, box,
    // units per inch and reserved field.
    wmfSum[20] ^= 1;
    Bytes tiffUnsorted = Tiff(64, 48);
    // These are the low bytes of the first two tags, 0x0100 and 0x0101. Their high bytes are
    // equal, so the swap makes the tags read 257, 256 and changes nothing else.
    std::swap(tiffUnsorted[10], tiffUnsorted[22]);
    // Most failing cases spoil one thing in a picture that holds elsewhere in the table. The PCX
    // of 65,536 pixels a side states 2^32 pixels, which 32-bit arithmetic would wrap to 0, hence
    // the `ull` in its expected count.
    const Case cases[] = {
        {"bitmap", PictureFormat::Bmp, sizes::BilevelBmp(64), true, 64 * 64},
        {"bitmap without room for its rows", PictureFormat::Bmp, sizes::BilevelBmp(64).substr(0, 200), false, 0},
        {"PNG", PictureFormat::Png, png, true, 5000 * 4000},
        {"PNG whose header's check sum is off", PictureFormat::Png, badCrc, false, 0},
        {"PNG of a depth no writer gives", PictureFormat::Png, badDepth, false, 0},
        {"GIF", PictureFormat::Gif, gif, true, 300 * 200},
        {"GIF without a block after its colours", PictureFormat::Gif, gifNoBlock, false, 0},
        {"GIF whose image lies outside its screen", PictureFormat::Gif, sizes::Gif(100, 100, 300, 200, false), false,
         0},
        {"JPEG", PictureFormat::Jpeg, hostile::Jpeg(640, 480, false, 1), true, 640 * 480},
        {"TIFF", PictureFormat::Tiff, Tiff(64, 48), true, 64 * 48},
        {"TIFF whose tags are out of order", PictureFormat::Tiff, tiffUnsorted, false, 0},
        {"TIFF cut in its header", PictureFormat::Tiff, Tiff(64, 48).substr(0, 6), false, 0},
        {"TGA", PictureFormat::Tga, Tga(20, 10), true, 200},
        {"TGA without its pixels", PictureFormat::Tga, Tga(20, 10).substr(0, 300), false, 0},
        {"PCX", PictureFormat::Pcx, sizes::Pcx8(300, 200, false), true, 300 * 200},
        {"PCX of 65,536 pixels a line", PictureFormat::Pcx, sizes::Pcx8(65536, 65536, false, 2), true,
         65536ull * 65536},
        {"PPM", PictureFormat::Ppm, "P6\n# a comment\n30 20\n255\n" + Bytes(1800, 'a'), true, 600},
        {"PPM without its largest sample", PictureFormat::Ppm, "P6 30 20\n" + Bytes(1800, 'a'), false, 0},
        {"icon", PictureFormat::Ico, sizes::IconFile(1, 48, 1), true, 0},
        {"icon whose image is larger than its entry", PictureFormat::Ico,
         hostile::IcoOf({hostile::DibHeader(8192, 16384, 32)}), false, 0},
        {"cursor", PictureFormat::Ico, sizes::IconFile(2, 32, 1), true, 0},
        {"metafile", PictureFormat::Wmf, wmf, true, 0},
        {"metafile whose check sum is off", PictureFormat::Wmf, wmfSum, false, 0},
        {"enhanced metafile", PictureFormat::Emf, sizes::Emf(2540, 2540), true, 0},
        {"ILBM", PictureFormat::Iff, sizes::Ilbm(64, 32, 4), true, 64 * 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OwnHeaderHolds(Over(c.bytes), c.format), c.holds);
        if (c.holds && c.pixels != 0) EXPECT_EQ(StatedPixels(Over(c.bytes), c.format), c.pixels);
        // For a picture that was cut, the size it states plays no part: the TGA of 200 pixels is
        // told just as the PCX of 2^32 is.
        EXPECT_EQ(TellAsTooLarge(Over(c.bytes), c.format, SizeLoss::Cut), c.holds);
    }
}

// Refused by the check, a find is told when the refusal is for its size or its header states
// more pixels than the budget; a find whose header does not hold never is.
TEST(SizeTell, RefusedFindsAreToldForTheirSize) {
    const Bytes small = hostile::Png(100, 100, 8, 6, 100);
    const Bytes large = hostile::Png(5000, 4000, 8, 6, 100);
    // The small picture states 10,000 pixels, so neither the reason given nor its header speaks of
    // size.
    EXPECT_FALSE(TellAsTooLarge(Over(small), PictureFormat::Png, SizeLoss::Refused, BudgetRefusal::DataCannotFill));
    // The reason alone is enough here, though the header states few pixels.
    EXPECT_TRUE(TellAsTooLarge(Over(small), PictureFormat::Png, SizeLoss::Refused, BudgetRefusal::TooManyPixels));
    // The header alone is enough here: it states 20,000,000 pixels, while the reason given is not
    // one of size.
    EXPECT_TRUE(TellAsTooLarge(Over(large), PictureFormat::Png, SizeLoss::Refused, BudgetRefusal::DataCannotFill));
    // These are PNG bytes asked about as a GIF. The header does not hold, and that outweighs both
    // the large size and the reason given.
    EXPECT_FALSE(TellAsTooLarge(Over(large), PictureFormat::Gif, SizeLoss::Refused, BudgetRefusal::TooManyPixels));
    // A photo of 20 megapixels is within the photo budget: refused, it is refused for another
    // reason than its size; one past that budget is told.
    const Bytes photo = hostile::Jpeg(5472, 3648, false, 1);
    // 16384 * 8193 is 134,234,112 pixels, one row more than 2^27; the photo above states
    // 19,961,856.
    const Bytes past = hostile::Jpeg(16384, 8193, false, 1);
    EXPECT_FALSE(TellAsTooLarge(Over(photo), PictureFormat::Jpeg, SizeLoss::Refused, BudgetRefusal::DataCannotFill));
    EXPECT_TRUE(TellAsTooLarge(Over(past), PictureFormat::Jpeg, SizeLoss::Refused, BudgetRefusal::DataCannotFill));
}

// Bytes that only start with a format's signature: a header holds for hardly any of them.
TEST(SizeTell, RandomBytesAfterASignatureRarelyHold) {
    const struct {
        PictureFormat format;
        Bytes signature;
    } formats[] = {
        {PictureFormat::Bmp, "BM"},
        {PictureFormat::Png, "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR"},
        {PictureFormat::Gif, "GIF89a"},
        {PictureFormat::Jpeg, "\xFF\xD8\xFF\xE0"},
        {PictureFormat::Tiff, Bytes("II*\0", 4)},
        {PictureFormat::Tga, Bytes("\0\0\x02\0\0\0\0\0\0\0\0\0", 12)},
        {PictureFormat::Pcx, Bytes("\x0A\x05\x01\x08\0\0\0\0", 8)},
        {PictureFormat::Ico, Bytes("\0\0\x01\0", 4)},
        {PictureFormat::Wmf, "\xD7\xCD\xC6\x9A"},
        {PictureFormat::Iff, "FORM"},
    };
    // The seed is fixed and the standard defines this generator's output, so each run tests the
    // same bytes. One generator serves all the formats in turn, so adding or moving a format
    // changes the bytes of those after it.
    std::mt19937 random(58);
    for (const auto& f : formats) {
        int holds = 0;
        for (int i = 0; i < 2000; ++i) {
            Bytes b = f.signature;
            while (b.size() < 1024) b += static_cast<char>(random());
            holds += OwnHeaderHolds(Over(b), f.format);
        }
        // Two of 2000 leaves room for a chance match, one in a thousand, instead of asking for
        // none. The format is printed as its number.
        EXPECT_LE(holds, 2) << static_cast<int>(f.format);
    }
}

}  // namespace
}  // namespace pictures
