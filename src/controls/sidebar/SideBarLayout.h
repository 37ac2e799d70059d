#pragma once
// Pure geometry of the side bar: header and items boxes, item rows and text columns, the
// expand/collapse button and chevrons, the scroll maximum, detail-text wrapping and the
// animation's fade steps. No window, no device context.

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace controls::sidebar {

constexpr int kBoxLeft = 10;
constexpr int kFirstHeaderTop = 9;  // the layout starts at 15, the header box 6 px above
constexpr int kHeaderOverhang = 6;  // rows of the header box above its coloured band
constexpr int kItemRowHeight = 24;
constexpr int kItemsTopMargin = 8;
constexpr int kItemsBottomMargin = 6;
constexpr int kGroupGap = 11;
constexpr int kThemedGroupGap = 9;
constexpr int kScrollUnit = 10;  // content pixels per scroll-bar unit
constexpr int kMinWidthPixels = 201;
constexpr int kMaxWidthTwips = 3252;  // width held while the alignment rule forced left
constexpr int kNormalBand = 160;      // shaded end of a normal header
constexpr int kTextIndentWithIcon = 36;
constexpr int kDetailPictureSize = 100;

int HeaderHeightPixels(std::int32_t headerHeight);
// Box width from C, the left edge of the scroll bar (or the component's width).
inline int BoxWidth(int c) { return c - 19; }
inline int ItemsBoxHeight(int itemCount) { return kItemRowHeight * itemCount + kItemsBottomMargin; }
inline int ItemRowTop(int item) { return kItemsTopMargin + kItemRowHeight * item; }
// Top of the clickable part of a header box.
int ClickableTop(std::int32_t headerHeight);
int GroupGap(bool themeDrawn);
// Scroll maximum for content h in a component ScaleHeight high.
int CalcScrollMax(int contentHeight, int scaleHeight, bool themeDrawn);
// The scroll value after a wheel turn of `delta` (120 a notch, positive away from the user):
// three item rows a notch, kept in 0..max.
int WheelScrollValue(int value, int delta, int max);

// Item caption columns in a box `width` wide: left part from x to M, right part to width - 10.
int CaptionSplit(int width);
RECT LeftColumn(int x, int top, int width, int bottom);
RECT RightColumn(int top, int width, int bottom);

// Header title rectangle (box coordinates); t is the text height.
RECT TitleRect(bool hasIcon, bool fixed, int c, int boxHeight, int textHeight);
POINT BigIconPosition(std::int32_t headerHeight);
// Header button: themed rectangle, circle centre, custom picture corner, chevron origin.
RECT ThemedButtonRect(int c, std::int32_t headerHeight);
POINT CircleCentre(int c, std::int32_t headerHeight);
POINT ButtonPictureCorner(int c, std::int32_t headerHeight);
POINT ChevronOrigin(int c, std::int32_t headerHeight);

struct Segment {
    int a, b, c, d;  // from (x + a, y + b) to (x + c, y + d)
};
// The eight one-pixel segments of the two chevrons: down for a collapsed group, else up.
const std::array<Segment, 8>& ChevronSegments(bool collapsed);

// Rows of the 19 x 19 disc that masks custom button pictures.
const std::array<int, 19>& ButtonMaskRows();

// Word wrap of a detail caption at `width` pixels; `measure` gives a text's width.
std::string WrapText(std::string_view text, int width,
                     const std::function<int(std::string_view)>& measure);

// Fade steps of the animation.
std::int16_t CollapseFadeStep(int headerBoxHeight, std::int16_t animationStep,
                              std::int32_t animation);
std::int16_t ExpandFadeStep(int fullItemsHeight, std::int16_t animationStep,
                            std::int32_t animation);

}  // namespace controls::sidebar
