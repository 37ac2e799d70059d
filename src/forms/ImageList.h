#pragma once
// The image list: pictures of one size, addressed by 1-based index or by key (without regard to
// case), for list views and tree views.

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <string_view>
#include <vector>

#include "forms/Item.h"
#include "forms/Picture.h"

namespace forms {

// Loads comctl32's window classes once.
void EnsureCommonControls();

class ImageList : public Item {
public:
    ImageList() = default;
    ~ImageList() override;
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    // The size of every image; set before the first Add (default 16 x 16).
    void SetImageSize(int width, int height);
    int ImageWidth() const { return width_; }
    int ImageHeight() const { return height_; }

    // Adds a bitmap or icon picture; returns its 1-based index. Throws base::RuntimeError 35602
    // when the key is already used, 35607 when the picture is empty.
    int Add(const Picture& picture, std::string_view key = {});
    // Adds a copy of a bitmap of the list's image size, without a key, as it stands (no
    // scaling and no copy of its own first); returns its 1-based index, 0 when the bitmap has
    // another size or the list cannot take it. The caller keeps the bitmap, which must not be
    // selected into a DC.
    int AddBitmap(HBITMAP bitmap);
    // Room for `count` images before the list grows (it otherwise grows, and copies itself,
    // every 8 images); applies to an empty list, until the next images are added.
    void Reserve(int count);
    // The 1-based index of a key, 0 when there is none.
    int IndexOf(std::string_view key) const;
    int Count() const { return static_cast<int>(keys_.size()); }
    void Remove(int index);
    void Clear();
    // An icon picture of image `index`.
    Picture ExtractIcon(int index) const;
    HIMAGELIST Handle() const { return list_; }

    bool Visible() const override { return false; }
    void SetVisible(bool) override {}
    RECT PixelBounds() const override { return bounds_; }
    void SetPixelBounds(const RECT& r) override { bounds_ = r; }
    bool Place(const PlaceArgs&) override { return true; }
    std::string_view TypeName() const override { return "ImageList"; }

protected:
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;

private:
    bool EnsureList();

    HIMAGELIST list_ = nullptr;
    int width_ = 16;
    int height_ = 16;
    int reserve_ = 0;
    std::vector<std::string> keys_;
    RECT bounds_{0, 0, 32, 32};
};

}  // namespace forms
