/*
 * Works out where a picture lies in a box, how long a GIF timer waits and how sizes and positions
 * read as text, all without shared state. The placements differ for a picture that is too large:
 * FitStill treats each axis alone, FitCorner gives up centring on both axes once one overflows,
 * and PlaceGifFrame keeps the proportions with a single scale.
 */
#include "browser/rules/ViewerRules.h"

#include <algorithm>

#include "base/NumberFormat.h"
#include "base/Rounding.h"

namespace browser {

// For 400 x 100 in a box of 200 x 200 this gives left 0, width 200, top 50, height 100.
PixelRect FitStill(int w, int h, int bw, int bh) {
    PixelRect r;
    if (w <= bw) {
        r.left = (bw - w) / 2;
        r.width = w;
    } else {
        r.width = bw;
    }
    if (h <= bh) {
        r.top = (bh - h) / 2;
        r.height = h;
    } else {
        r.height = bh;
    }
    return r;
}

PixelRect FitCorner(int w, int h, int bw, int bh) {
    if (w > bw || h > bh) {
        return {0, 0, std::min(w, bw), std::min(h, bh)};
    }
    return {(bw - w) / 2, (bh - h) / 2, w, h};
}

GifPlacement PlaceGifFrame(int sw, int sh, int bw, int bh) {
    if (sw <= 0 || sh <= 0) {
        return {};
    }
    if (sw > bw || sh > bh) {
        const float byWidth = static_cast<float>(bw) / static_cast<float>(sw);
        const float byHeight = static_cast<float>(bh) / static_cast<float>(sh);
        // A box with a negative side would give a negative scale, so 0 is the floor. 400 x 100 in
        // 200 x 200 takes min(0.5, 2) = 0.5.
        return {0, 0, std::max(0.0f, std::min(byWidth, byHeight))};
    }
    const auto half = [](int room) {
        // Halves go to the even pixel: 5 spare pixels give 2, and 7 give 4, where integer division
        // would give 3.
        return static_cast<int>(base::RoundHalfEven(static_cast<double>(room) / 2.0));
    };
    return {half(bw - sw), half(bh - sh), 1.0f};
}

int GifFrameInterval(int firstDelay, int secondDelay) {
    if (firstDelay <= 0) {
        return 1;
    }
    return (secondDelay > 0 ? secondDelay : firstDelay) * 10;
}

std::string FileSizeText(std::uint64_t length) {
    if (length <= 1023) {
        return base::FormatNumber(static_cast<double>(length), "#,##0") + " bytes.";
    }
    // 1,536 bytes are 1.5 and show as 2; 2,560 bytes are 2.5 and also show as 2.
    const double kbytes = base::RoundHalfEven(static_cast<double>(length) / 1024.0);
    return base::FormatNumber(kbytes, "#,##") + " Kbytes.";
}

std::string ViewerSizePanel(int w, int h, std::uint64_t length, int frames) {
    std::string text =
        std::to_string(w) + "x" + std::to_string(h) + "  (" + FileSizeText(length) + ")";
    if (frames >= 0) {
        text += "  (" + std::to_string(frames) + " frames)";
    }
    return text;
}

std::string ViewerPositionPanel(long viewIndex, long viewCount) {
    return std::to_string(viewIndex + 1) + "/" + std::to_string(viewCount);
}

}  // namespace browser
