// PCX header test, run-length coding, the five decoded layouts and the writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "TempDir.h"
#include "pictures/PcxReader.h"
#include "pictures/PcxRle.h"
#include "pictures/PcxWriter.h"

namespace pictures {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads a sample file as bytes. The build must define KG_FIXTURE_DIR as the folder that holds the
// pcx samples.
Bytes Fixture(const std::string& name) {
    const std::string s = testing_support::ReadFile(std::string(KG_FIXTURE_DIR) + "/pcx/" + name);
    return Bytes(s.begin(), s.end());
}

// Builds PCX files field by field.
struct PcxBuilder {
    PcxHeader h;
    Bytes data;
    // The starting values pass the header test: manufacturer 10, version 5, data stored without
    // run-length coding. Tests then change just the fields they are about.
    PcxBuilder() {
        h.manufacturer = 10;
        h.version = 5;
        h.encoding = 0;
    }
    // The setters return the builder itself so that calls can be chained. On a temporary, the
    // chain must end in Build() or be copied into a variable within the same statement, because
    // the reference dies with the temporary.
    PcxBuilder& Layout(int bpp, int planes, int bytesPerLine) {
        h.bitsPerPixel = static_cast<std::uint8_t>(bpp);
        h.nPlanes = static_cast<std::uint8_t>(planes);
        h.bytesPerLine = static_cast<std::int16_t>(bytesPerLine);
        return *this;
    }
    // The header stores the last column and row, not the size, so each is one less: a height of 0
    // becomes yMax = -1.
    PcxBuilder& Size(int w, int hgt) {
        h.xMin = 0;
        h.yMin = 0;
        h.xMax = static_cast<std::int16_t>(w - 1);
        h.yMax = static_cast<std::int16_t>(hgt - 1);
        return *this;
    }
    // Takes the bytes as they are: rle sets the header's encoding and codes nothing, so the caller
    // must pass data already coded. Each call sets the encoding anew.
    PcxBuilder& Data(Bytes d, bool rle = false) {
        data = std::move(d);
        h.encoding = rle ? 1 : 0;
        return *this;
    }
    // Joins the header and the data without checking that they agree, which lets tests build files
    // with too little data or impossible sizes.
    Bytes Build() const {
        const auto head = SerializePcxHeader(h);
        Bytes out(head.size() + data.size());
        std::copy(head.begin(), head.end(), out.begin());
        std::copy(data.begin(), data.end(), out.begin() + static_cast<std::ptrdiff_t>(head.size()));
        return out;
    }
};

TEST(PcxRle, DecodesControlBytes) {
    struct Case {
        const char* name;
        Bytes stream;
        Bytes expected;
    };
    // A byte of 0xC0 or more starts a run: its low six bits are the count and the next byte is the
    // value. 0xFF therefore means 63 times, and 0xC3 at the very end, with no value after it,
    // gives three zeros.
    const Case cases[] = {
        {"literals", {0x01, 0xBF}, {0x01, 0xBF}},
        {"C0 consumes its value and outputs nothing", {0xC0, 0x55, 0x02}, {0x02}},
        {"FF 07 is 63 sevens", {0xFF, 0x07}, Bytes(63, 0x07)},
        {"a run byte last takes zero", {0x09, 0xC3}, {0x09, 0, 0, 0}},
        {"runs cross what would be line ends", {0xC3, 0x04, 0xC2, 0x05}, {4, 4, 4, 5, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodePcxRle(c.stream, 1000), c.expected) << c.name;
    }
    // The limit applies to the output and can cut a run in two: 5 of the 63 sevens come out.
    EXPECT_EQ(DecodePcxRle(Bytes{0xFF, 0x07}, 5), Bytes(5, 0x07)) << "stops at the limit";
}

// Seeded streams of literal stretches and runs (a run's byte last at times), coded or stored as
// they are, read a piece at a time in pieces of 1 to 70 bytes and measured with caps around their
// length: they give what the whole stream decodes to.
TEST(PcxRle, ReaderGivesWhatTheWholeStreamDecodesTo) {
    // A fixed seed, so the case number in a failure message leads to the same stream on the next
    // run.
    std::mt19937 random(20261217);
    for (int i = 0; i < 2000; ++i) {
        Bytes stream;
        for (int k = static_cast<int>(random() % 30); k > 0; --k) {
            if (random() % 2 == 0) {
                // Staying below the run flag keeps these bytes literals when the stream is read as
                // coded.
                for (int n = static_cast<int>(random() % 40); n > 0; --n) stream.push_back(random() % kPcxRunFlag);
            } else {
                // The count may be 0, a run that takes its value byte and gives nothing.
                stream.push_back(static_cast<std::uint8_t>(kPcxRunFlag + random() % 64));
                stream.push_back(static_cast<std::uint8_t>(random()));
            }
        }
        if (random() % 4 == 0) stream.push_back(static_cast<std::uint8_t>(kPcxRunFlag + random() % 64));
        const bool compressed = random() % 4 != 0;
        const std::size_t limit = random() % 3 == 0 ? random() % 300 : SIZE_MAX;
        const Bytes whole = compressed ? DecodePcxRle(stream, limit)
                                       : Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(
                                                                                    std::min(limit, stream.size())));
        PcxRleReader reader(stream, compressed, limit);
        Bytes read;
        Bytes piece(1 + random() % 70);
        // A piece that is not filled marks the end. When the length is an exact multiple of the
        // piece, one more call returns 0, and as a piece has at least one byte, that ends the loop
        // too.
        for (std::size_t n = piece.size(); n == piece.size();) {
            n = reader.Next(piece);
            read.insert(read.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n));
            // The reader must zero the part of the piece it does not fill; otherwise bytes from
            // the previous piece would remain there.
            ASSERT_TRUE(std::all_of(piece.begin() + static_cast<std::ptrdiff_t>(n), piece.end(),
                                    [](std::uint8_t b) { return b == 0; }))
                << "case " << i;
        }
        ASSERT_EQ(read, whole) << "case " << i;
        // Asked after everything has been read, the length is still that of the whole stream and
        // not of what remains.
        ASSERT_EQ(reader.TotalLength(), whole.size()) << "case " << i;
        // For an empty stream, size() - 1 wraps to the largest value, which serves as one more cap
        // above the length.
        for (std::size_t most : {std::size_t{0}, std::size_t{1}, whole.size() - 1, whole.size(), whole.size() + 1}) {
            ASSERT_EQ(reader.TotalLength(most), std::min(whole.size(), most)) << "case " << i << ", at most " << most;
        }
    }
}

