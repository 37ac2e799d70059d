/*
 * Keeps pictures of one size in a Win32 image list, with a key for each in keys_ at the same
 * position. Indexes given out and taken in start at 1, and 0 means not found or not added. The
 * Win32 list is made by the first addition, so size and reserve should be set before that: once it
 * holds images, both calls are ignored. Whatever adds or removes an image must do the same to
 * keys_, or the keys point at the wrong pictures.
 */
#include "forms/ImageList.h"

#include <algorithm>

#include "base/RuntimeError.h"
#include "forms/Gdi.h"
#include "forms/Values.h"

namespace forms {

void EnsureCommonControls() {
    // The static's initialiser runs once, however often this is called.
    static const bool done = [] {
        INITCOMMONCONTROLSEX init{
            sizeof(INITCOMMONCONTROLSEX),
            ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
        return InitCommonControlsEx(&init) != FALSE;
    }();
    (void)done;
}

ImageList::~ImageList() {
    if (list_) {
        ImageList_Destroy(list_);
    }
}

void ImageList::SetImageSize(int width, int height) {
    if (list_ && ImageList_GetImageCount(list_) > 0) {
        return;
    }
    width_ = width;
    height_ = height;
    // An empty list made with the old size is dropped; the next EnsureList makes one with the new
    // size.
    if (list_) {
        ImageList_Destroy(list_);
        list_ = nullptr;
    }
}

bool ImageList::EnsureList() {
    if (!list_) {
        EnsureCommonControls();
        // Room for at least 8 images, growing by 8: a reserve of 20 gives 20, while 0 gives 8.
        list_ = ImageList_Create(width_, height_, ILC_COLOR32 | ILC_MASK, std::max(reserve_, 8), 8);
        reserve_ = 0;  // for this list only
    }
    return list_ != nullptr;
}

void ImageList::Reserve(int count) {
    if (list_ && ImageList_GetImageCount(list_) > 0) {
        return;
    }
    reserve_ = count;
    if (list_) {
        ImageList_Destroy(list_);
        list_ = nullptr;
    }
}

// A repeated key or an empty picture throws, while a failure in Windows returns 0. Empty keys may
// repeat, since such images are reached by index only.
int ImageList::Add(const Picture& picture, std::string_view key) {
    if (!key.empty() && IndexOf(key) != 0) {
        throw base::RuntimeError(35602, "ImageList", "Key is not unique in collection");
    }
    if (picture.IsEmpty()) {
        throw base::RuntimeError(35607, "ImageList", "Required argument is missing");
    }
    if (!EnsureList()) {
        return 0;
    }
    int at = -1;
    if (picture.Type() == PictureType::Icon) {
        at = ImageList_AddIcon(list_, picture.Icon());
    } else {
        // Scale the bitmap to the list's size first: the list cuts wider bitmaps into several
        // images.
        HDC screen = GetDC(nullptr);
        // Made from the screen's DC because a new memory DC holds a monochrome bitmap, and a
        // bitmap compatible with that would lose the colours.
        GdiObject<HBITMAP> sized(CreateCompatibleBitmap(screen, width_, height_));
        ReleaseDC(nullptr, screen);
        MemoryDc dc(CreateCompatibleDC(nullptr));
        {
            // The inner scope takes the bitmap out of the DC before ImageList_Add, which needs a
            // bitmap that is not selected anywhere.
            SelectGuard keep(dc.get(), sized.get());
            picture.Render(dc.get(), RECT{0, 0, width_, height_});
        }
        at = ImageList_Add(list_, sized.get(), nullptr);
    }
    if (at < 0) {
        return 0;
    }
    keys_.emplace_back(key);
    return at + 1;
}

// Takes only a bitmap of exactly the list's size: a wider one could be cut into several images
// against the single empty key stored here.
int ImageList::AddBitmap(HBITMAP bitmap) {
    BITMAP bm{};
    if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth != width_ ||
        bm.bmHeight != height_ || !EnsureList()) {
        return 0;
    }
    const int at = ImageList_Add(list_, bitmap, nullptr);
    if (at < 0) {
        return 0;
    }
    keys_.emplace_back();
    return at + 1;
}

// Case is ignored, so "Open" finds "OPEN". The search returns the position plus one.
int ImageList::IndexOf(std::string_view key) const {
    if (key.empty()) {
        return 0;
    }
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i].size() == key.size() &&
            CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, keys_[i].data(),
                           static_cast<int>(keys_[i].size()), key.data(),
                           static_cast<int>(key.size())) == CSTR_EQUAL) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

void ImageList::Remove(int index) {
    if (!list_ || index < 1 || index > Count()) {
        return;
    }
    // Later images move down by one: after removing 2 of 3, the old 3 is 2. Indexes kept elsewhere
    // must follow.
    ImageList_Remove(list_, index - 1);
    keys_.erase(keys_.begin() + (index - 1));
}

void ImageList::Clear() {
    if (list_) {
        ImageList_RemoveAll(list_);
    }
    keys_.clear();
}

Picture ImageList::ExtractIcon(int index) const {
    if (!list_ || index < 1 || index > Count()) {
        return {};
    }
    // ImageList_GetIcon makes a new icon, so the picture does not depend on the list's later life.
    return Picture::FromIcon(ImageList_GetIcon(list_, index - 1, ILD_NORMAL));
}

bool ImageList::ApplyProperty(std::string_view key, std::string_view value, std::string& error) {
    if (key == "ImageWidth" || key == "ImageHeight") {
        const auto v = ParseLong(value);
        if (!v || *v < 1 || *v > 256) {
            return ValueError(error, "pixels 1..256", key, value);
        }
        // Width and height arrive as separate properties, so each call passes on the other one
        // unchanged.
        if (key == "ImageWidth") {
            SetImageSize(*v, height_);
        } else {
            SetImageSize(width_, *v);
        }
        return true;
    }
    return Item::ApplyProperty(key, value, error);
}

}  // namespace forms
