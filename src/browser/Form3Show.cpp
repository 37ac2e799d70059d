// The viewer: showing a file, the two animations, the status bar, stepping and the commands.

#include <exception>

#include "base/RuntimeError.h"
#include "browser/FindCommandsPictures.h"
#include "browser/Form2.h"
#include "browser/Form3.h"
#include "browser/ViewerHost.h"
#include "browser/ViewerSteps.h"
#include "browser/rules/FindRules.h"
#include "browser/rules/ViewerRules.h"
#include "forms/Graphics.h"
#include "forms/PictureBox.h"
#include "forms/Screen.h"
#include "forms/StatusBar.h"
#include "forms/Timer.h"
#include "pictures/AniReader.h"
#include "pictures/win/GifWin.h"
#include "pictures/win/PictureLoader.h"
#include "scan/Store.h"
#include "services/Paths.h"

namespace browser {
namespace {

// Deletes the cursor frame's temporary icon file however the frame ends.
class TempFileGuard {
   public:
    // The guard takes its own copy of the path, so the name is still valid when the destructor
    // runs at the end of the scope.
    explicit TempFileGuard(std::string path) : path_(std::move(path)) {}
    ~TempFileGuard() {
        // The attributes are reset first because DeleteFileA refuses a read-only file.
        SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path_.c_str());
    }
    // A copy would delete the same file a second time, perhaps while the other guard's scope still
    // needs it.
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;

   private:
    std::string path_;
};

// The timer's Tag holds the number of the last frame as text, with "0" for none yet. Frames count
// from 1: with 3 frames, Tag "2" gives 3, while Tag "3" gives 4, which is past the end, so the box
// is cleared and frame 1 begins the next round. The box is cleared here on that wrap only, so
// within a round GIF frames are drawn over the ones before them.
int NextFrame(forms::Timer& timer, int frames, forms::PictureBox& box) {
    int n = std::atoi(timer.Tag().c_str()) + 1;
    if (n > frames) {
        box.Surface().Cls();
        n = 1;
    }
    timer.SetTag(std::to_string(n));
    return n;
}

}  // namespace

// Animated cursors run on Timer2, GIFs on Timer1 or as one drawing, and other files are stills. A
// cursor or GIF that cannot be shown falls back to ShowStill. Both timers stop first, so that no
// tick for the previous file draws over the new one.
void Form3::CreateThumbs(const std::string& sFileName) {
    if (!Loaded()) {
        return;
    }
    Timer1().SetEnabled(false);
    Timer2().SetEnabled(false);
    // Reading a cursor yields to the message loop, so a second CreateThumbs can run inside this
    // one. It raises showSerial_, and the older call sees that its own number is out of date and
    // leaves the newer picture alone.
    const unsigned serial = ++showSerial_;
    const std::string ext = FindFormatCode(sFileName);
    if (ext == "ANI") {
        bool shown = false;
        TryStep([&] { shown = ShowAnimatedCursor(sFileName, serial); });
        if (shown || showSerial_ != serial || !Loaded()) {
            return;  // animating, or another file was shown while the cursor was read
        }
        pictures::ResetAniInfo();
    } else if (ext == "GIF") {
        bool shown = false;
        TryStep([&] { shown = ShowGif(sFileName); });
        // Needed when the load throws: ShowGif then misses its own reset and the hourglass would
        // stay.
        forms::Screen::SetMousePointer(forms::MousePointer::Default);
        if (shown) {
            return;
        }
        TryStep([&] { ShowStill(sFileName); });
        return;
    }
    viewGif_->Destroy();
    TryStep([&] { ShowStill(sFileName); });
}

