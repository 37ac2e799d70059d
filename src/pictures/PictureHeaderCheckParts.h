#pragma once
// The per-format header checks behind CheckPictureBudget, and the budget sums they share.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/ByteReader.h"
#include "pictures/PictureBudget.h"
#include "pictures/PictureHeaderCheck.h"

namespace pictures::check {

// Every decoded picture ends as 32-bit pixels.
constexpr std::uint64_t kOutputBytesPerPixel = 4;

// A width x height picture whose decoder holds `bytesPerPixel` a pixel (at least the output's).
inline BudgetRefusal Pixels(std::uint64_t width, std::uint64_t height,
                            std::uint64_t bytesPerPixel = kOutputBytesPerPixel) {
    if (width == 0 || height == 0) return BudgetRefusal::NoPixels;
    // Each side is checked first, so the product cannot wrap.
    if (width > budget::kMaxPixels || height > budget::kMaxPixels)
        return BudgetRefusal::TooManyPixels;
    const std::uint64_t pixels = width * height;
    if (pixels > budget::kMaxPixels) return BudgetRefusal::TooManyPixels;
    const std::uint64_t perPixel =
        bytesPerPixel > kOutputBytesPerPixel ? bytesPerPixel : kOutputBytesPerPixel;
    if (pixels * perPixel > budget::kMaxDecoderBytes) return BudgetRefusal::TooManyDecoderBytes;
    return BudgetRefusal::None;
}

inline bool StartsWith(base::ByteView bytes, std::string_view magic) {
    if (bytes.size() < magic.size()) return false;
    for (std::size_t i = 0; i < magic.size(); ++i) {
        if (bytes[i] != static_cast<std::uint8_t>(magic[i])) return false;
    }
    return true;
}

// `depth` counts the pictures this one lies inside.
BudgetRefusal CheckBmp(base::ByteView file);
bool BmpHeaderLooksWritten(base::ByteView head, std::uint64_t size);
bool GifHeaderLooksWritten(base::ByteView head);
bool PcxHeaderLooksWritten(base::ByteView head);
BudgetRefusal CheckIco(base::ByteView file, int depth);
BudgetRefusal CheckAni(base::ByteView file, int depth);
BudgetRefusal CheckGif(base::ByteView file);
BudgetRefusal CheckPng(base::ByteView file);
BudgetRefusal CheckJpeg(base::ByteView file);
BudgetRefusal CheckTiff(base::ByteView file);
BudgetRefusal CheckTga(base::ByteView file);
// The part of CheckTga that the 18-byte header alone decides.
BudgetRefusal CheckTgaHeader(base::ByteView file);
BudgetRefusal CheckPcx(base::ByteView file);
BudgetRefusal CheckIff(base::ByteView file);
BudgetRefusal CheckPpm(base::ByteView file);
BudgetRefusal CheckWmf(base::ByteView file, int depth);
BudgetRefusal CheckEmf(base::ByteView file);

// A DIB inside a metafile record: within the budget, and its uncompressed rows no more than
// `bitsBytes`, or, when that is not given, than what follows the header and colour table.
BudgetRefusal CheckPackedDib(base::ByteView dib, std::optional<std::uint64_t> bitsBytes);

BudgetRefusal CheckNested(base::ByteView file, PictureFormat format, int depth);

}  // namespace pictures::check
