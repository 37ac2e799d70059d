#pragma once
// The frame painters of the button's styles; each paints over the whole surface.

#include <initializer_list>

#include "controls/button/ButtonLook.h"
#include "controls/button/Canvas.h"

namespace controls::button {

// Styles 0 to 4: 3-D edge, flat, hot-tracking, double border, light face.
void PaintClassicStyle(const Canvas& c, const FrameLook& look, int style);
// Style 5 with fixed colours, and with colours derived from BackColor and HighlightColor.
void PaintXPStyle(const Canvas& c, const FrameLook& look);
void PaintXPStyleCustom(const Canvas& c, const FrameLook& look);
// Style 7: bevelled gradient.
void PaintBevelGradientStyle(const Canvas& c, const FrameLook& look);
// Style 8: soft gradient.
void PaintSoftGradientStyle(const Canvas& c, const FrameLook& look);
// Style 9: glass bands.
void PaintGlassStyle(const Canvas& c, const FrameLook& look);
// Style 10: pixel skin with round corners.
void PaintSkinStyle(const Canvas& c, const FrameLook& look);

}  // namespace controls::button
