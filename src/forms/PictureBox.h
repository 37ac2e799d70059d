#pragma once
// The picture box: a child window with a drawing surface, a kept picture and its own controls.

#include <functional>
#include <optional>

#include "forms/Canvas.h"
#include "forms/Control.h"

namespace forms {

class PictureBox : public Control {
public:
    PictureBox();

    forms::Surface& Surface() { return canvas_.Surface(); }
    forms::Canvas& Canvas() { return canvas_; }

    // Sets the kept picture; with AutoSize on the box takes the picture's size.
    void SetPicture(const Picture& picture);
    const Picture& Picture() const { return canvas_.Surface().Picture(); }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    int BorderStyle() const { return borderStyle_; }  // 0 none, 1 fixed single

    // Mouse positions (onMouseDown and the others of Control) are in the surface's scale.
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void()> onPaint;
    std::function<void()> onResize;

    bool Place(const PlaceArgs& args) override;
    std::string_view TypeName() const override { return "PictureBox"; }
    bool IsContainer() const override { return true; }
    PlaceArgs ChildPlace() override { return {.parent = Hwnd(), .canvas = &canvas_}; }

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;

private:
    void FitTo(const forms::Picture& picture);

    forms::Canvas canvas_;
    MouseEvents mouse_;
    bool autoSize_ = false;
    int borderStyle_ = 1;
};

// Properties of a surface that window descriptions set on forms, picture boxes and user
// controls: AutoRedraw, BackColor, ForeColor, FillColor, FillStyle, DrawWidth, DrawMode,
// DrawStyle, ScaleMode, FontTransparent. Empty when the key is not one of them, else whether
// the value was good (`error` says what was wrong).
std::optional<bool> ApplySurfaceProperty(Surface& s, std::string_view key, std::string_view value,
                                         std::string& error);

}  // namespace forms
