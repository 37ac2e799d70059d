#pragma once
// The commands on finds over the browser's test window: the controls of Form1 that they use
// besides the browser's, a host for the viewer, the save-as and rename windows, a recording
// shell, and a way to act inside a modal window's message loop.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BitmapFile.h"
#include "BitmapPixels.h"
#include "browser/BrowserFixture.h"
#include "browser/FindCommands.h"
#include "browser/Form2.h"
#include "browser/Form3.h"
#include "browser/Form6.h"
#include "browser/ViewerHost.h"
#include "forms/MsgBox.h"
#include "forms/PictureBox.h"
#include "forms/StatusBar.h"
#include "services/ShellPlatform.h"

namespace browser::testing {

inline std::string EnglishFile() {
    return std::string(KG_FIXTURE_DIR) + "/../../data/Language/English.ini";
}

class TestViewerHost : public ViewerHost {
   public:
    explicit TestViewerHost(BrowserWindow& w) : w_(w) {}
    forms::Form& MainForm() override { return w_.Form(); }
    std::string AppFolder() const override { return w_.Store().AppFolder(); }
    std::string GiveToForm3NextPicture(long index) override {
        return w_.B().GiveToForm3NextPicture(static_cast<int>(index));
    }
    std::string LanguageFile() const override { return EnglishFile(); }
    std::string LanguageMessage(int number) const override {
        switch (number) {
            case 5:
                return "Files";
            case 9:
                return "already exists. would you like to overwrite?";
            case 10:
                return "Choose a valid Filename.";
            case 13:
                return "Are you sure you want to delete";
            default:
                return "message_" + std::to_string(number);
        }
    }
    SaveAsValues SaveAs() override { return {saveAsPath, saveAsWidth, saveAsHeight, saveAsColors}; }
    std::string& LastFolder() override { return lastFolder; }
    std::string& LastSelectedFolder() override { return lastSelectedFolder; }
    void LoadCacheFiles(const std::string& code) override { w_.Store().LoadCacheFiles(code); }
    double DialogGradientColor() const override { return 16777215.0; }

    std::string saveAsPath;
    std::int32_t saveAsWidth = 0, saveAsHeight = 0, saveAsColors = 0;
    std::string lastFolder = "C:\\";
    std::string lastSelectedFolder = "C:\\";

   private:
    BrowserWindow& w_;
};

// The shell as the commands reach it: opens are recorded, the folder dialog answers `folder`
// (cancelled when empty), copies are done by hand unless the file's name is in `abort`, or by
// the platform's own shell with its questions when `realCopy` is set.
class TestShell : public services::SystemShellPlatform {
   public:
    HINSTANCE ShellOpen(HWND, const char*, const char* file, const char*, const char*,
                        int) override {
        opened.push_back(file);
        return reinterpret_cast<HINSTANCE>(42);
    }
    PIDLIST_ABSOLUTE FolderDialog(BROWSEINFOA& info) override {
        dialogTitles.push_back(info.lpszTitle ? info.lpszTitle : "");
        return folder.empty() ? nullptr : ILCreateFromPathA(folder.c_str());
    }
    int FileOperation(SHFILEOPSTRUCTA& op) override {
        if (realCopy) return SystemShellPlatform::FileOperation(op);
        const std::string from = op.pFrom, to = op.pTo;
        const std::string name = from.substr(from.rfind('\\') + 1);
        if (std::find(abort.begin(), abort.end(), name) != abort.end()) {
            op.fAnyOperationsAborted = TRUE;
            return 0;
        }
        std::string target = to;
        if (target.back() != '\\') target += '\\';
        return CopyFileA(from.c_str(), (target + name).c_str(), FALSE) ? 0 : 1;
    }
    BOOL SetWallpaper(const char* path) override {
        wallpapers.push_back(path);
        return TRUE;
    }

    std::vector<std::string> opened, dialogTitles, wallpapers, abort;
    std::string folder;
    bool realCopy = false;
};

// Runs `action` once the next message loop (a modal window's) picks up a posted message.
class LoopAction : public forms::Window {
   public:
    LoopAction() { Create({.parent = HWND_MESSAGE, .ownClass = forms::WindowClass::Plain}); }
    void Post(std::function<void()> action) {
        actions_.push_back(std::move(action));
        PostMessageA(Hwnd(), WM_APP, 0, 0);
    }

   protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_APP && !actions_.empty()) {
            auto action = std::move(actions_.front());
            actions_.erase(actions_.begin());
            action();
            return 0;
        }
        return Window::OnMessage(msg, wp, lp);
    }

   private:
    std::vector<std::function<void()>> actions_;
};

// The browser's window with PicClipboard, Picture2, the Edit menu and ZelButton6, and the
// commands on it.
class CommandsWindow {
   public:
    CommandsWindow() : host(w) {
        forms::Form& f = w.Form();
        for (const char* name : {"PicClipboard", "Picture2"}) {
            auto box = std::make_unique<forms::PictureBox>();
            box->SetAutoSize(true);
            box->Surface().SetScaleMode(forms::ScaleMode::Pixels);
            box->Surface().SetAutoRedraw(true);
            box->SetVisible(false);
            f.AddControl(std::move(box), name);
        }
        forms::MenuItem& edit = f.Menus().Add("edit_menu", "Edit");
        for (const auto& [name, caption] : kEditEntries) {
            edit.Add(name, caption);
        }
        auto& status = w.Get<forms::StatusBar>("StatusBar1");
        for (int panel = 0; panel < 3; ++panel) status.AddPanel("");
        commands = std::make_unique<FindCommands>(f, w.B(), host);
    }
    ~CommandsWindow() {
        commands->CloseViewer();
        commands.reset();
    }

    forms::MenuItem& Menu(const char* name) { return *w.Form().Menus().Find(name); }
    // Shows a format's first page, as a click on the side bar does.
    void ShowFormat(const std::string& code) {
        w.state.CurrentFormat = code;
        w.B().ShowFormatGroup(code);
        forms::PumpPendingMessages();
    }
    // Selects and clicks item `i` of the list.
    void ClickItem(int i) {
        w.List().SetSelected(i, true);
        w.List().onClick();
    }
    // Ticks or clears item `i` as a user does: a click of the left button on its check box.
    void ClickCheckBox(int i) {
        const HWND list = w.List().Hwnd();
        const POINT at = CheckBoxCentre(list, i);
        ASSERT_GE(at.x, 0) << "item " << i << " shows no check box";
        const LPARAM lp = MAKELPARAM(at.x, at.y);
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, lp);
        SendMessageA(list, WM_LBUTTONUP, 0, lp);
        forms::PumpPendingMessages();
    }
    // The centre of the points of item `i` that the list takes for its check box; -1, -1 when
    // it shows none.
    static POINT CheckBoxCentre(HWND list, int i) {
        RECT r{};
        r.left = LVIR_BOUNDS;
        if (!SendMessageA(list, LVM_GETITEMRECT, i - 1, reinterpret_cast<LPARAM>(&r))) {
            return {-1, -1};
        }
        long sx = 0, sy = 0, n = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left - 20; x < r.right; ++x) {
                LVHITTESTINFO hit{};
                hit.pt = {x, y};
                SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
                if (hit.iItem == i - 1 && (hit.flags & LVHT_ONITEMSTATEICON)) {
                    sx += x;
                    sy += y;
                    ++n;
                }
            }
        }
        return n ? POINT{sx / n, sy / n} : POINT{-1, -1};
    }

    static constexpr std::pair<const char*, const char*> kEditEntries[] = {
        {"show_picture_inside_menu", "View"},
        {"play_now_menu", "Open"},
        {"explore_folder_menu", "Explore Folder"},
        {"save_as_menu", "Save As ..."},
        {"copy_to_folder_menu", "Copy To Folder"},
        {"move_to_folder_menu", "Move To Folder"},
        {"copy_image_to_clipboard_menu", "Copy Image To Clipboard"},
        {"set_picture_as_wallpaper", "Set Wallpaper"},
        {"rename_menu", "Rename"},
        {"delete_item_menu", "Delete"},
        {"delete_all_menu", "Delete All"},
        {"select_all_menu2", "Select All"},
        {"select_none_menu2", "Select None"},
    };

    BrowserWindow w;
    TestViewerHost host;
    TestShell shell;
    services::ScopedShellPlatform useShell{shell};
    forms::RecordingMessageSink messages;
    std::unique_ptr<FindCommands> commands;
};

using testing_support::CornerPictureFile;
using testing_support::BitmapPixels;
using testing_support::ClipboardPixelsNotThePictures;
using testing_support::FilePixelsNotThePictures;
using testing_support::PixelsNotThePictures;

}  // namespace browser::testing