bool Form3::ShowAnimatedCursor(const std::string& path, unsigned serial) {
    const int read = pictures::ReadAniFile(path);  // yields to the message loop
    // Tested before the label, box or timer is touched, because the window may have been unloaded
    // or given another file during the read.
    if (showSerial_ != serial || !Loaded()) {
        return false;
    }
    if (read != pictures::kAniReadOk || pictures::AniFrameCount <= 0) {
        return false;
    }
    Get<forms::Label>("Label1").SetCaption(path);
    picThumb().Surface().Cls();
    // Tag "0" lets the direct tick below draw frame 1 at once instead of after the first interval.
    // The timer is enabled before that tick, because a tick that finds the file gone switches it
    // off, and enabling it afterwards would undo this.
    Timer2().SetTag("0");
    Timer2().SetEnabled(true);
    Timer2Tick();
    return true;
}

bool Form3::ShowGif(const std::string& path) {
    forms::Screen::SetMousePointer(forms::MousePointer::Hourglass);
    const bool loaded = viewGif_->LoadFromFile(path);
    forms::Screen::SetMousePointer(forms::MousePointer::Default);
    if (!loaded || viewGif_->FramesCount() < 1) {
        return false;
    }
    Get<forms::Label>("Label1").SetCaption(path);
    picThumb().Surface().Cls();
    if (viewGif_->FramesCount() == 1) {
        DrawGifFrame(1, path);
        return true;
    }
    // At least two frames exist here, so both delays belong to real frames. The interval is set
    // once and the ticks do not change it.
    Timer1().SetInterval(GifFrameInterval(viewGif_->FrameDelay(1), viewGif_->FrameDelay(2)));
    Timer1().SetTag("0");
    Timer1().SetEnabled(true);
    Timer1Tick();
    return true;
}

void Form3::ShowStill(const std::string& path) {
    forms::PictureBox& load = picLoad();
    forms::PictureBox& thumb = picThumb();
    // A load that throws is skipped on its own, so the box is still cleared and the status bar
    // still names the file.
    TryStep([&] { pictures::LoadPictureFile(path, load); });
    thumb.Surface().Cls();
    const forms::Picture pic = load.Picture();
    const int w = pic.WidthPixels(), h = pic.HeightPixels();
    if (!pic.IsEmpty()) {
        const RECT box = thumb.ClientRect();
        const PixelRect r = FitStill(w, h, box.right, box.bottom);
        thumb.Surface().PaintPicture(pic, {.x = static_cast<double>(r.left),
                                           .y = static_cast<double>(r.top),
                                           .width = static_cast<double>(r.width),
                                           .height = static_cast<double>(r.height)});
    }
    WriteStatus(path, w, h, -1);
    load.SetPicture(forms::Picture());
    load.Surface().Cls();
    thumb.Surface().Refresh();
}

void Form3::DrawGifFrame(int nFrame, const std::string& path) {
    picLoad().Surface().Cls();
    viewGif_->SetFrameUseTransparentColor(nFrame, true);
    forms::PictureBox& thumb = picThumb();
    const RECT box = thumb.ClientRect();
    // Placement follows the GIF's screen size, not that of the single frame, so all frames share
    // one origin and scale.
    const int sw = viewGif_->ScreenWidth(), sh = viewGif_->ScreenHeight();
    const GifPlacement at = PlaceGifFrame(sw, sh, box.right, box.bottom);
    viewGif_->FrameDraw(thumb.Surface().hDC(), nFrame, at.left, at.top, at.scale);
    WriteStatus(path, sw, sh, viewGif_->FramesCount());
    thumb.Surface().Refresh();
}

// The index counts from 1, as the timer's Tag does, while the extraction is given index - 1. Tick
// 1 therefore extracts frame 0.
void Form3::DisplayIcon(int index, const std::string& sFileName) {
    const std::string tmp = host_.AppFolder() + "tmp_ani.ico";
    if (!pictures::ExtractAniFrame(sFileName, index - 1, tmp, 1)) {
        return;  // the box keeps the previous frame
    }
    // Created once the extraction has succeeded, it deletes the file when the method ends, after
    // loading and painting, and also when one of those steps throws.
    const TempFileGuard removeAfterwards(tmp);
    forms::PictureBox& load = picLoad();
    forms::PictureBox& thumb = picThumb();
    thumb.Surface().Cls();
    TryStep([&] { pictures::LoadPictureFile(tmp, load); });
    const forms::Picture pic = load.Picture();
    if (!pic.IsEmpty()) {
        const int w = pic.WidthPixels(), h = pic.HeightPixels();
        const RECT box = thumb.ClientRect();
        const PixelRect r = FitCorner(w, h, box.right, box.bottom);
        thumb.Surface().PaintPicture(pic, {.x = static_cast<double>(r.left),
                                           .y = static_cast<double>(r.top),
                                           .width = static_cast<double>(r.width),
                                           .height = static_cast<double>(r.height)});
        WriteStatus(sFileName, w, h, pictures::AniFrameCount);
    }
    load.SetPicture(forms::Picture());
    load.Surface().Cls();
    thumb.Surface().Refresh();
}