TEST(PcxRle, EncodesRunsAsTheWriterDoes) {
    struct Case {
        const char* name;
        Bytes input;
        Bytes expected;
    };
    Bytes hundredFives(100, 5);
    // A run holds at most 63, so 100 fives become 63 and 37: 0xFF, then 0xC0 + 37 = 0xE5. A single
    // 0xC5 must be written as a run of one, since on its own it would be read as the start of a
    // run; smaller single bytes stand as they are.
    const Case cases[] = {
        {"100 fives", hundredFives, {0xFF, 0x05, 0xE5, 0x05}},
        {"lone C5", {0xC5}, {0xC1, 0xC5}},
        {"two C5", {0xC5, 0xC5}, {0xC2, 0xC5}},
        {"two 10", {0x10, 0x10}, {0xC2, 0x10}},
        {"mixed", {0x01, 0x02, 0x02, 0xC0}, {0x01, 0xC2, 0x02, 0xC1, 0xC0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodePcxRle(c.input), c.expected) << c.name;
        EXPECT_EQ(DecodePcxRle(EncodePcxRle(c.input), 1000), c.input) << c.name;
    }
}

TEST(PcxRle, PutRunCodesAsManyPuts) {
    // Each case: bytes put one by one first, then a run; both coders must write the same.
    struct Case {
        Bytes before;
        std::uint8_t value;
        std::size_t count;
    };
    // The counts lie around multiples of 63, where a run has to be closed and a new one begun. One
    // five and 62 more fill a run exactly, 62 and 2 go one over, and 130 nines leave 4 open after
    // two full runs, which 59 more bring to 63.
    const Case cases[] = {
        {{}, 5, 0},          {{}, 5, 1},        {{}, 0xC7, 1},        {{}, 5, 63},
        {{}, 5, 64},         {{}, 5, 126},      {{}, 5, 127},         {{}, 0xC7, 1000},
        {{5}, 5, 62},        {{5}, 5, 63},      {Bytes(63, 5), 5, 1}, {Bytes(62, 5), 5, 2},
        {{5, 5}, 6, 1},      {{0xC7}, 0xC7, 1}, {{1, 2}, 2, 200},     {Bytes(130, 9), 9, 59},
    };
    for (const Case& c : cases) {
        Bytes one, run;
        {
            PcxRleEncoder a(&one), b(&run);
            // The bytes before the run go through Put in both coders, so PutRun has to carry on
            // from whatever run is still open.
            for (std::uint8_t v : c.before) a.Put(v), b.Put(v);
            for (std::size_t i = 0; i < c.count; ++i) a.Put(c.value);
            b.PutRun(c.value, c.count);
            a.Put(0x11);  // the open run must end alike too
            b.Put(0x11);
        }
        EXPECT_EQ(run, one) << c.before.size() << " before, " << c.count << " of " << int{c.value};
    }
}

TEST(PcxHeader, IsPcxTestsManufacturerEncodingAndVersion) {
    struct Case {
        int manufacturer, version, encoding, bpp;
        bool expected;
    };
    // Versions 0, 3 and 5 pass and 4 does not; the encoding must be 0 or 1. The depth plays no
    // part: 2 bits a pixel pass here, although decoding refuses that layout later.
    const Case cases[] = {
        {10, 4, 1, 8, false}, {10, 5, 2, 8, false}, {10, 0, 0, 2, true},
        {10, 3, 1, 8, true},  {11, 5, 1, 8, false}, {10, 5, 1, 8, true},
    };
    for (const Case& c : cases) {
        PcxHeader h;
        h.manufacturer = static_cast<std::uint8_t>(c.manufacturer);
        h.version = static_cast<std::uint8_t>(c.version);
        h.encoding = static_cast<std::uint8_t>(c.encoding);
        h.bitsPerPixel = static_cast<std::uint8_t>(c.bpp);
        EXPECT_EQ(h.IsPcx(), c.expected) << c.manufacturer << "/" << c.version << "/" << c.encoding;
    }
}

TEST(PcxDecode, OneBitSetBitsAreWhite) {
    // Each line takes two bytes, of which ten bits are pixels, highest bit first. Pixel 9 is the
    // second bit of the second byte, and the six bits after it are padding.
    const auto file =
        PcxBuilder{}.Layout(1, 1, 2).Size(10, 2).Data({0x80, 0x40, 0x00, 0xFF}).Build();
    const PcxDecoded d = DecodePcx(file);
    ASSERT_EQ(d.error, PcxError::None);
    EXPECT_EQ(d.picture.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(d.picture.At(1, 0), 0u);
    EXPECT_EQ(d.picture.At(9, 0), 0xFFFFFFu) << "bit 6 of the second byte";
    EXPECT_EQ(d.picture.At(0, 1), 0u);
    EXPECT_EQ(d.picture.At(9, 1), 0xFFFFFFu);
}

TEST(PcxDecode, FourPlanesOfWidth13) {
    // Plane p has its first byte's bit 7 set for p = 0 and 2: pixel 0 is colour 5.
    Bytes line = {0x80, 0x01, 0x00, 0x00, 0x80, 0x00, 0x00, 0x01};
    // The line holds four planes of two bytes one after another, and plane p adds 2 to the power p
    // to the colour: planes 0 and 2 give 1 + 4 = 5, planes 0 and 3 give 1 + 8 = 9.
    auto b = PcxBuilder{}.Layout(1, 4, 2).Size(13, 1).Data(line);
    // Colour i gets red i * 16 and nothing else, so the first hex digit of a decoded pixel is its
    // colour number.
    for (int i = 0; i < 16; ++i) b.h.colormap[3 * i] = static_cast<std::uint8_t>(i * 16);
    const PcxDecoded d = DecodePcx(b.Build());
    ASSERT_EQ(d.error, PcxError::None);
    ASSERT_EQ(d.picture.width, 13);
    EXPECT_EQ(d.picture.At(0, 0), 0x500000u);
    EXPECT_EQ(d.picture.At(1, 0), 0u);
    EXPECT_EQ(d.picture.At(12, 0), 0u);
    // Pixel 15 is bit 0 of the second bytes (planes 0 and 3), shown once the width allows.
    b.Size(16, 1);
    EXPECT_EQ(DecodePcx(b.Build()).picture.At(15, 0), 0x900000u);
}

TEST(PcxDecode, FourBitsPackedLeftPixelHigh) {
    // The bytes 0x12, 0x30 hold the pixels 1, 2 and 3; the last half byte is padding. Each colour
    // sets a different channel, so a mix-up of channels or half bytes would show.
    auto b = PcxBuilder{}.Layout(4, 1, 2).Size(3, 1).Data({0x12, 0x30});
    b.h.colormap[3 * 1] = 0x11;
    b.h.colormap[3 * 2 + 1] = 0x22;
    b.h.colormap[3 * 3 + 2] = 0x33;
    const PcxDecoded d = DecodePcx(b.Build());
    ASSERT_EQ(d.error, PcxError::None);
    EXPECT_EQ(d.picture.At(0, 0), 0x110000u);
    EXPECT_EQ(d.picture.At(1, 0), 0x002200u);
    EXPECT_EQ(d.picture.At(2, 0), 0x000033u);
}

TEST(PcxDecode, EightBitPaletteOrGreys) {
    Bytes data = {200, 1, 0, 0};
    Bytes withPalette = data;
    // The palette is looked for at the end of the file: a marker byte followed by 256 colours of
    // three bytes, 769 in all.
    withPalette.push_back(kPcxPaletteMarker);
    Bytes pal(768, 0);
    pal[3 * 200] = 9;
    withPalette.insert(withPalette.end(), pal.begin(), pal.end());
    const PcxDecoded colour =
        DecodePcx(PcxBuilder{}.Layout(8, 1, 2).Size(2, 2).Data(withPalette).Build());
    ASSERT_EQ(colour.error, PcxError::None);
    EXPECT_EQ(colour.picture.At(0, 0), 0x090000u);

    Bytes noMarker = withPalette;
    // Overwrites the marker and keeps the file's length, so there is still room for a palette but
    // none is recognised, and the pixel values serve as greys.
    noMarker[4] = 0;
    const PcxDecoded grey =
        DecodePcx(PcxBuilder{}.Layout(8, 1, 2).Size(2, 2).Data(noMarker).Build());
    ASSERT_EQ(grey.error, PcxError::None);
    EXPECT_EQ(grey.picture.At(0, 0), 0xC8C8C8u) << "index 200 is grey 200";
    EXPECT_EQ(grey.picture.At(1, 0), 0x010101u);
}

TEST(PcxDecode, ThirdPartyFiles) {
    const PcxDecoded rgb = DecodePcx(Fixture("im-rgb24-7x5.pcx"));
    ASSERT_EQ(rgb.error, PcxError::None);
    EXPECT_EQ(rgb.picture.width, 7);
    EXPECT_EQ(rgb.picture.height, 5);
    EXPECT_EQ(rgb.picture.At(3, 0), 0xFF0000u) << "gradient starts red";
    EXPECT_EQ(rgb.picture.At(3, 4), 0x0000FFu) << "and ends blue";

    const PcxDecoded pal = DecodePcx(Fixture("im-pal8-13x2.pcx"));
    ASSERT_EQ(pal.error, PcxError::None);
    const std::uint32_t cycle[] = {0xFF0000, 0x0000FF, 0x00FF00, 0xFFFFFF};
    for (int x = 0; x < 13; ++x) EXPECT_EQ(pal.picture.At(x, 0), cycle[x % 4]) << x;
    // The four colours run on across the line end: this is the 14th pixel, and 13 % 4 = 1 makes it
    // blue.
    EXPECT_EQ(pal.picture.At(0, 1), cycle[13 % 4]);
}

TEST(PcxDecode, RefusesWhatCannotBeDecoded) {
    struct Case {
        const char* name;
        Bytes file;
        PcxError expected;
    };
    auto wide = PcxBuilder{}.Layout(8, 3, 2).Data({1, 2, 3});
    // The width is 29999 + 30000 + 1. Both edges fit their fields, and only the result is out of
    // range.
    wide.h.xMin = -30000;
    wide.h.xMax = 29999;  // 60,000 pixels: beyond 16 bits
    // Each file is meant to break one rule and meet those tested before it. The short line has 800
    // data bytes, enough for a palette, so its two bytes for five pixels are what is refused. The
    // 900 bytes of the truncated file also leave room for a palette but do not reach the last of
    // three 1000-byte lines.
    const Case cases[] = {
        {"60000 wide", wide.Build(), PcxError::BadDimensions},
        {"32767 square", PcxBuilder{}.Layout(8, 3, 10000).Size(32767, 32767).Build(),
         PcxError::TooLarge},
        {"zero height", PcxBuilder{}.Layout(8, 1, 2).Size(2, 0).Build(), PcxError::BadDimensions},
        {"two bits", PcxBuilder{}.Layout(2, 1, 2).Size(2, 2).Build(), PcxError::UnsupportedLayout},
        {"line shorter than width",
         PcxBuilder{}.Layout(8, 1, 2).Size(5, 1).Data(Bytes(800, 1)).Build(),
         PcxError::LineTooShort},
        {"8 bit without room for palette",
         PcxBuilder{}.Layout(8, 1, 2).Size(2, 1).Data({1, 2}).Build(), PcxError::NoPalette},
        {"8 bit ends before last line",
         PcxBuilder{}.Layout(8, 1, 1000).Size(1000, 3).Data(Bytes(900, 7)).Build(),
         PcxError::Truncated},
        {"1 bit empty", PcxBuilder{}.Layout(1, 1, 2).Size(8, 2).Build(), PcxError::Truncated},
    };
    for (const Case& c : cases) {
        const PcxDecoded d = DecodePcx(c.file);
        EXPECT_EQ(d.error, c.expected) << c.name;
        // On an error no partly decoded picture is handed out.
        EXPECT_TRUE(d.picture.Empty()) << c.name;
    }
}

TEST(PcxDecode, TwentyFourBitKeepsWhatIsThereAndLeavesTheRestBlack) {
    // One full line of 2 pixels, then a second line cut inside its blue plane.
    const Bytes data = {0x10, 0x11, 0x20, 0x21, 0x30, 0x31, 0x40, 0x41, 0x50, 0x51, 0x60};
    // A line takes 3 * 2 = 6 bytes, so 11 bytes leave the second line without its last blue. Pixel
    // (1, 1) has its red 0x41 and green 0x51 but comes out black as a whole: a pixel counts only
    // with all three samples.
    const PcxDecoded d = DecodePcx(PcxBuilder{}.Layout(8, 3, 2).Size(2, 3).Data(data).Build());
    ASSERT_EQ(d.error, PcxError::None);
    EXPECT_EQ(d.picture.At(1, 0), 0x112131u);
    EXPECT_EQ(d.picture.At(0, 1), 0x405060u);
    EXPECT_EQ(d.picture.At(1, 1), 0u);
    EXPECT_EQ(d.picture.At(0, 2), 0u);
}

// A last line whose data ends in its first pixels: the rest reads byte 0, colour 0 of the palette
// (black in the 1-bit layout).
TEST(PcxDecode, PixelsPastTheDataTakeColourZero) {
    // Gives colours 0 and 1 the reds 0x44 and 0x55. The builder is taken by value, so the change
    // stays in the copy.
    const auto withColourZero = [](PcxBuilder b) {
        b.h.colormap[0] = 0x44;
        b.h.colormap[3] = 0x55;
        return b.Build();
    };
    // Pixels of colour 1, then the marker and a palette of colours 010203 and 070809.
    Bytes eightBit(131, 1);
    eightBit.push_back(kPcxPaletteMarker);
    const Bytes colours = {1, 2, 3, 7, 8, 9};
    eightBit.insert(eightBit.end(), colours.begin(), colours.end());
    // Fills the palette up to its 768 bytes; the marker is found by its distance from the end, so
    // the length has to be exact.
    eightBit.resize(eightBit.size() + 768 - colours.size(), 0);
    const struct {
        const char* name;
        Bytes file;
        std::uint32_t fromData;  // pixel 3
        std::uint32_t past;      // pixel 1,500
    } cases[] = {
        {"1 bit", PcxBuilder{}.Layout(1, 1, 250).Size(2000, 1).Data({0xFF}).Build(), 0xFFFFFF, 0},
        {"4 bits packed", withColourZero(PcxBuilder{}.Layout(4, 1, 1000).Size(2000, 1).Data({0x11, 0x11})), 0x550000,
         0x440000},
        {"4 planes", withColourZero(PcxBuilder{}.Layout(1, 4, 250).Size(2000, 1).Data({0xFF})), 0x550000, 0x440000},
        {"8 bits", PcxBuilder{}.Layout(8, 1, 2000).Size(2000, 1).Data(eightBit).Build(), 0x070809, 0x010203},
    };
    for (const auto& c : cases) {
        const PcxDecoded d = DecodePcx(c.file);
        ASSERT_EQ(d.error, PcxError::None) << c.name;
        EXPECT_EQ(d.picture.At(3, 0), c.fromData) << c.name;
        EXPECT_EQ(d.picture.At(1500, 0), c.past) << c.name;
    }
}

TEST(PcxDecode, HostileInputNeverReadsOutside) {
    for (const char* name : {"im-rgb24-7x5.pcx", "im-pal8-13x2.pcx", "writer-golden-3x2.pcx"}) {
        const Bytes sample = Fixture(name);
        for (std::size_t n = 0; n <= sample.size(); ++n) {
            // Each prefix is a vector of its own, so a read past its end would leave the buffer
            // instead of quietly finding the rest of the sample.
            const Bytes prefix(sample.begin(), sample.begin() + n);
            (void)DecodePcx(prefix);
            (void)PcxReencodedLength(prefix);
        }
        Bytes maxed = sample;
        // These are the positions of xMin, yMin and bytesPerLine in the PCX header. 0x7FFF puts
        // the left and top edges beyond the right and bottom ones of such small pictures, so no
        // valid size is left.
        for (std::size_t at : {4u, 6u, 66u}) {
            maxed[at] = 0xFF;
            maxed[at + 1] = 0x7F;
        }
        EXPECT_NE(DecodePcx(maxed).error, PcxError::None) << name;
    }
}

TEST(PcxWriter, HeaderOfA3By1Picture) {
    const PcxPicture p{3, 1, {0x010203, 0x040506, 0x070809}};
    const auto file = EncodePcxFile(p, false);
    ASSERT_TRUE(file);
    const PcxHeader h = ParsePcxHeader(*file);
    // The writer numbers columns and rows from 1, so xMax equals the width; readers must subtract
    // the minimum to get it.
    EXPECT_EQ(h.xMin, 1);
    EXPECT_EQ(h.yMin, 1);
    EXPECT_EQ(h.xMax, 3);
    EXPECT_EQ(h.yMax, 1);
    // Plane lines are padded to an even length, so three pixels take four bytes and each plane
    // below ends in a 0.
    EXPECT_EQ(h.bytesPerLine, 4);
    EXPECT_EQ(h.nPlanes, 3);
    EXPECT_EQ(h.encoding, 0);
    const Bytes planes(file->begin() + 128, file->end());
    EXPECT_EQ(planes, (Bytes{1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0}));
}

TEST(PcxWriter, MatchesTheGoldenFile) {
    const PcxPicture p{3, 2, {0xFF0000, 0xFF0000, 0x0000FF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}};
    // Compares the whole file byte for byte, so any change to the header fields or to the coding
    // needs a new sample.
    EXPECT_EQ(EncodePcxFile(p, true), Fixture("writer-golden-3x2.pcx"));
}

TEST(PcxWriter, WhiteTenByTenIs138Bytes) {
    const PcxPicture white{10, 10, std::vector<std::uint32_t>(100, 0xFFFFFF)};
    const auto file = EncodePcxFile(white, true);
    ASSERT_TRUE(file);
    // Runs go on across planes and lines: the 3 * 10 * 10 = 300 bytes of 0xFF become four runs of
    // 63 and one of 48, coded 0xC0 + 48 = 0xF0.
    EXPECT_EQ(Bytes(file->begin() + 128, file->end()),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF}));
    EXPECT_EQ(EncodePcxFile(white, false)->size(), 128u + 3 * 10 * 10);
}

