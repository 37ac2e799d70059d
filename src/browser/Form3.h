#pragma once
// The viewer: one saved picture find at a time, scaled into the window; GIF files animated with
// their frame delay, animated cursors frame by frame. Steps through the page of the main window
// and offers clipboard, wallpaper, save as and close on its toolbar.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "forms/Form.h"

namespace pictures {
class cGIFWin;
}
namespace forms {
class PictureBox;
class StatusBar;
class Timer;
}  // namespace forms

namespace browser {

class Form2;
class ViewerHost;

class Form3 : public forms::Form {
   public:
    // The toolbar's buttons by key, in button order (0 for the separators).
    static constexpr const char* kButtonKeys[] = {"Back",      "Next", "", "clipboard",
                                                  "wallpaper", "BMP",  "", "Close"};

    Form3(ViewerHost& host, Form2& saveAs);
    ~Form3() override;

    // The position of the shown file in the main window's page list and the list's length.
    void ARXIKOPOIHSH_COUNTER(const std::string& sFileName, long sStartIndex1,
                              long sKategoryCounter1);
    // Shows a file: a GIF or cursor animation, or a still picture.
    void CreateThumbs(const std::string& sFileName);
    // Draws frame `index` (from 1) of the animated cursor.
    void DisplayIcon(int index, const std::string& sFileName);

    // The file shown.
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string path) { tag_ = std::move(path); }
    long ViewIndex() const { return viewIndex_; }
    long ViewCount() const { return viewCount_; }

    // What a toolbar button does, by its key (compared in lower case).
    void ButtonClick(std::string_view key);
    void ShowPreviousPicture();
    void ShowNextPicture();
    void CopyPictureToClipboard();
    void SetAsWallpaper();
    void ShowSaveAsDialog();

    // The GIF being shown (frames 0 when none).
    int GifFramesCount() const;

   protected:
    void OnLoad() override;
    void OnResize() override;
    void OnQueryUnload(bool& cancel, forms::UnloadMode mode) override;
    void OnKeyDown(int& key, int shift) override;

   private:
    forms::PictureBox& picThumb() const;
    forms::PictureBox& picLoad() const;
    forms::StatusBar& StatusBar1() const;
    forms::Timer& Timer1() const;
    forms::Timer& Timer2() const;
    std::string AnimatedPath() const;
    void SetToolTips();
    bool ShowAnimatedCursor(const std::string& path, unsigned serial);
    bool ShowGif(const std::string& path);
    void ShowStill(const std::string& path);
    void DrawGifFrame(int nFrame, const std::string& path);
    void Timer1Tick();
    void Timer2Tick();
    void StepTo(long index);
    void WriteStatus(const std::string& path, int w, int h, int frames);

    ViewerHost& host_;
    Form2& saveAs_;
    std::unique_ptr<pictures::cGIFWin> viewGif_;
    std::string tag_;
    long viewIndex_ = 0;
    long viewCount_ = 0;
    unsigned showSerial_ = 0;  // which CreateThumbs is the latest
};

}  // namespace browser
