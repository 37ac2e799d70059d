#pragma once
// PCX pictures on drawing surfaces: LoadPCX reads a file into a bitmap and draws it into a
// picture box; SavePCX writes what a picture box shows as a 24-bit, three-plane PCX file.

#include <windows.h>

#include <string>

#include "forms/Gdi.h"
#include "forms/PictureBox.h"
#include "pictures/PcxHeader.h"

namespace pictures {

class LoadPCX {
   public:
    // Reads the file and makes its bitmap; a file that cannot be read or decoded leaves no bitmap
    // (the header fields of a readable file are still reported).
    void Load(const std::string& fileName);

    // 0 pixels, 1 twips; values above 0 are stored as 1, others as given.
    int ScaleMode() const { return scaleMode_; }
    void SetScaleMode(int mode) { scaleMode_ = mode > 0 ? 1 : mode; }
    long PCXWidth() const;
    long PCXHeight() const;
    bool Compressed() const { return header_.Compressed(); }
    int bpp() const { return header_.bitsPerPixel; }
    bool IsPCX() const { return header_.IsPcx(); }
    bool Autoscale() const { return autoscale_; }
    void SetAutoscale(bool on) { autoscale_ = on; }
    bool HasBitmap() const { return static_cast<bool>(bitmap_); }

    // Clears the box, sizes it to the picture when Autoscale is on, stretches the bitmap over it
    // and makes what was drawn its picture.
    void DrawPCX(forms::PictureBox& box) const;

   private:
    PcxHeader header_;
    long width_ = 0;
    long height_ = 0;
    long bytesPerScanline_ = 0;
    int scaleMode_ = 1;
    bool autoscale_ = true;
    forms::GdiObject<HBITMAP> bitmap_;
};

class SavePCX {
   public:
    // Writes the box's picture (its inner area) as a PCX file, replacing any file of that name;
    // false when nothing was written (a side of 0 or above 32767, or the file cannot be made).
    bool SavePCXinFile(const std::string& fileName, forms::PictureBox& box, bool compress);
};

}  // namespace pictures
