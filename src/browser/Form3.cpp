/*
 * Runs a picture viewer's window: builds the toolbar and status bar, fits the picture box between
 * them, and turns keys and toolbar clicks into stepping, copying, saving and closing. A clicked
 * button's number becomes a text key through kButtonKeys, and ButtonClick maps that key to a
 * method. The tag holds the shown file's path, which a resize uses to show the file again at the
 * new size. Two timers drive the ticks, and they must be stopped before the GIF object is emptied
 * on closing.
 */
#include "browser/Form3.h"

#include <exception>

#include "base/RuntimeError.h"
#include "base/Text.h"
#include "browser/FindCommandsPictures.h"
#include "browser/Form2.h"
#include "browser/ViewerHost.h"
#include "browser/ViewerSteps.h"
#include "browser/rules/FindRules.h"
#include "browser/rules/ViewerRules.h"
#include "controls/toolbar/VoToolBar.h"
#include "forms/Graphics.h"
#include "forms/PictureBox.h"
#include "forms/Screen.h"
#include "forms/StatusBar.h"
#include "forms/Timer.h"
#include "pictures/AniReader.h"
#include "pictures/win/GifWin.h"
#include "pictures/win/PictureLoader.h"
#include "scan/Store.h"
#include "services/CenterForm.h"
#include "services/Paths.h"
#include "services/LanguageText.h"

namespace browser {
namespace {

// The toolbar's pictures by button, kept as icon files in data resources.
constexpr const char* kButtonPictures[] = {"VIEW_BACK",      "VIEW_NEXT",      nullptr,
                                           "VIEW_CLIPBOARD", "VIEW_WALLPAPER", "VIEW_SAVEAS",
                                           nullptr,          "VIEW_CLOSE"};

// The first image of an icon file held as a data resource; the empty picture when it is not one.
forms::Picture ResourceIcon(const char* name) {
    // The resource memory belongs to the loaded module, so nothing here has to release it.
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(10));  // RT_RCDATA
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    const DWORD size = found ? SizeofResource(module, found) : 0;
    // An icon file starts with a 6-byte header followed by 16-byte directory entries, so fewer
    // than 22 bytes cannot hold the first entry.
    if (!bytes || size < 22) {
        return {};
    }
    // Builds a little-endian number byte by byte, so the data needs no alignment: bytes 0, 1, 0, 0
    // give 256. The last read, at 18, ends with byte 21, just inside the 22 bytes checked above.
    const auto u32 = [bytes](DWORD at) {
        return static_cast<DWORD>(bytes[at]) | static_cast<DWORD>(bytes[at + 1]) << 8 |
               static_cast<DWORD>(bytes[at + 2]) << 16 | static_cast<DWORD>(bytes[at + 3]) << 24;
    };
    // The directory stores each side in one byte, where 0 stands for 256.
    const int width = bytes[6] ? bytes[6] : 256, height = bytes[7] ? bytes[7] : 256;
    const DWORD length = u32(14), offset = u32(18);
    // Written as a subtraction because offset + length could wrap around. With a size of 1000 and
    // an offset of 900, a length up to 100 passes.
    if (offset > size || length > size - offset) {
        return {};
    }
    // The function takes the image's own data without the file header and directory, hence the
    // added offset. TRUE asks for an icon rather than a cursor, and 0x00030000 is the icon format
    // version.
    HICON icon = CreateIconFromResourceEx(const_cast<BYTE*>(bytes + offset), length, TRUE,
                                          0x00030000, width, height, LR_DEFAULTCOLOR);
    return forms::Picture::FromIcon(icon);
}

}  // namespace

// The host and the save-as window are held by reference, so both must outlive this form.
Form3::Form3(ViewerHost& host, Form2& saveAs)
    : Form("Form3"), host_(host), saveAs_(saveAs), viewGif_(std::make_unique<pictures::cGIFWin>()) {
    controls::VoToolBar::Register();
}

// Defined here because the header only declares cGIFWin, and destroying the unique_ptr needs the
// complete type.
Form3::~Form3() = default;

forms::PictureBox& Form3::picThumb() const { return Get<forms::PictureBox>("picThumb"); }
forms::PictureBox& Form3::picLoad() const { return Get<forms::PictureBox>("picLoad"); }
forms::StatusBar& Form3::StatusBar1() const { return Get<forms::StatusBar>("StatusBar1"); }
forms::Timer& Form3::Timer1() const { return Get<forms::Timer>("Timer1"); }
forms::Timer& Form3::Timer2() const { return Get<forms::Timer>("Timer2"); }
// The label's caption is the storage for this path, so changing the caption changes what is
// returned.
std::string Form3::AnimatedPath() const { return Get<forms::Label>("Label1").Caption(); }

int Form3::GifFramesCount() const { return viewGif_->FramesCount(); }

// Only records the position and the count; nothing is drawn and the file name is not used.
void Form3::ARXIKOPOIHSH_COUNTER(const std::string& /*sFileName*/, long sStartIndex1,
                                 long sKategoryCounter1) {
    viewIndex_ = sStartIndex1;
    viewCount_ = sKategoryCounter1;
}

