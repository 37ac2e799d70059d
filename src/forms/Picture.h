#pragma once
// Picture objects: an owned bitmap or icon handle with its size. A default Picture is the empty
// picture (no handle). Copies share the handle, which goes with the last copy.

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

namespace forms {

enum class PictureType { None = 0, Bitmap = 1, Icon = 3 };

class Picture {
public:
    Picture() = default;

    // Takes ownership of the handle; a null handle gives the empty picture.
    static Picture FromBitmap(HBITMAP bitmap);
    static Picture FromIcon(HICON icon);
    // Loads a .bmp, .ico or .cur file (by content, not by name). Throws base::RuntimeError:
    // 53 "File not found" or 481 "Invalid picture". An empty path gives the empty picture.
    static Picture Load(const std::string& path);
    // An ICON or BITMAP resource of the executable by name (window descriptions write it
    // Picture("NAME"), or Picture("NAME", 16) for an icon of that many pixels instead of the
    // system's icon size); the empty picture when there is none.
    static Picture FromResource(const std::string& name, int iconSize = 0);

    PictureType Type() const;
    bool IsEmpty() const { return Type() == PictureType::None; }
    // Borrowed: the picture keeps owning it.
    HBITMAP Bitmap() const;
    HICON Icon() const;

    int WidthPixels() const;
    int HeightPixels() const;
    // Size in HiMetric (hundredths of a millimetre) at the screen's resolution.
    int Width() const;
    int Height() const;

    // Draws the picture (or the part src of it) stretched to dest with a raster operation.
    // An empty src means the whole picture. Icons draw with their mask and ignore `rop`.
    void Render(HDC dc, const RECT& dest, const RECT& src = {}, DWORD rop = SRCCOPY) const;

    // Writes a bitmap picture as a .bmp file, an icon as a .ico file; false on failure.
    bool Save(const std::string& path) const;
    // Puts a bitmap picture on the clipboard; false on failure.
    bool CopyToClipboard(HWND owner) const;

    bool SameObject(const Picture& other) const { return data_ == other.data_; }

private:
    struct Data;
    std::shared_ptr<Data> data_;
};

// The size of an icon's or cursor's image in pixels; 0 x 0 when the handle is none.
SIZE IconPixelSize(HICON icon);

// Reads a description value of the form Picture("NAME") or Picture("NAME", size); false when
// the text is not one.
bool ParsePictureReference(std::string_view text, Picture& out);

// HiMetric <-> pixels at the screen's resolution.
int PixelsToHiMetricX(int pixels);
int PixelsToHiMetricY(int pixels);

}  // namespace forms
