#pragma once
// A cGIF whose frame bitmaps are DIB sections, and drawing of a frame into a device context.

#if defined(UNICODE) || defined(_UNICODE)
#error "This program uses the ANSI (...A) Win32 functions only."
#endif

#include <windows.h>

#include <memory>

#include "pictures/Gif.h"
#include "pictures/win/Dib.h"

namespace pictures {

class cGIFWin : public cGIF {
public:
    cGIFWin();

    std::shared_ptr<cDIB> FrameDibXor(int nFrame) const;
    std::shared_ptr<cDIB> FrameDibAnd(int nFrame) const;

    // Draws frame nFrame at (Left, Top) plus its own offset, both scaled; transparent pixels
    // leave the destination as it was when the frame uses its transparent colour. With
    // ScreenCrop the frame is cut to the logical screen, and the result says whether every
    // drawing step worked; without it, failing steps are skipped and the result is true.
    // An nFrame outside the frames list is an index error.
    bool FrameDraw(HDC hDC, int nFrame, int Left, int Top, float ScaleFactor = 1.0f,
                   bool ScreenCrop = false);
};

}  // namespace pictures
