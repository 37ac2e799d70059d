// Gradients and centring on the forms layer's own windows.

#include <gtest/gtest.h>

#include <cstdlib>

#include "forms/Form.h"
#include "forms/PictureBox.h"
#include "forms/Screen.h"
#include "services/CenterForm.h"
#include "services/Gradient.h"

namespace {

// Paints onto a real control and reads pixels back, taking the expected colours from
// GradientColors so that both directions are checked against the same calculation.
TEST(FormServices, GradientOnAPictureBoxSurface) {
    forms::Form form{"GradientHost"};
    form.Load();
    auto& box = static_cast<forms::PictureBox&>(
        form.AddControl(std::make_unique<forms::PictureBox>(), "Picture1"));
    box.SetPixelBounds({0, 0, 40, 30});
    forms::Surface& surface = box.Surface();
    // Pixel units must be set before the scale size is read: h is both the number of steps given
    // to GradientColors and, less one, the last row given to Point.
    surface.SetScaleMode(forms::ScaleMode::Pixels);
    surface.SetAutoRedraw(true);

    const COLORREF from = RGB(255, 0, 0);
    const COLORREF to = RGB(0, 0, 255);
    services::PaintGradient(surface, from, to, 1);
    // The box's border takes some of its 40 x 30 pixels: the gradient spans what is left.
    const int w = static_cast<int>(surface.ScaleWidth());
    const int h = static_cast<int>(surface.ScaleHeight());
    // Stops the test before colors[15] or row 15 is used on a surface too small to have them.
    ASSERT_GT(w, 20);
    ASSERT_GT(h, 20);
    const auto colors = services::GradientColors(from, to, h);
    EXPECT_EQ(surface.Point(5, 0), static_cast<long>(colors[0]));
    EXPECT_EQ(surface.Point(w - 1, 15), static_cast<long>(colors[15]));
    EXPECT_EQ(surface.Point(0, h - 1), static_cast<long>(colors[h - 1]));

    // The colours are swapped as well as the direction, so pixels left over from the first
    // gradient don't match.
    services::PaintGradient(surface, to, from, 0);  // vertical lines, left to right
    const auto across = services::GradientColors(to, from, w);
    EXPECT_EQ(surface.Point(0, 10), static_cast<long>(across[0]));
    EXPECT_EQ(surface.Point(w - 1, h - 1), static_cast<long>(across[w - 1]));
}

TEST(FormServices, CenterAForm) {
    forms::Form form{"CenterHost"};
    form.Load();
    form.Move(0, 0, 3000, 2000);
    ASSERT_TRUE(services::CenterForm(form));
    // The form's size is read back, not assumed to be 3000 by 2000, and each edge may be up to 15
    // units from the exact middle.
    EXPECT_LE(std::abs(form.Left() - (forms::Screen::Width() - form.Width()) / 2), 15);
    EXPECT_LE(std::abs(form.Top() - (forms::Screen::Height() - form.Height()) / 2), 15);
}

}  // namespace