TEST(PcxWriter, RefusesSizesTheHeaderCannotHold) {
    EXPECT_FALSE(EncodePcxFile(PcxPicture{0, 0, {}}, true));
    EXPECT_FALSE(EncodePcxFile(PcxPicture{32768, 1, std::vector<std::uint32_t>(32768)}, true));
    // BytesPerLine would be 32768.
    EXPECT_FALSE(EncodePcxFile(PcxPicture{32767, 1, std::vector<std::uint32_t>(32767)}, true));
    // An even width needs no padding byte, so bytesPerLine is 32766 and still fits the signed
    // 16-bit field.
    EXPECT_TRUE(EncodePcxFile(PcxPicture{32766, 1, std::vector<std::uint32_t>(32766)}, true));
}

TEST(PcxWriter, WrittenPictureReadsBackThroughTheTwentyFourBitLayout) {
    // 11,000 pixels make three plane lines longer than 32,767 bytes together.
    for (int width : {5, 11000}) {
        PcxPicture p{width, 3, {}};
        for (int i = 0; i < width * 3; ++i) {
            // The factor makes the three channels grow at different rates, so swapped planes or
            // shifted pixels would not compare equal.
            p.pixels.push_back((static_cast<std::uint32_t>(i) * 0x010305u) & 0xFFFFFF);
        }
        for (bool compress : {true, false}) {
            const PcxDecoded back = DecodePcx(*EncodePcxFile(p, compress));
            ASSERT_EQ(back.error, PcxError::None) << width;
            EXPECT_EQ(back.picture.width, width);
            EXPECT_EQ(back.picture.pixels, p.pixels);
        }
    }
}