void Form3::Timer1Tick() {
    const int n = NextFrame(Timer1(), viewGif_->FramesCount(), picThumb());
    const std::string path = AnimatedPath();
    if (!FileExists(path)) {
        viewGif_->Destroy();
        Timer1().SetEnabled(false);
        return;
    }
    DrawGifFrame(n, path);
}

void Form3::Timer2Tick() {
    const int n = NextFrame(Timer2(), pictures::AniFrameCount, picThumb());
    const std::string path = AnimatedPath();
    if (!FileExists(path)) {
        // ShowAnimatedCursor takes a count of 0 or less as nothing to animate.
        pictures::AniFrameCount = -1;
        Timer2().SetEnabled(false);
        return;
    }
    DisplayIcon(n, path);
}

void Form3::WriteStatus(const std::string& path, int w, int h, int frames) {
    forms::StatusBar& bar = StatusBar1();
    bar.SetPanelText(1, services::GetFileNameFromPath(path, true));
    // When the length cannot be read, panel 2 keeps its earlier text, but the name and position
    // are still written.
    if (const auto length = FileLength(path)) {
        bar.SetPanelText(2, ViewerSizePanel(w, h, *length, frames));
    }
    bar.SetPanelText(3, ViewerPositionPanel(viewIndex_, viewCount_));
}

void Form3::ShowPreviousPicture() {
    if (viewIndex_ > 0) {
        StepTo(viewIndex_ - 1);
    }
}

void Form3::ShowNextPicture() {
    if (viewIndex_ < viewCount_ - 1) {
        StepTo(viewIndex_ + 1);
    }
}

void Form3::StepTo(long index) {
    // The main window may show another page by now: a position it lacks, or a name without a
    // number, leaves the viewer where it is.
    std::string name;
    try {
        name = host_.GiveToForm3NextPicture(index);
    } catch (const std::exception&) {
        return;
    }
    // The host gives "" for the position just past the last name, and that is turned away here
    // too.
    const auto number = FindNumber(name);
    if (!number || *number < 1) {
        return;
    }
    // Set before CreateThumbs, because WriteStatus reads it for the position panel.
    viewIndex_ = index;
    // The format folder comes from the find shown until now, so it must be read before tag_ is
    // replaced: from a ".gif" find the path goes on in "GIF\".
    const std::string path = host_.AppFolder() + FindFormatCode(tag_) + "\\" +
                             scan::Store::FindSubfolderFromCounter(*number) + "\\" + name;
    tag_ = path;
    CreateThumbs(path);
    // The window can be closed while CreateThumbs yields, and then it has no caption to set.
    if (!Loaded()) {
        return;
    }
    forms::MenuItem* view = host_.MainForm().Menus().Find("show_picture_inside_menu");
    SetCaption((view ? view->Caption() : std::string()) + " - " +
               services::GetFileNameFromPath(path, true));
}

void Form3::CopyPictureToClipboard() { CopyPictureFileToClipboard(tag_, host_.MainForm()); }

void Form3::SetAsWallpaper() { SetPictureFileAsWallpaper(tag_, host_.MainForm()); }

void Form3::ShowSaveAsDialog() {
    if (!FileExists(tag_)) {
        return;
    }
    saveAs_.OpenFor(tag_);
}

}  // namespace browser
