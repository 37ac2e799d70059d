#pragma once
// The text box: a thin type over the system's EDIT class.

#include <functional>

#include "forms/Control.h"

namespace forms {

class TextBox : public Control {
public:
    std::string Text() const { return Caption(); }
    void SetText(std::string_view text) { SetCaption(text); }
    int SelStart() const;
    int SelLength() const;
    void SetSel(int start, int length);
    std::string SelText() const;
    void SetLocked(bool on);

    // Raised for every change of the text, by the user or by code.
    std::function<void()> onChange;

    bool Place(const PlaceArgs& args) override;
    std::string_view TypeName() const override { return "TextBox"; }

protected:
    std::string_view TextKey() const override { return "Text"; }
    bool OnReflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;

private:
    bool multiLine_ = false;
    bool locked_ = false;
    int scrollBars_ = 0;  // 0 none, 1 horizontal, 2 vertical, 3 both
    int maxLength_ = 0;
    int alignment_ = 0;  // 0 left, 1 right, 2 centre
    char passwordChar_ = 0;
    bool border_ = true;
};

}  // namespace forms
