#pragma once
// Loading the pictures of a page of thumbnails: each picture comes in as LoadPictureFile brings
// it, through quicker paths where there are some, with COM and the PNG codec kept loaded from
// the first picture of the page to the last. A plain bitmap file, a plain PNG, an icon drawn
// blended and a picture the image library reads are held in the loader's own memory and drawn from
// there, never copied into a bitmap of its full size.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forms/PictureBox.h"
#include "pictures/IconAlphaImage.h"
#include "pictures/win/FreeImageApi.h"

namespace pictures {

// The one image of an icon or cursor file: where it lies, and its directory entry's size.
struct IconEntry {
    std::size_t at = 0;
    std::uint32_t size = 0;
    std::uint8_t width = 0;
    std::uint8_t height = 0;
};

// What a load gave: a picture in the box, or a held bitmap; its size either way.
struct ThumbnailPicture {
    bool held = false;
    int width = 0;
    int height = 0;
};

class ThumbnailLoader {
public:
    ThumbnailLoader();
    ~ThumbnailLoader();
    ThumbnailLoader(const ThumbnailLoader&) = delete;
    ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

    // LoadPictureFile(path, box): the same picture, the same budget checks before any decoder,
    // and on any failure the box left empty and base::RuntimeError 99. A held bitmap leaves the
    // box empty too; DrawHeld draws it until the next load.
    ThumbnailPicture Load(const std::string& path, forms::PictureBox& box);
    // Stretches the held bitmap over `to` as a picture box paints a picture; nothing when none
    // is held.
    void DrawHeld(HDC dc, const RECT& to) const;

private:
    bool HoldBitmap(const std::string& path);
    bool HoldIcon(forms::Picture& made);  // from file_
    bool HoldPng(const std::string& path);
    bool HoldLibraryImage(const std::string& path);
    void Release();
    ThumbnailPicture Held(forms::PictureBox& box) const;

    bool comStarted_ = false;
    HMODULE pngModules_[2] = {};
    std::vector<std::uint8_t> file_;  // reused from one load to the next
    std::size_t heldBits_ = 0;        // offset of the held bitmap's pixels, 0 for none
    FIBITMAP* heldImage_ = nullptr;   // or the held library image
    std::vector<std::uint8_t> decoded_;  // a held bitmap's decoded rows, reused
    bool heldDecoded_ = false;           // the held bitmap's rows are in decoded_
    AlphaIconImage icon_;                // a held icon's blended pixels, reused
    IconEntry iconEntry_;                // and its image in file_
    bool heldIcon_ = false;
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } held_{};  // the held bitmap's header and colour table
};

}  // namespace pictures
