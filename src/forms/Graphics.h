#pragma once
// Windowless controls drawn by their container: label, image, shape and line.

#include <functional>
#include <string>
#include <string_view>

#include "forms/Canvas.h"
#include "forms/Color.h"
#include "forms/Font.h"
#include "forms/Picture.h"

namespace forms {

class Label : public Graphic {
public:
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string_view text);
    bool SetCaptionText(std::string_view text) override {
        SetCaption(text);
        return true;
    }
    forms::Font& Font() { return font_; }
    void SetFont(const forms::Font& font);
    void SetForeColor(Color c);
    void SetBackColor(Color c);
    // 0 transparent, 1 opaque.
    void SetBackStyle(int style);
    // With AutoSize the label takes its text's size (growing downwards when WordWrap is on).
    void SetAutoSize(bool on);
    void SetEnabled(bool on);
    // One line, a text too wide shortened in its middle as a path is (the start and the last
    // name kept), in place of wrapping onto lines the label may not show.
    void SetPathEllipsis(bool on);
    // When set, the label shows one line: what this makes of the caption, given a test of
    // whether a text fits the label's width.
    std::function<std::string(std::string_view caption, const std::function<bool(std::string_view)>& fits)>
        fitCaption;

    void Draw(HDC dc) override;
    std::string_view TypeName() const override { return "Label"; }

protected:
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;

private:
    UINT TextFlags() const;
    void Fit();

    std::string caption_;
    forms::Font font_;
    Color foreColor_ = kButtonText;
    Color backColor_ = kButtonFace;
    int backStyle_ = 1;
    int alignment_ = 0;  // 0 left, 1 right, 2 centre
    bool autoSize_ = false;
    bool wordWrap_ = false;
    bool pathEllipsis_ = false;
    bool enabled_ = true;
    bool border_ = false;
};

class Image : public Graphic {
public:
    const forms::Picture& Picture() const { return picture_; }
    // Without Stretch the image takes the picture's size.
    void SetPicture(const forms::Picture& picture);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);

    void Draw(HDC dc) override;
    std::string_view TypeName() const override { return "Image"; }

protected:
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;

private:
    forms::Picture picture_;
    bool stretch_ = false;
};

// Shapes: 0 rectangle, 1 square, 2 oval, 3 circle, 4 rounded rectangle, 5 rounded square.
class Shape : public Graphic {
public:
    void SetShape(int shape);
    void SetBorderColor(Color c);
    void SetFillColor(Color c);
    void SetFillStyle(int style);  // as surfaces: 0 solid, 1 transparent, 2..7 hatches
    void SetBackColor(Color c);
    void SetBackStyle(int style);  // 0 transparent, 1 opaque

    void Draw(HDC dc) override;
    bool HitTest(POINT) const override { return false; }
    std::string_view TypeName() const override { return "Shape"; }

protected:
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;

private:
    int shape_ = 0;
    Color borderColor_ = kWindowText;
    Color fillColor_ = 0;
    int fillStyle_ = 1;
    Color backColor_ = kWindowBackground;
    int backStyle_ = 0;
    int borderWidth_ = 1;
    int borderStyle_ = 1;  // 0 transparent, 1 solid, 2.. dashes (PS_ + 1)
};

// A line from (X1, Y1) to (X2, Y2), in twips of the container.
class LineControl : public Graphic {
public:
    void SetPoints(int x1, int y1, int x2, int y2);
    void SetBorderColor(Color c);

    void Draw(HDC dc) override;
    bool HitTest(POINT) const override { return false; }
    std::string_view TypeName() const override { return "Line"; }

protected:
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;

private:
    void UpdateBounds();
    POINT from_{0, 0};
    POINT to_{0, 0};  // pixels
    Color borderColor_ = kWindowText;
    int borderWidth_ = 1;
};

}  // namespace forms
