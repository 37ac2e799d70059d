// What a find's file holds around the copied bytes, per format and raw-image mode, written out
// byte by byte from the icon, cursor and bitmap file headers' little-endian fields.

#include "scan/FindLayout.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace scan {
namespace {

using Octets = std::vector<std::uint8_t>;

const Octets kCrLf = {0x0D, 0x0A};

RawImage Raw(bool synthIcon, bool rawDib) {
    RawImage raw;
    raw.synthIcon = synthIcon;
    raw.rawDib = rawDib;
    raw.dir = {.reserved = 0, .type = 2, .count = 1};
    raw.entry = {.width = 32, .height = 48, .colorCount = 16, .reserved = 0, .planes = 5, .bitCount = 7,
                 .bytesInRes = 0x12345678, .imageOffset = 22};
    raw.bitmap = {.type = 0x4D42, .size = 0x00010036, .reserved1 = 0, .reserved2 = 0, .offBits = 54};
    return raw;
}

// ICONDIR (reserved, type, count), then ICONDIRENTRY (width, height, colours, reserved, hot spot
// x / planes, hot spot y / bit count, bytes in resource, image offset), then biSize's low byte.
const Octets kCursorHead = {0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 32, 48, 16, 0x00, 0x05, 0x00, 0x07, 0x00,
                           0x78, 0x56, 0x34, 0x12, 0x16, 0x00, 0x00, 0x00, 0x28};
// One 32x32 icon image of the entry's size at offset 22, then biSize's low byte.
const Octets kIconHead = {0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x20, 0x20, 0x00, 0x00, 0x00, 0x00,
                         0x00, 0x00, 0x78, 0x56, 0x34, 0x12, 0x16, 0x00, 0x00, 0x00, 0x28};
// BITMAPFILEHEADER: "BM", file size, two reserved words, offset of the bits.
const Octets kBitmapHead = {'B', 'M', 0x36, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00};

TEST(FindLayout, HeadAndTailPerFormatAndMode) {
    struct Case {
        Format format;
        bool synthIcon;
        bool rawDib;
        Octets head;
        Octets tail;
    };
    const Case cases[] = {
        {Format::GIF, false, false, {}, kCrLf},
        {Format::JPG, false, true, {}, kCrLf},
        {Format::BMP, false, false, {}, kCrLf},
        {Format::BMP, false, true, kBitmapHead, kCrLf},
        {Format::PCX, false, false, {}, {}},
        {Format::PCX, false, true, {}, {}},
        {Format::AVI, false, false, {}, {0, 0, 0}},
        {Format::ICO, true, false, kIconHead, kCrLf},
        {Format::CUR, true, false, kCursorHead, kCrLf},
        {Format::BMP, true, true, kCursorHead, kCrLf},  // the raw icon and cursor detectors' mode comes first
        {Format::PCX, true, false, kCursorHead, kCrLf},
        {Format::ICO, false, false, {}, kCrLf},
    };
    for (const Case& c : cases) {
        const RawImage raw = Raw(c.synthIcon, c.rawDib);
        const FindLayout layout = LayoutFor(c.format, raw);
        SCOPED_TRACE(::testing::Message() << Info(c.format).code << " synth " << c.synthIcon << " dib " << c.rawDib);
        EXPECT_EQ(layout.head, c.head);
        EXPECT_EQ(Octets(layout.tail.begin(), layout.tail.end()), c.tail);
        EXPECT_EQ(WrittenSize(layout, 1000), c.head.size() + 1000 + c.tail.size());
        EXPECT_EQ(NeedsIconHeaderTest(c.format, raw), c.synthIcon && c.format == Format::ICO);
    }
}

TEST(FindLayout, IconHeaderTestReadsBytes33To36OfTheIcon) {
    // The icon is its 23-byte head, then the copied bytes: its bytes 33 to 36 are copied bytes 9 to 12.
    EXPECT_EQ(kIconHeaderTestAt, 32 - kIconHead.size());
    EXPECT_TRUE(IconHeaderTestHolds(Octets{0x00, 0x00, 0x01, 0x00}));
    EXPECT_TRUE(IconHeaderTestHolds(Octets{0x00, 0x00, 0x01, 0x00, 0xFF}));
    EXPECT_FALSE(IconHeaderTestHolds(Octets{0x00, 0x00, 0x02, 0x00}));
    EXPECT_FALSE(IconHeaderTestHolds(Octets{0x01, 0x00, 0x01, 0x00}));
    EXPECT_FALSE(IconHeaderTestHolds(Octets{0x00, 0x00, 0x01}));
}

}  // namespace
}  // namespace scan
