#pragma once
// The pictures the tabs are built from: normal and hover edges and middles, and the close
// pictures, drawn in code.

#include "forms/Picture.h"

namespace controls::tabstrip {

constexpr COLORREF kSkinGrey = RGB(140, 142, 148);
constexpr COLORREF kCloseHoverColor = RGB(233, 123, 69);
constexpr COLORREF kCloseNormalColor = RGB(196, 206, 222);

struct TabSkin {
    forms::Picture leftEdge;        // 2 x 22
    forms::Picture middle;          // 1 x 20, stretched
    forms::Picture rightEdge;       // 2 x 22
    forms::Picture hoverLeftEdge;   // 2 x 20
    forms::Picture hoverMiddle;     // 1 x 20
    forms::Picture hoverRightEdge;  // 2 x 20
    forms::Picture hoverClose;      // 14 x 14
    forms::Picture normalClose;     // 14 x 14
};

// Made once and shared: pictures are shared objects.
const TabSkin& Skin();

}  // namespace controls::tabstrip
