#pragma once
// The list view (comctl32 6): report, list and icon views, columns, check boxes, keyed items with
// tags and sub-items, sorting. Items and columns are 1-based, as the windows use them; 0 = none.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/Control.h"
#include "forms/ImageList.h"

namespace forms {

enum class ListViewMode { Icon = 0, SmallIcon = 1, List = 2, Report = 3 };

class ListView : public Control {
public:
    ListView();
    ~ListView() override;

    void SetView(ListViewMode mode);
    void SetCheckboxes(bool on);
    void SetFullRowSelect(bool on);
    void SetGridLines(bool on);
    void SetIcons(const ImageList* list);
    void SetSmallIcons(const ImageList* list);

    // Columns: width in twips; alignment 0 left, 1 right, 2 centre. Returns the column number.
    int AddColumn(std::string_view text, int widthTwips, int alignment = 0);
    int ColumnCount() const;
    void ClearColumns();
    // The header text of a 1-based column; "" (and nothing set) for a column that does not exist.
    std::string ColumnText(int column) const;
    void SetColumnText(int column, std::string_view text);

    // Adds an item at 1-based `at` (0 = the end); returns its index. Throws base::RuntimeError
    // 35602 when the key is already used.
    int AddItem(std::string_view text, std::string_view key = {}, int icon = 0, int smallIcon = 0,
                int at = 0);
    int Count() const;
    void Remove(int index);
    void Clear();
    // The index of the item with this key (keys ignore case), 0 when none.
    int IndexOf(std::string_view key) const;
    std::string Text(int index) const;
    void SetText(int index, std::string_view text);
    // Column 2 and up of an item (sub-item 1 is column 2).
    std::string SubItem(int index, int subItem) const;
    void SetSubItem(int index, int subItem, std::string_view text);
    std::string Key(int index) const;
    std::string Tag(int index) const;
    void SetTag(int index, std::string_view tag);
    bool Checked(int index) const;
    void SetChecked(int index, bool on);
    bool Selected(int index) const;
    void SetSelected(int index, bool on);
    // The focused (or first selected) item, 0 when none.
    int SelectedItem() const;
    // Selects the item alone and gives it the focus mark.
    void SelectAlone(int index);
    // Moves the focus mark to the item, keeping the selection.
    void SetFocusedItem(int index);
    // The item at a screen point, 0 when none.
    int ItemAt(POINT screen) const;
    // The middle of an item's picture (or text) on the screen; the list's corner when none.
    POINT ItemScreenPoint(int index) const;
    void EnsureVisible(int index);
    // Drawing off while rows are added at the end. Resuming (and scrolling the 1-based row into
    // view, 0 for none) paints only the rows added meanwhile, or the rows when the list scrolled,
    // and any part of the list painted over meanwhile; anything else done to the list while it
    // was paused paints it whole, as turning its drawing on does by itself.
    void PauseDrawing();
    void ResumeDrawing(int visibleRow = 0);
    bool DrawingPaused() const { return paused_; }

    // Sorts by the text of a column (1 = the items' own text), without regard to case.
    void Sort(int column, bool descending = false);

    // Column widths in twips; 0 for a column that does not exist.
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int widthTwips);
    // Removes one 1-based column; the columns after it move one place left.
    void RemoveColumn(int column);
    // The header's own image list (sort arrows, borrowed; kept over later small icons and view
    // changes) and a column's header image: a 1-based image of that list drawn right of the
    // text, 0 for none.
    void SetColumnHeaderIcons(const ImageList* list);
    void SetColumnIcon(int column, int icon);
    int ColumnIcon(int column) const;

    std::function<void(int)> onItemClick;  // a click on an item, before onClick
    std::function<void()> onClick;         // any click on the list
    std::function<void(int)> onItemCheck;  // the user ticked or cleared an item's box
    std::function<void(int)> onColumnClick;
    std::function<void()> onDblClick;
    // The user's keys moved the selection (arrows, Home, End, pages, typing a name's start).
    std::function<void()> onSelectionKey;

    bool Place(const PlaceArgs& args) override;
    std::string_view TypeName() const override { return "ListView"; }

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    bool OnReflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;

private:
    struct ItemData {
        std::string key;
        std::string tag;
    };
    ItemData* Data(int index) const;
    void ApplyExtendedStyle();
    void ApplyHeaderIcons();
    void OnItemChanged(const NMLISTVIEW& n);
    void NoteWhilePaused(UINT msg, WPARAM wp, LPARAM lp);
    void ResumeInPart(int visibleRow);
    void InvalidateResumedRows(bool scrolled, LONG headerBottom);

    std::vector<std::unique_ptr<ItemData>> data_;
    ListViewMode view_ = ListViewMode::Icon;
    bool checkboxes_ = false;
    bool fullRowSelect_ = false;
    bool gridLines_ = false;
    bool hideSelection_ = true;
    bool settingByCode_ = false;
    const ImageList* headerIcons_ = nullptr;
    bool paused_ = false;
    bool pausedWhole_ = false;  // the whole list is painted on resuming
    int pausedRows_ = 0;        // the rows drawn before the pause
    HRGN damage_ = nullptr;     // painted over while paused
};

}  // namespace forms
