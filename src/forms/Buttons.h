#pragma once
// Command button, check box, option button and frame: thin types over the system's BUTTON class.

#include <functional>

#include "forms/Canvas.h"
#include "forms/Control.h"

namespace forms {

class CommandButton : public Control {
public:
    // Default: Enter clicks it; Cancel: Esc clicks it.
    bool IsDefault() const { return isDefault_; }
    bool IsCancel() const { return isCancel_; }
    void Click() { RaiseEvent(onClick); }

    std::function<void()> onClick;

    bool Place(const PlaceArgs& args) override;
    std::string_view TypeName() const override { return "CommandButton"; }

protected:
    std::string_view TextKey() const override { return "Caption"; }
    bool OnReflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;

private:
    bool isDefault_ = false;
    bool isCancel_ = false;
};

// Value 0 unchecked, 1 checked, 2 grayed. Setting a new Value raises Click, as a user's click does.
class CheckBox : public Control {
public:
    int Value() const;
    void SetValue(int v);

    std::function<void()> onClick;

    bool Place(const PlaceArgs& args) override;
    std::string_view TypeName() const override { return "CheckBox"; }

protected:
    std::string_view TextKey() const override { return "Caption"; }
    bool OnReflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;

private:
    int value_ = 0;
};

// Option buttons in one container form a group: setting one clears the others. Setting Value to
// True raises Click.
class OptionButton : public Control {
public:
    bool Value() const;
    void SetValue(bool on);

    std::function<void()> onClick;

    bool Place(const PlaceArgs& args) override;
    std::string_view TypeName() const override { return "OptionButton"; }

protected:
    std::string_view TextKey() const override { return "Caption"; }
    bool OnReflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;

private:
    void ClearSiblings();
    bool value_ = false;
};

// A captioned group box that holds controls of its own, windowless ones included.
class Frame : public Control {
public:
    forms::Canvas& Canvas() { return canvas_; }

    bool Place(const PlaceArgs& args) override;
    std::string_view TypeName() const override { return "Frame"; }
    bool IsContainer() const override { return true; }
    PlaceArgs ChildPlace() override { return {.parent = Hwnd(), .canvas = &canvas_}; }

protected:
    std::string_view TextKey() const override { return "Caption"; }
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;

private:
    void DrawBorder(HDC dc);
    forms::Canvas canvas_;
};

}  // namespace forms
