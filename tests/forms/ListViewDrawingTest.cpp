// A list whose drawing is paused while rows are added: resuming paints what changed, not all.

#include <gtest/gtest.h>

#include <functional>

#include "forms/DoEvents.h"
#include "forms/Form.h"
#include "forms/ListView.h"

namespace {

constexpr const char* kRowsForm = R"(Form Rows
    ClientWidth = 6000
    ClientHeight = 3000
    Begin ListView ListView1
        View = 3
        Width = 6000
        Height = 3000
    End
End
)";

// Fill gives a list with nothing left to paint, and RowInvalid then asks Windows which rows wait
// for painting. The tests use the two to compare the list before and after a pause.
class ListViewDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetDescription("Rows.form", kRowsForm);
        form.Show();
        for (const char* text : {"File", "Type"}) lv().AddColumn(text, 2000);
    }
    // Two rows, painted.
    void Fill() {
        lv().Clear();
        for (const char* text : {"a.exe", "b.exe"}) lv().AddItem(text);
        // Paints at once, without waiting for the message loop, so that anything invalid later
        // comes from the test's own steps.
        UpdateWindow(lv().Hwnd());
    }
    forms::ListView& lv() { return form.Get<forms::ListView>("ListView1"); }
    // True when the middle of the 1-based row waits to be painted.
    bool RowInvalid(int row) {
        RECT r{};
        // LVM_GETITEMRECT reads this field as the choice of rectangle before it overwrites the
        // structure, so it must be set ahead of each call.
        r.left = LVIR_BOUNDS;
        if (!SendMessageA(lv().Hwnd(), LVM_GETITEMRECT, static_cast<WPARAM>(row - 1), reinterpret_cast<LPARAM>(&r))) {
            ADD_FAILURE() << "no rectangle for row " << row;
            return false;
        }
        // GetUpdateRgn fills a region that already exists, hence the empty one made first. Asking
        // neither paints nor validates, so a test can ask about several rows in turn.
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        GetUpdateRgn(lv().Hwnd(), region, FALSE);
        const bool invalid = PtInRegion(region, (r.left + r.right) / 2, (r.top + r.bottom) / 2) != FALSE;
        DeleteObject(region);
        return invalid;
    }
    forms::Form form{"Rows"};
};

TEST_F(ListViewDrawingTest, ResumingPaintsTheNewRowsAndWhatChangedMeanwhile) {
    struct Case {
        const char* name;
        std::function<void(forms::ListView&)> whilePaused;
        // Whether row 1, already painted before the pause, must be painted again after it.
        bool oldRowRepainted;
    };
    const Case cases[] = {
        {"rows added at the end", [](forms::ListView&) {}, false},
        {"a drawn row uncovered",
         [](forms::ListView& list) {
             RECT r{};
             r.left = LVIR_BOUNDS;
             SendMessageA(list.Hwnd(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
             InvalidateRect(list.Hwnd(), &r, TRUE);
             UpdateWindow(list.Hwnd());  // the paused list leaves it unpainted
         },
         true},
        {"a drawn row changed", [](forms::ListView& list) { list.SetSubItem(1, 1, "EXE"); }, true},
        {"the list resized", [](forms::ListView& list) { list.Move(0, 0, 5000, 2900); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one list, so each starts by dropping the rows of the one before. Rows 1
        // and 2 are then old and painted, and rows 3 and 4 are those added during the pause.
        Fill();
        ASSERT_FALSE(RowInvalid(1));
        lv().PauseDrawing();
        c.whilePaused(lv());
        lv().AddItem("c.exe");
        lv().AddItem("d.exe");
        EXPECT_TRUE(lv().DrawingPaused());
        lv().ResumeDrawing();
        EXPECT_FALSE(lv().DrawingPaused());
        EXPECT_TRUE(RowInvalid(3));
        EXPECT_TRUE(RowInvalid(4));
        // In the first case nothing touched row 1, so a resume that invalidated the whole list
        // would fail here.
        EXPECT_EQ(RowInvalid(1), c.oldRowRepainted);
        UpdateWindow(lv().Hwnd());
        EXPECT_FALSE(RowInvalid(1));
    }
}

TEST_F(ListViewDrawingTest, ResumingWithTheLastRowScrollsItIntoViewAndPaintsTheRows) {
    Fill();
    lv().PauseDrawing();
    // Together with the two from Fill this makes 32 rows, more than the list can show without
    // scrolling.
    for (int k = 0; k < 30; ++k) lv().AddItem("e.exe");
    lv().ResumeDrawing(lv().Count());
    const auto top = static_cast<int>(SendMessageA(lv().Hwnd(), LVM_GETTOPINDEX, 0, 0));
    EXPECT_GT(top, 0);
    // LVM_GETTOPINDEX counts from 0 and RowInvalid from 1, so top + 1 is the first row in view.
    EXPECT_TRUE(RowInvalid(top + 1));
    EXPECT_TRUE(RowInvalid(lv().Count()));
    UpdateWindow(lv().Hwnd());
    EXPECT_FALSE(RowInvalid(lv().Count()));
}

}  // namespace
