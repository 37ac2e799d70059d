#pragma once
// What every control of a form shares, windowed or not: name and index, tag, geometry in twips
// relative to its container, visibility, docking, and the properties a window description sets.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace forms {

enum class Align { None = 0, Top = 1, Bottom = 2, Left = 3, Right = 4 };

class Canvas;

// Where a control goes when its window (or its place on a canvas) is made.
struct PlaceArgs {
    HWND parent = nullptr;     // the container's window
    Canvas* canvas = nullptr;  // the container's drawing, for windowless controls
    int id = 0;                // child-window id, unique in the form
};

class Item {
public:
    virtual ~Item() = default;

    const std::string& Name() const { return name_; }
    int Index() const { return index_; }  // -1 when not part of a control array
    void SetIdentity(std::string name, int index);
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }

    // Geometry in twips, relative to the container's client area.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int v);
    void SetTop(int v);
    void SetWidth(int v);
    void SetHeight(int v);
    void Move(int left, int top, std::optional<int> width = {}, std::optional<int> height = {});

    virtual bool Visible() const = 0;
    virtual void SetVisible(bool on) = 0;
    forms::Align Align() const { return align_; }
    void SetAlign(forms::Align a) { align_ = a; }
    int TabIndex() const { return tabIndex_; }
    void SetTabIndex(int i) { tabIndex_ = i; }
    // The container-level tooltip text; windowed intrinsic controls show it themselves.
    const std::string& ToolTipText() const { return toolTipText_; }
    virtual void SetToolTipText(std::string_view text) { toolTipText_ = std::string(text); }

    // Makes the control's window or its place on the canvas. Called once, after the properties.
    virtual bool Place(const PlaceArgs& args) = 0;
    // Sets a property from its text in a window description; false for an unknown key or a
    // malformed value (`error` says which). Works before and after Place.
    bool SetProperty(std::string_view key, std::string_view value, std::string& error);
    // The type name used in window descriptions ("Label", "ZelButton").
    virtual std::string_view TypeName() const = 0;
    // Sets the caption of a control that has one (late bound, as translations do); false for
    // controls without a caption.
    virtual bool SetCaptionText(std::string_view /*text*/) { return false; }
    // For containers (frame, picture box): where their own controls go.
    virtual bool IsContainer() const { return false; }
    virtual PlaceArgs ChildPlace() { return {}; }

    // Pixel bounds in the container's client area.
    virtual RECT PixelBounds() const = 0;
    virtual void SetPixelBounds(const RECT& r) = 0;

protected:
    // An extender property that a custom control may also keep among its own (ToolTipText).
    virtual void KeepExtenderValue(std::string_view /*key*/, std::string_view /*value*/) {}
    // The type's own properties; return false with `error` set when unknown or malformed.
    virtual bool ApplyProperty(std::string_view key, std::string_view value, std::string& error);

private:
    bool SetGeometryProperty(std::string_view key, std::string_view value, std::string& error);

    std::string name_;
    int index_ = -1;
    std::string tag_;
    forms::Align align_ = forms::Align::None;
    int tabIndex_ = 0;
    std::string toolTipText_;
};

}  // namespace forms