void Form3::OnLoad() {
    TryStep([&] { services::CenterForm(*this); });
    StatusBar1().AddPanel("", 4200, forms::PanelAutoSize::Spring);
    StatusBar1().AddPanel("", 3600);
    StatusBar1().AddPanel("", 1200);
    TryStep([&] { SetToolTips(); });
    auto& toolbar = Get<controls::VoToolBar>("Toolbar1");
    // Buttons count from 1 and the array from 0. SetButton_Index selects the button that the
    // following SetButtonIcon call changes, so the two calls must stay together; the null entries
    // are separators and are skipped.
    for (std::int32_t i = 1; i <= static_cast<std::int32_t>(std::size(kButtonPictures)); ++i) {
        if (kButtonPictures[i - 1]) {
            toolbar.SetButton_Index(i);
            toolbar.SetButtonIcon(ResourceIcon(kButtonPictures[i - 1]));
        }
    }
    toolbar.onClick = [this](std::int32_t button) {
        // The range test protects the array access. Button 4 reads element 3, "clipboard"; a
        // separator gives an empty key, which ButtonClick ignores.
        if (button >= 1 && button <= static_cast<std::int32_t>(std::size(kButtonKeys))) {
            ButtonClick(kButtonKeys[button - 1]);
        }
    };
    picLoad().Surface().SetBackColor(Surface().BackColor());
    picThumb().Surface().SetBackColor(Surface().BackColor());
    Timer1().onTimer = [this] { TryStep([&] { Timer1Tick(); }); };
    Timer2().onTimer = [this] { TryStep([&] { Timer2Tick(); }); };
}

void Form3::SetToolTips() {
    auto& toolbar = Get<controls::VoToolBar>("Toolbar1");
    const std::string file = host_.LanguageFile();
    const auto text = [&](const char* key) {
        return services::ReadLanguageText(key, file);
    };
    // The tips for copying, wallpaper and save as reuse the main menu's captions. A menu item that
    // is not found gives an empty text, and its button then gets no tip here.
    const auto menu = [&](const char* name) {
        forms::MenuItem* m = host_.MainForm().Menus().Find(name);
        return m ? m->Caption() : std::string();
    };
    // Must keep the same order as kButtonKeys and kButtonPictures, with empty texts at the
    // separators.
    const std::string tips[] = {text("Form3.BackButton") + " (BackSpace)",
                                text("Form3.NextButton") + " (Space)",
                                "",
                                menu("copy_image_to_clipboard_menu"),
                                menu("set_picture_as_wallpaper"),
                                menu("save_as_menu"),
                                "",
                                text("Form3.CloseButton") + " (Esc)"};
    for (std::int32_t i = 1; i <= static_cast<std::int32_t>(std::size(tips)); ++i) {
        if (!tips[i - 1].empty()) {
            toolbar.SetButton_Index(i);
            toolbar.SetButtonToolTip(tips[i - 1]);
        }
    }
}

void Form3::OnResize() {
    TryStep([&] {
        const int toolbar = Get<controls::VoToolBar>("Toolbar1").Height();
        const int status = StatusBar1().Height();
        const RECT client = ClientRect();
        // Leaves a margin of 120 twips on each side: a client width of 6000 gives a box 5760 wide
        // that starts at 120.
        const int width = forms::PixelsToTwipsX(client.right) - 240;
        // With a client height of 5000, a toolbar of 600 and a status bar of 300, the box is 3860
        // high. It runs from 720 to 4580, which is 120 above the status bar.
        const int height = forms::PixelsToTwipsY(client.bottom) - 240 - toolbar - status;
        // In a window too small for the margins and bars, the box keeps its last place instead of
        // getting a negative size.
        if (width > 0 && height > 0) {
            picThumb().Move(120, toolbar + 120, width, height);
        }
    });
    // The picture is scaled to the box, so a new box size means showing the file again. Before the
    // first file the tag is empty and there is nothing to show.
    if (!tag_.empty()) {
        CreateThumbs(tag_);
    }
}

void Form3::OnQueryUnload(bool& /*cancel*/, forms::UnloadMode /*mode*/) {
    // Both timers stop before the GIF is destroyed, so that no later tick looks for its frames.
    Timer1().SetEnabled(false);
    Timer2().SetEnabled(false);
    viewGif_->Destroy();
}

void Form3::OnKeyDown(int& key, int /*shift*/) {
    // The key is copied because it is zeroed before the switch, which still has to know what was
    // pressed.
    const int pressed = key;
    if (pressed == VK_SPACE || pressed == VK_BACK || pressed == VK_ESCAPE) {
        key = 0;  // the box has no keys of its own
    }
    switch (pressed) {
        case VK_SPACE:
            ShowNextPicture();
            break;
        case VK_BACK:
            ShowPreviousPicture();
            break;
        case VK_ESCAPE:
            Unload();
            break;
        default:
            break;
    }
}

void Form3::ButtonClick(std::string_view key) {
    // Lower case lets the toolbar's "BMP" and "Back" match the names below. An unknown key matches
    // no branch and does nothing.
    const std::string k = base::LowerCase(key);
    if (k == "back") {
        ShowPreviousPicture();
    } else if (k == "next") {
        ShowNextPicture();
    } else if (k == "clipboard") {
        CopyPictureToClipboard();
    } else if (k == "wallpaper") {
        SetAsWallpaper();
    } else if (k == "bmp") {
        TryStep([&] { ShowSaveAsDialog(); });
    } else if (k == "close") {
        Unload();
    }
}

}  // namespace browser
