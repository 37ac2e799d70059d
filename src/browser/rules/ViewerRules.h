#pragma once
// The viewer's pure rules: where a picture, a cursor frame or a GIF frame is drawn in the box,
// how fast a GIF animates, and the size texts of the status bars.

#include <cstdint>
#include <string>

namespace browser {

// A destination rectangle in pixels of the box.
struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// Still pictures: centred at 1:1 on an axis that fits, stretched over the whole box on an axis
// that does not.
PixelRect FitStill(int w, int h, int bw, int bh);
// Cursor frames and the save-as preview: a picture larger than the box on either axis goes to
// the corner at min(w, bw) x min(h, bh); a picture that fits is centred at 1:1.
PixelRect FitCorner(int w, int h, int bw, int bh);

struct GifPlacement {
    int left = 0;
    int top = 0;
    float scale = 1.0f;
    bool operator==(const GifPlacement&) const = default;
};
// A GIF's logical screen sw x sh in a box bw x bh: centred at 1:1 when it fits, otherwise at the
// corner, scaled by the smaller of the two ratios so that neither axis overflows the box.
GifPlacement PlaceGifFrame(int sw, int sh, int bw, int bh);

// The GIF timer's interval in milliseconds from the delays (hundredths of a second) of the first
// two frames: the second frame's delay when the first has one, 1 ms when the first has none. A
// second frame without a delay keeps the first frame's pace, so the file still animates.
int GifFrameInterval(int firstDelay, int secondDelay);

// A file length as the status bars show it: "1,023 bytes." below 1024 bytes, else the whole
// Kbytes rounded half to even, "2 Kbytes.", "1,024 Kbytes.".
std::string FileSizeText(std::uint64_t length);

// Panel 2 of the viewer: "640x480  (2 Kbytes.)", with "  (12 frames)" when `frames` >= 0.
std::string ViewerSizePanel(int w, int h, std::uint64_t length, int frames = -1);

// Panel 3 of the viewer: the 1-based position and the count, "3/12".
std::string ViewerPositionPanel(long viewIndex, long viewCount);

}  // namespace browser