TEST(PcxReencode, LengthOfTheDecodedPictureWrittenAgain) {
    const Bytes golden = Fixture("writer-golden-3x2.pcx");
    EXPECT_EQ(PcxReencodedLength(golden), golden.size());
    Bytes withTail = golden;
    withTail.insert(withTail.end(), 500, 0x33);
    EXPECT_EQ(PcxReencodedLength(withTail), golden.size()) << "bytes after the picture drop out";
    // A header whose pixels cannot be decoded is measured as a blank picture of its size.
    const auto twoBit = PcxBuilder{}.Layout(2, 1, 2).Size(10, 10).Build();
    // The blank picture is white: 10 x 10 takes 128 + 10 bytes, as in the writer's test above.
    EXPECT_EQ(PcxReencodedLength(twoBit), 138u);
    // No length is given where the header is incomplete or a side is 0.
    EXPECT_FALSE(PcxReencodedLength(Bytes{1, 2, 3}));
    EXPECT_FALSE(PcxReencodedLength(PcxBuilder{}.Layout(8, 3, 2).Size(0, 5).Build()));
}

// The length as measured by feeding every plane byte of every line to the coder.
std::optional<std::size_t> LengthByteByByte(const Bytes& file) {
    const PcxHeader header = ParsePcxHeader(file);
    // A side the header cannot give becomes 0 and is refused below together with real zeros.
    const int width = header.Width().value_or(0);
    const int height = header.Height().value_or(0);
    if (!header.IsPcx() || width <= 0 || height <= 0 || width > kPcxMaxSide || height > kPcxMaxSide ||
        std::uint64_t{static_cast<std::uint32_t>(width)} * height > kPcxMaxPixels) {
        return std::nullopt;
    }
    // Without an output buffer the coder just counts what it would write.
    PcxRleEncoder counter(nullptr);
    const auto put = [&counter](std::span<const std::uint32_t> line) {
        // Lines go in as the writer lays them out: the red plane, then green, then blue, each with
        // a 0 added when the width is odd.
        for (int shift = 16; shift >= 0; shift -= 8) {
            for (std::size_t x = 0; x < line.size() + line.size() % 2; ++x) {
                counter.Put(x < line.size() ? static_cast<std::uint8_t>(line[x] >> shift) : 0);
            }
        }
    };
    // This relies on ReadPcxLines refusing a file before it hands over a line; lines already put
    // would stay in the count beside the blank ones.
    if (ReadPcxLines(file, header, [&put](int, std::span<const std::uint32_t> line) { put(line); }) !=
        PcxError::None) {
        const std::vector<std::uint32_t> blank(static_cast<std::size_t>(width), 0xFFFFFF);
        for (int y = 0; y < height; ++y) put(blank);
    }
    // The last run is still open and is not in Written() until it is flushed.
    counter.Flush();
    return 128 + counter.Written();
}

