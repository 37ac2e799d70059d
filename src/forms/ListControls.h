#pragma once
// List box and combo box: thin types over the system's LISTBOX and COMBOBOX classes. Items are
// 0-based; ListIndex -1 means no selection.

#include <functional>
#include <string>

#include "forms/Control.h"

namespace forms {

// The list operations both share, sent as LB_ or CB_ messages.
class ListControlBase : public Control {
public:
    // Adds at `index` (-1 = the end, or the sorted place); returns where it went (NewIndex).
    int AddItem(std::string_view text, int index = -1);
    void RemoveItem(int index);
    void Clear();
    std::string List(int index) const;
    int ListCount() const;
    int ListIndex() const;
    // Selecting by code raises Click, as a user's choice does.
    void SetListIndex(int index);
    long ItemData(int index) const;
    void SetItemData(int index, long data);
    int NewIndex() const { return newIndex_; }

    std::function<void()> onClick;
    std::function<void()> onDblClick;

    // The LB_ or CB_ message of each operation.
    struct Messages {
        UINT add, insert, remove, reset, getText, getTextLen, count, getCur, setCur, getData,
            setData;
        WORD selChange, dblClick;
    };

protected:
    explicit ListControlBase(const Messages& m) : m_(m) {}
    bool OnReflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;
    bool sorted_ = false;

private:
    const Messages& m_;
    int newIndex_ = -1;
};

class ListBox : public ListControlBase {
public:
    ListBox();
    // For multi-select lists (MultiSelect 1 or 2).
    bool Selected(int index) const;
    void SetSelected(int index, bool on);
    int TopIndex() const;
    void SetTopIndex(int index);

    bool Place(const PlaceArgs& args) override;
    std::string_view TypeName() const override { return "ListBox"; }

protected:
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;

private:
    int multiSelect_ = 0;
};

// Style 0 drop-down combo (editable), 1 simple, 2 drop-down list.
class ComboBox : public ListControlBase {
public:
    ComboBox();
    std::string Text() const { return Caption(); }
    void SetText(std::string_view text) { SetCaption(text); }

    std::function<void()> onChange;  // the edit part's text changed
    std::function<void()> onDropDown;

    bool Place(const PlaceArgs& args) override;
    std::string_view TypeName() const override { return "ComboBox"; }

protected:
    std::string_view TextKey() const override { return "Text"; }
    bool OnReflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;

private:
    int style_ = 0;
};

}  // namespace forms
