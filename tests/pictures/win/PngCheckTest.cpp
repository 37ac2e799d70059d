// The scan's PNG answer, found through GDI+'s own decoder, against GDI+'s full load.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PngBytes.h"
#include "base/RuntimeError.h"
#include "pictures/win/PictureLoader.h"
#include "pictures/win/PngDecodeSize.h"
#include "pictures/win/PngGdiplus.h"

namespace pictures {
namespace {

using Bytes = std::vector<std::uint8_t>;

using testing_support::png::Chunk;
using testing_support::png::PutU32;
using testing_support::png::Stored;

struct Png {
    std::uint32_t width = 5, height = 3;
    std::uint8_t colorType = 2, depth = 8;
    bool palette = false;
    Bytes transparency;   // a tRNS chunk when not empty
    long rowsCut = 0;     // image bytes left out at the end
    int channelsOverride = 0;
};

Bytes Make(const Png& p) {
    const int channels = p.channelsOverride ? p.channelsOverride
                         : p.colorType == 2 ? 3 : p.colorType == 4 ? 2 : p.colorType == 6 ? 4 : 1;
    const std::size_t rowBytes = (std::size_t{p.width} * channels * p.depth + 7) / 8;
    Bytes raw;
    for (std::uint32_t y = 0; y < p.height; ++y) {
        raw.push_back(0);
        for (std::size_t x = 0; x < rowBytes; ++x) raw.push_back(static_cast<std::uint8_t>(x * 37 + y) & (p.colorType == 3 && p.depth == 8 ? 1 : 0xFF));
    }
    raw.resize(raw.size() - std::min<std::size_t>(raw.size(), p.rowsCut));
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutU32(header, p.width);
    PutU32(header, p.height);
    header.insert(header.end(), {p.depth, p.colorType, 0, 0, 0});
    Chunk(png, "IHDR", header);
    if (p.palette) Chunk(png, "PLTE", Bytes(3 * 4, 0x40));
    if (!p.transparency.empty()) Chunk(png, "tRNS", p.transparency);
    Chunk(png, "IDAT", Stored(raw));
    Chunk(png, "IEND", {});
    return png;
}

// GDI+'s own answer: the size of the picture it loads, 0 x 0 when it raises.
SIZE GdiplusSize(const Bytes& png) {
    long w = -1, h = -1;
    try {
        LoadPictureGdipBytes(png, w, h);
        return SIZE{w, h};
    } catch (const base::RuntimeError&) {
        return SIZE{};
    }
}

// Every colour type and depth PNG allows (the ones GDI+ converts included), keyed
// transparency, a missing palette, short image data, bad depths and no pixels: the check
// answers as GDI+ does.
TEST(PngCheckTest, AnswersAsGdiplusForEveryKindOfPng) {
    struct Case {
        const char* name;
        Png png;
    };
    const Bytes grey16Key{0, 1}, rgbKey{0, 1, 0, 2, 0, 3};
    const Case cases[] = {
        {"grey 1", {5, 3, 0, 1}},        {"grey 2", {5, 3, 0, 2}},          {"grey 4", {5, 3, 0, 4}},
        {"grey 8", {5, 3, 0, 8}},        {"grey 16", {5, 3, 0, 16}},        {"grey 8 keyed", {5, 3, 0, 8, false, {0, 7}}},
        {"grey 16 keyed", {5, 3, 0, 16, false, grey16Key}},
        {"rgb 8", {5, 3, 2, 8}},         {"rgb 16", {5, 3, 2, 16}},         {"rgb 8 keyed", {5, 3, 2, 8, false, rgbKey}},
        {"palette 1", {5, 3, 3, 1, true}}, {"palette 2", {5, 3, 3, 2, true}}, {"palette 4", {5, 3, 3, 4, true}},
        {"palette 8", {5, 3, 3, 8, true}}, {"palette 8 keyed", {5, 3, 3, 8, true, {0, 128}}},
        {"palette 2 keyed", {5, 3, 3, 2, true, {9}}},
        {"grey alpha 8", {5, 3, 4, 8}},  {"grey alpha 16", {5, 3, 4, 16}},
        {"rgba 8", {5, 3, 6, 8}},        {"rgba 16", {5, 3, 6, 16}},
        {"palette without PLTE", {5, 3, 3, 8, false}},
        {"rgb of depth 4", {5, 3, 2, 4, false, {}, 0, 3}},
        {"image data short", {40, 30, 2, 8, false, {}, 200}},
        {"no width", {0, 3, 2, 8}},
        {"unknown colour type", {5, 3, 5, 8, false, {}, 0, 3}},
    };
    int kept = 0;
    for (const Case& c : cases) {
        const Bytes png = Make(c.png);
        const SIZE platform = GdiplusSize(png);
        const SIZE decoded = DecodedPngSize(png).value_or(SIZE{-1, -1});
        EXPECT_EQ(decoded.cx, platform.cx) << c.name;
        EXPECT_EQ(decoded.cy, platform.cy) << c.name;
        EXPECT_EQ(BytesLoadWithASize(png, "find.PNG"), platform.cx > 0 && platform.cy > 0) << c.name;
        kept += platform.cx > 0;
    }
    EXPECT_GE(kept, 20) << "most cases are pictures";
}

// Bytes that are no PNG are left to GDI+ itself.
TEST(PngCheckTest, BytesWithoutTheSignatureAreLeftToGdiplus) {
    EXPECT_FALSE(DecodedPngSize(Bytes{'B', 'M', 0, 0}).has_value());
    EXPECT_FALSE(DecodedPngSize(Bytes{}).has_value());
}

}  // namespace
}  // namespace pictures