// Expects the measured length, and at every limit the length capped there.
void ExpectLengthOf(const Bytes& file, const std::string& name) {
    const auto expected = LengthByteByByte(file);
    ASSERT_EQ(PcxReencodedLength(file), expected) << name;
    // Both agree that there is no length, and the limits below need a value to work from.
    if (!expected) return;
    // The limits cover nothing, the 128 header bytes alone, the first byte after them, and one
    // below, at and above the full length.
    for (std::uint64_t limit : {std::uint64_t{0}, std::uint64_t{128}, std::uint64_t{129},
                                std::uint64_t{*expected - 1}, std::uint64_t{*expected}, std::uint64_t{*expected + 1}}) {
        EXPECT_EQ(PcxReencodedLength(file, limit), std::min<std::uint64_t>(*expected, limit))
            << name << ", limit " << limit;
    }
}

TEST(PcxReencode, LinesAlikeAreCountedAsIfWrittenOneByOne) {
    Bytes palette(769, 0);
    palette[0] = kPcxPaletteMarker;
    // One full line of 3 planes by 5 bytes; the other eight lines of that picture have no data and
    // are black.
    Bytes grey(3 * 5, 0x80);
    // Each case repeats lines in a different way, so that counting equal lines together is held
    // against counting byte by byte. The 2-bit layout cannot be decoded and stands for the blank
    // white picture; an odd width adds a 0 after each plane line, which breaks the runs of white,
    // while with an even width they go on from line to line.
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"blank, odd width", PcxBuilder{}.Layout(2, 1, 2).Size(9, 7).Build()},
        {"blank, even width", PcxBuilder{}.Layout(2, 1, 2).Size(10, 7).Build()},
        {"blank, runs across lines", PcxBuilder{}.Layout(2, 1, 2).Size(50, 9).Build()},
        {"24-bit without data: black", PcxBuilder{}.Layout(8, 3, 3).Size(3, 40).Build()},
        {"24-bit, odd width, without data", PcxBuilder{}.Layout(8, 3, 4).Size(3, 40).Build()},
        {"24-bit, data ends in the third line", PcxBuilder{}.Layout(8, 3, 5).Size(5, 30).Data(Bytes(35, 7)).Build()},
        {"24-bit grey lines, then black", PcxBuilder{}.Layout(8, 3, 5).Size(5, 9).Data(grey).Build()},
        {"24-bit, run data cut", PcxBuilder{}.Layout(8, 3, 64).Size(64, 20).Data({0xFF, 0x30, 0xC5, 0x31, 0x01}, true).Build()},
        {"4 planes without data: palette colour 0",
         [] {
             PcxBuilder b;
             b.Layout(1, 4, 2).Size(13, 25);
             b.h.colormap[0] = 0x12;
             return b.Build();
         }()},
        {"8-bit, palette at the end", [&] {
             // Four lines of 17 pixels, then the marker and a palette of zeros, so the picture is
             // black although its pixels are 0x20.
             Bytes data(17 * 4, 0x20);
             data.insert(data.end(), palette.begin(), palette.end());
             return PcxBuilder{}.Layout(8, 1, 17).Size(17, 4).Data(data).Build();
         }()},
        {"golden", Fixture("writer-golden-3x2.pcx")},
        {"rgb24 7x5", Fixture("im-rgb24-7x5.pcx")},
        {"pal8 13x2", Fixture("im-pal8-13x2.pcx")},
    };
    for (const auto& c : cases) ExpectLengthOf(c.file, c.name);
}

