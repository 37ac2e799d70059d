// Fill geometry, tints and the bar's text, without windows.

#include <gtest/gtest.h>

#include <climits>

#include "controls/progressbar/BarGeometry.h"
#include "controls/progressbar/BarPaint.h"

namespace controls::progressbar {
namespace {

// Fields of BarValues that a row does not name keep their defaults. The rows count on a range of 0
// to 100 and a horizontal bar.
struct FillCase {
    const char* what;
    BarValues values;
    RECT client;
    long expectedEdge;  // right edge (horizontal) or top edge (vertical)
};

class BarFill : public ::testing::TestWithParam<FillCase> {};

// A horizontal bar grows from the left, so its right edge moves; a vertical one grows from the
// bottom, so its top edge moves. The fraction must stay within 0 to 1 even for values outside the
// range or an empty range.
TEST_P(BarFill, EndsOnWholeTenPixelSteps) {
    const FillCase& c = GetParam();
    const BarParts p = ComputeBarParts(c.values, c.client);
    const long edge = IsVertical(c.values) ? p.bar.top : p.bar.right;
    EXPECT_EQ(edge, c.expectedEdge) << c.what;
    EXPECT_GE(p.fraction, 0.0);
    EXPECT_LE(p.fraction, 1.0);
}

// 479 is not a multiple of ten and its half is not whole, so rounding and cutting to a step both
// show in the results: a full bar ends at 470, not 479.
constexpr RECT kWide{0, 0, 479, 20};

// In the row wider than 32 bits, INT_MAX - INT_MIN is 4294967295, which overflows an int; 0 lies
// in its middle, giving 50 of 100 pixels. Vertical edges count down from the height: one step at
// 500 gives 490.
INSTANTIATE_TEST_SUITE_P(
    Table, BarFill,
    ::testing::Values(
        FillCase{"half: R(239.5) = 240", {.value = 50}, kWide, 240},
        FillCase{"R(47.9) = 48 cut to 40", {.value = 10}, kWide, 40},
        FillCase{"R(4.79) = 5 cut to 0", {.value = 1}, kWide, 0},
        FillCase{"above Max is full, cut to a step", {.value = 150}, kWide, 470},
        FillCase{"below Min is empty", {.min = 10, .value = -5}, kWide, 0},
        FillCase{"Max = Min is empty", {.min = 7, .max = 7, .value = 7}, kWide, 0},
        FillCase{"Max below Min is empty", {.min = 100, .max = 0, .value = 50}, kWide, 0},
        FillCase{"range wider than 32 bits",
                 {.min = INT_MIN, .max = INT_MAX, .value = 0},
                 RECT{0, 0, 100, 20},
                 50},
        FillCase{"steps count from the left edge", {.value = 50}, RECT{5, 0, 105, 20}, 55},
        FillCase{"vertical empty, H 400: 8 px left, nothing",
                 {.orientation = 1},
                 RECT{0, 0, 20, 400},
                 400},
        FillCase{"vertical empty, H 500: one step", {.orientation = 1}, RECT{0, 0, 20, 500}, 490},
        FillCase{
            "vertical full, H 25: 20 px", {.value = 100, .orientation = 1}, RECT{0, 0, 20, 25}, 5},
        FillCase{
            "vertical half, H 100", {.value = 50, .orientation = 1}, RECT{0, 0, 20, 100}, 50}));

// Tint 0 keeps the colour and 255 gives white. For a channel of 100 at tint 150, 105 * 100 / 255
// is 41, so the result is 191.
TEST(BarTint, MovesEachChannelTowardsWhite) {
    EXPECT_EQ(TintColor(RGB(10, 20, 30), 0), RGB(10, 20, 30));
    EXPECT_EQ(TintColor(RGB(10, 20, 30), 255), RGB(255, 255, 255));
    // 150 + 105 * c / 255, integer division.
    EXPECT_EQ(TintColor(RGB(0, 255, 100), 150), RGB(150, 255, 191));
}

// The share is held to the range before it is shown: 30 of 24 reads 100 %, and an empty range
// reads 0 % whatever the value. Searching replaces the number altogether.
TEST(BarText, ShowsTheFilledShareOrSearching) {
    EXPECT_EQ(BarText({.value = 50}), "50 %");
    EXPECT_EQ(BarText({.max = 200, .value = 50}), "25 %");
    EXPECT_EQ(BarText({.max = 24, .value = 30}), "100 %");
    EXPECT_EQ(BarText({.min = 5, .max = 5, .value = 9}), "0 %");
    EXPECT_EQ(BarText({.value = 50, .scrolling = kSearching}), "Searching..");
}

}  // namespace
}  // namespace controls::progressbar