TEST(PcxReencode, RandomHeadersAndDataMeasureAsByteByByte) {
    std::mt19937 random(20261214);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // Bits and planes of the five layouts that can be decoded, and last one that cannot, which
    // leads to the blank picture.
    const int layouts[][2] = {{1, 1}, {1, 4}, {4, 1}, {8, 1}, {8, 3}, {2, 1}};
    for (int i = 0; i < 3000; ++i) {
        const auto& layout = layouts[pick(0, 5)];
        const int width = pick(1, 70);
        // The bytes a line needs, rounded up: 13 pixels take 13 bytes at 8 bits, 7 at 4 bits and 2
        // at 1 bit.
        const int perLine = layout[0] == 8 ? width : layout[0] == 4 ? (width + 1) / 2 : (width + 7) / 8;
        Bytes data;
        const int pieces = pick(0, 40);
        for (int k = 0; k < pieces; ++k) {
            // Runs of a few values, so that lines often come out alike.
            const auto value = static_cast<std::uint8_t>(pick(0, 3) == 0 ? pick(0, 255) : pick(0, 1) * 0xFF);
            // A run start put before about half of the values; its count may be 0.
            if (pick(0, 1) == 0) data.push_back(static_cast<std::uint8_t>(0xC0 + pick(0, 63)));
            data.push_back(value);
        }
        // 769 bytes of 0x0C put that value where the palette marker is looked for and make each
        // colour 0x0C0C0C. The other half of these files take their last data bytes as they come.
        if (layout[0] == 8 && layout[1] == 1 && pick(0, 1) == 0) data.insert(data.end(), 769, 0x0C);
        PcxBuilder b;
        // The line length is varied from one byte too few, which is refused and measured as blank,
        // to two spare bytes that the pixels must skip. It is kept at 1 or more.
        b.Layout(layout[0], layout[1], std::max(1, perLine + pick(-1, 2))).Size(width, pick(1, 12));
        // About three files in four are marked as coded; the others have the same kind of bytes
        // read as they stand.
        b.Data(data, pick(0, 3) != 0);
        b.h.colormap[pick(0, 47)] = static_cast<std::uint8_t>(pick(0, 255));
        ExpectLengthOf(b.Build(), "case " + std::to_string(i));
        // A failed check inside the helper returns from the helper alone, so the loop has to stop
        // itself at the first bad case.
        if (HasFailure()) break;
    }
}

TEST(PcxReencode, ALargeHeaderWithoutDataIsMeasuredInOneStep) {
    // 4096 x 4096 black: 3 x 4096 x 4096 zero bytes in runs of 63.
    const Bytes black = PcxBuilder{}.Layout(8, 3, 4096).Size(4096, 4096).Build();
    // The zeros form a single stretch across all planes and lines. Adding 62 before dividing by 63
    // counts the last, partly filled run, and each run takes two bytes.
    EXPECT_EQ(PcxReencodedLength(black), 128u + 2 * ((3u * 4096 * 4096 + 62) / 63));
    EXPECT_EQ(PcxReencodedLength(black, 5000), 5000u);
    // 640 x 480 blank: each plane line codes as 10 full runs, one of 9 and the padding byte.
    const Bytes blank = PcxBuilder{}.Layout(2, 1, 80).Size(639, 480).Build();
    // 639 = 10 * 63 + 9, so eleven runs of two bytes and the padding 0 as a literal make 23 bytes
    // per plane line. That 0 ends the white run, so nothing joins across lines.
    EXPECT_EQ(PcxReencodedLength(blank), 128u + 480u * 3 * (2 * 11 + 1));
}

}  // namespace
}  // namespace pictures
