// Shell operations, dialogs behind the platform seam, the file list and the wallpaper.

#include "services/Shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <shlobj.h>

#include <vector>

#include "TempDir.h"
#include "forms/Form.h"
#include "forms/ImageList.h"
#include "forms/ListView.h"
#include "forms/MsgBox.h"
#include "forms/Picture.h"
#include "services/FileList.h"
#include "services/Paths.h"
#include "services/ShellPlatform.h"

using namespace services;
using testing_support::TempDir;

namespace {

// Keeps a copy of the file name, because the pointer need not outlive the call. For the other
// strings only their presence is noted.
struct OpenCall {
    HWND owner;
    bool verbGiven, paramsGiven, folderGiven;
    std::string file;
    int show;
};

// Records opens and wallpapers without carrying them out. Copies are recorded and then really
// performed, unless abortCopy is set.
class RecordingPlatform : public SystemShellPlatform {
public:
    std::vector<OpenCall> opens;
    std::vector<std::string> wallpapers;
    bool abortCopy = false;
    // A plain copy of the structure, whose pointers may be stale once the call is over. The path
    // lists are therefore kept separately in from and to.
    SHFILEOPSTRUCTA lastOperation{};
    std::string from, to;

    HINSTANCE ShellOpen(HWND owner, const char* verb, const char* file, const char* params,
                        const char* folder, int show) override {
        opens.push_back({owner, verb != nullptr, params != nullptr, folder != nullptr, file, show});
        // ShellExecute reports success with a value above 32.
        return reinterpret_cast<HINSTANCE>(33);
    }
    int FileOperation(SHFILEOPSTRUCTA& op) override {
        lastOperation = op;
        from.assign(op.pFrom, ListLength(op.pFrom));
        to.assign(op.pTo, ListLength(op.pTo));
        if (!abortCopy) return SystemShellPlatform::FileOperation(op);
        // Imitates a user who cancels: the function returns 0, and only this flag tells that the
        // copy was not done.
        op.fAnyOperationsAborted = TRUE;
        return 0;
    }
    BOOL SetWallpaper(const char* path) override {
        wallpapers.push_back(path);
        return TRUE;
    }

private:
    static std::size_t ListLength(const char* list) {  // up to and including the double NUL
        std::size_t n = 0;
        while (list[n] || list[n + 1]) ++n;
        // The loop stops at the first of two adjacent NULs, and both are counted: for "ab"
        // followed by two NULs, n is 2 and the length 4.
        return n + 2;
    }
};

// Seven calls, of which three reach the platform: an existing file, an existing folder and a full
// web address. A scheme without a host and an empty string are dropped like the commands.
TEST(Shell, OpenWithShellOpensExistingPathsOnly) {
    TempDir dir;
    const std::string file = dir.File("1_song.mp3.MID");
    testing_support::WriteFile(file, "MThd");
    RecordingPlatform platform;
    ScopedShellPlatform use(platform);
    OpenWithShell(file);
    OpenWithShell(dir.Path().string());
    OpenWithShell("https://www.example.com/kelvora/");
    OpenWithShell("calc");  // names no file: never handed to the shell
    OpenWithShell("cmd /c del x");
    OpenWithShell("http://");
    OpenWithShell("");
    ASSERT_EQ(platform.opens.size(), 3u);
    const OpenCall& call = platform.opens[0];
    EXPECT_EQ(call.owner, nullptr);
    // Verb, parameters and folder must be null pointers, not empty strings, so that the shell uses
    // its default action.
    EXPECT_FALSE(call.verbGiven || call.paramsGiven || call.folderGiven);
    EXPECT_EQ(call.file, file);
    EXPECT_EQ(call.show, SW_SHOWNORMAL);
    EXPECT_EQ(platform.opens[1].file, dir.Path().string());
    EXPECT_EQ(platform.opens[2].file, "https://www.example.com/kelvora/");
}

// The target argument only selects a folder. Its own file name is dropped, and the copy keeps the
// name of the source.
TEST(Shell, CopyFileToFolderCopiesUnderTheSourceName) {
    TempDir dir;
    const std::string source = dir.File("12_picture.exe.GIF");
    testing_support::WriteFile(source, "GIF89a-bytes");
    CreateDirectoryA(dir.File("Out").c_str(), nullptr);
    RecordingPlatform platform;
    ScopedShellPlatform use(platform);
    // Collects message boxes, so a failure can be checked without a dialog waiting for a click.
    forms::RecordingMessageSink messages;

    EXPECT_TRUE(CopyFileToFolder(nullptr, source, dir.File("Out\\name.gif")));
    EXPECT_EQ(testing_support::ReadFile(dir.File("Out\\12_picture.exe.GIF")), "GIF89a-bytes");
    EXPECT_EQ(GetFileAttributesA(dir.File("Out\\name.gif").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(platform.lastOperation.wFunc, static_cast<UINT>(FO_COPY));
    EXPECT_EQ(platform.lastOperation.fFlags, 0x180);
    // The shell reads a list of paths that ends with a double NUL. With one of them missing it
    // would read on past the end of the name.
    EXPECT_EQ(platform.from, source + std::string(2, '\0'));
    EXPECT_EQ(platform.to, dir.File("Out\\") + std::string(2, '\0'));
    EXPECT_TRUE(messages.Calls().empty());

    platform.abortCopy = true;
    EXPECT_FALSE(CopyFileToFolder(nullptr, source, dir.File("Out\\")));
    // The last part of the path is cut off even when it ends in a backslash: for "Out\" the target
    // is the folder above.
    EXPECT_EQ(platform.to, dir.Path().string() + "\\" + std::string(2, '\0'));
    // The cancelled copy shows exactly one message box, while the successful copy above showed
    // none.
    ASSERT_EQ(messages.Calls().size(), 1u);
    EXPECT_EQ(messages.Calls()[0].prompt, "Operation Failed");
    EXPECT_EQ(messages.Calls()[0].Buttons(), static_cast<UINT>(MB_OK));
}

// Answers the folder dialog: runs its callback against a window that records what it is sent,
// then returns the item list of `answer` (or cancels).
class FolderPlatform : public SystemShellPlatform {
public:
    std::string answer;
    UINT flags = 0;
    std::string title;
    HWND owner = nullptr;
    std::string selected;
    BOOL selectedByPath = FALSE;

    // Stands in for the system dialog. It notes the request, then sends the callback the message a
    // real dialog sends once it is ready, which makes the callback choose the starting folder.
    PIDLIST_ABSOLUTE FolderDialog(BROWSEINFOA& info) override {
        flags = info.ulFlags;
        title = info.lpszTitle ? info.lpszTitle : "";
        owner = info.hwndOwner;
        HWND dialog =
            CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        // The pointer must be stored before DialogProc is installed, because DialogProc looks it
        // up for each message.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DialogProc));
        info.lpfn(dialog, BFFM_INITIALIZED, 0, info.lParam);
        DestroyWindow(dialog);
        // The caller takes over the item list. A null result means that the user cancelled.
        return answer.empty() ? nullptr : ILCreateFromPathA(answer.c_str());
    }

private:
    static LRESULT CALLBACK DialogProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<FolderPlatform*>(GetWindowLongPtrA(h, GWLP_USERDATA));
        if (msg == BFFM_SETSELECTIONA && self) {
            // A true wParam says that lParam is a path string and not an item list. The string is
            // copied at once, as it belongs to the sender.
            self->selectedByPath = static_cast<BOOL>(wp);
            self->selected = reinterpret_cast<const char*>(lp);
            return 0;
        }
        return DefWindowProcA(h, msg, wp, lp);
    }
};

TEST(Shell, BrowseForFolder) {
    TempDir dir;
    FolderPlatform platform;
    ScopedShellPlatform use(platform);
    platform.answer = dir.Path().string();
    // Not a real window; it only has to arrive unchanged in the dialog's owner field.
    HWND owner = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(BrowseForFolder(owner, "C:\\windows", "Copy to"), dir.Path().string());
    EXPECT_EQ(platform.selected, "C:\\windows");
    EXPECT_TRUE(platform.selectedByPath);
    EXPECT_EQ(platform.flags, static_cast<UINT>(BIF_RETURNONLYFSDIRS));
    EXPECT_EQ(platform.title, "Copy to");
    EXPECT_EQ(platform.owner, owner);

    platform.answer.clear();
    EXPECT_EQ(BrowseForFolder(nullptr, "", "t", true, true, true, true, true), "");
    // The flags expected when all five optional switches are on. The call above, with none of
    // them, sets only BIF_RETURNONLYFSDIRS.
    EXPECT_EQ(platform.flags, 0x405Bu);
}

// The platform's own folder dialog, closed as soon as it is shown; records the title it shows.
class ShownFolderDialog : public SystemShellPlatform {
public:
    std::string prefix;  // the start of every title offered
    std::string shown;
    bool shownWhole = false;

    PIDLIST_ABSOLUTE FolderDialog(BROWSEINFOA& info) override {
        // Puts this class's callback in front of the caller's own. The original function and its
        // data are saved, since the single data slot now has to carry this object.
        inner_ = info.lpfn;
        innerData_ = info.lParam;
        info.lpfn = &Callback;
        info.lParam = reinterpret_cast<LPARAM>(this);
        return SHBrowseForFolderA(&info);
    }

private:
    static int CALLBACK Callback(HWND dialog, UINT msg, LPARAM lp, LPARAM data) {
        auto* self = reinterpret_cast<ShownFolderDialog*>(data);
        // The caller's callback runs first, with its own data, so that the title is settled before
        // it is read and measured.
        const int result = self->inner_(dialog, msg, lp, self->innerData_);
        if (msg != BFFM_INITIALIZED) return result;
        EnumChildWindows(dialog, &Read, data);
        // Posted, not sent: the cancel is handled only after the dialog has finished initialising,
        // not in the middle of this callback.
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return result;
    }
    static BOOL CALLBACK Read(HWND child, LPARAM data) {
        auto* self = reinterpret_cast<ShownFolderDialog*>(data);
        char text[1024] = {};
        GetWindowTextA(child, text, sizeof text);
        // Returning TRUE continues with the next child window. The title is recognised by its
        // beginning, because the dialog contains other texts as well.
        if (std::string(text).rfind(self->prefix, 0) != 0) return TRUE;
        self->shown = text;
        RECT client{}, need{};
        GetClientRect(child, &client);
        need.right = client.right;
        HDC dc = GetDC(child);
        // The measurement needs the font the control draws with. With the default font of the
        // context, the lines would break elsewhere.
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(child, WM_GETFONT, 0, 0)));
        // DT_CALCRECT draws nothing. It keeps the given width and extends the bottom edge to the
        // height the wrapped text needs.
        DrawTextA(dc, text, -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL);
        SelectObject(dc, old);
        ReleaseDC(child, dc);
        // The title is shown whole if the height it needs does not exceed the height of the
        // control.
        self->shownWhole = need.bottom <= client.bottom;
        return FALSE;
    }
    BFFCALLBACK inner_ = nullptr;
    LPARAM innerData_ = 0;
};

// The folder dialog shows the longest title that it shows whole: all the names that fit, never
// a line cut after a comma.
TEST(Shell, FolderDialogShowsTheLongestTitleThatFits) {
    ShownFolderDialog platform;
    ScopedShellPlatform use(platform);
    platform.prefix = "Copy To Folder:";
    const std::string name = "1234_a_rather_long_source_file_name.dll.GIF";
    std::vector<std::string> titles;
    // Offers the titles from longest to shortest: five names, then four to one with ", ..." at the
    // end, and last the count alone.
    for (int most = 5; most >= 0; --most) {
        std::string title = "Copy To Folder: 5 Files";
        if (most > 0) title += " - ";
        for (int k = 0; k < most; ++k) title += (k ? ", " : "") + name;
        if (most > 0 && most < 5) title += ", ...";
        titles.push_back(title);
    }
    // The dialog is cancelled as soon as it appears, so an empty path is the expected answer. What
    // matters is the title it had shown.
    EXPECT_EQ(BrowseForFolderFitted(nullptr, "C:\\windows", titles), "");
    EXPECT_TRUE(std::find(titles.begin(), titles.end(), platform.shown) != titles.end()) << platform.shown;
    EXPECT_NE(platform.shown, titles.front());  // five long names do not fit
    EXPECT_NE(platform.shown, titles.back());   // one does
    EXPECT_TRUE(platform.shownWhole) << platform.shown;
    // A short title stands as it is.
    EXPECT_EQ(BrowseForFolderFitted(nullptr, "C:\\windows", {"Copy To Folder: 2 Files - a.GIF, b.GIF", "Copy To Folder: 2 Files"}), "");
    EXPECT_EQ(platform.shown, "Copy To Folder: 2 Files - a.GIF, b.GIF");
}

// Plays the save dialog: keeps the request, then either fills in the prepared answer or, if that
// is empty, reports a cancel.
class SavePlatform : public SystemShellPlatform {
public:
    std::string answer;
    OPENFILENAMEA seen{};
    std::string filter;
    BOOL SaveFileDialog(OPENFILENAMEA& dialog) override {
        seen = dialog;
        const char* f = dialog.lpstrFilter;
        std::size_t n = 0;
        while (f[n] || f[n + 1]) ++n;
        // Copies the filter with both closing NULs, because the structure saved above holds only
        // the pointer.
        filter.assign(f, n + 2);
        if (answer.empty()) return FALSE;
        // Writes at most nMaxFile bytes, NUL included, so a long answer is cut and cannot run over
        // the caller's buffer.
        lstrcpynA(dialog.lpstrFile, answer.c_str(), static_cast<int>(dialog.nMaxFile));
        return TRUE;
    }
};

TEST(Shell, ShowSaveDialog) {
    SavePlatform platform;
    ScopedShellPlatform use(platform);
    platform.answer = "C:\\reports\\scan.html";
    // 26 bytes: 18 of description, 6 of pattern and a NUL after each. The length must be given, or
    // the string would end at the first NUL.
    const std::string filter("Web Pages (*.html)\0*.html\0", 26);
    EXPECT_EQ(ShowSaveDialog(nullptr, filter, "Save Scan", OFN_OVERWRITEPROMPT),
              "C:\\reports\\scan.html");
    EXPECT_EQ(platform.seen.lStructSize, sizeof(void*) == 8 ? 136u : 76u);  // without the later fields
    EXPECT_EQ(platform.seen.nMaxFile, 255u);
    EXPECT_EQ(platform.seen.nMaxFileTitle, 255u);
    EXPECT_EQ(platform.seen.nFilterIndex, 0u);
    EXPECT_EQ(platform.seen.Flags, static_cast<DWORD>(OFN_OVERWRITEPROMPT));
    EXPECT_EQ(platform.seen.lpstrInitialDir, nullptr);
    EXPECT_EQ(platform.seen.lpstrDefExt, nullptr);
    EXPECT_EQ(std::string(platform.seen.lpstrTitle), "Save Scan");
    // The dialog needs one more NUL to end the list, so 27 bytes must arrive for the 26 passed in.
    EXPECT_EQ(platform.filter, std::string("Web Pages (*.html)\0*.html\0\0", 27));

    platform.answer.clear();
    EXPECT_EQ(ShowSaveDialog(nullptr, filter, "Save Scan", 0), "");
}

TEST(Shell, WallpaperGoesToThePlatform) {
    EXPECT_EQ(WallpaperBitmapPath(), GetWindowsFolder() + "KVG_WALL.bmp");
    RecordingPlatform platform;
    ScopedShellPlatform use(platform);
    EXPECT_TRUE(SetDesktopWallpaper("C:\\WINDOWS\\KVG_WALL.BMP"));
    // The path must arrive as given, upper case included. The recording platform leaves the real
    // desktop unchanged.
    EXPECT_EQ(platform.wallpapers, std::vector<std::string>{"C:\\WINDOWS\\KVG_WALL.BMP"});
}

TEST(Shell, WallpaperWrittenToTheUsersProfile) {
    // A 1x1 24-bit bitmap at the wallpaper's place, then the real platform call.
    const std::string path = WallpaperBitmapPath();
    const unsigned char bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0,   0, 0,  40,
                                 0,   0,   0,  1, 0, 0, 0, 1, 0, 0, 0,  1,   0, 24, 0,
                                 0,   0,   0,  0, 4, 0, 0, 0, 0, 0, 0,  0,   0, 0,  0,
                                 0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  255, 0};
    testing_support::WriteFile(path, std::string(reinterpret_cast<const char*>(bmp), sizeof bmp));
    // Taken only after the file has been written, because Windows gives a short name only for a
    // path that exists.
    const std::string shortPath = GetShortPath(path);
    ASSERT_FALSE(shortPath.empty());
    EXPECT_TRUE(SetDesktopWallpaper(shortPath));
    char stored[MAX_PATH] = {};
    DWORD size = sizeof stored;
    // Reads the setting back from the user's registry, which shows that the wallpaper was saved
    // there and not merely shown.
    ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, "Control Panel\\Desktop", "Wallpaper", RRF_RT_REG_SZ,
                           nullptr, stored, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::string(stored), shortPath);
}

TEST(Shell, IsUserAdminUnderWine) { EXPECT_EQ(IsUserAdmin(), IsUserAnAdmin() == 1); }

std::string ShellTypeName(const std::string& path) {
    // Zeroed first, so a failed query yields an empty name.
    SHFILEINFOA info{};
    SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, SHGFI_TYPENAME);
    return info.szTypeName;
}

// A hidden form with a report-view list of two columns and an image list whose image 1 is the
// default icon.
class ListHost {
public:
    ListHost() {
        form_.Load();
        // The form owns the control; list_ only points to it and is valid as long as the form.
        list_ = &static_cast<forms::ListView&>(
            form_.AddControl(std::make_unique<forms::ListView>(), "lvDir"));
        list_->SetView(forms::ListViewMode::Report);
        list_->AddColumn("Name", 1500);
        list_->AddColumn("Type", 1500);
        // LoadIcon returns an icon shared by the system that must not be destroyed, so the picture
        // gets a copy.
        HICON fallback = CopyIcon(LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION)));
        images_.Add(forms::Picture::FromIcon(fallback), "FILE");
    }
    forms::ListView& List() { return *list_; }
    forms::ImageList& Images() { return images_; }
    // Items and images count from 1 here but from 0 in the list-view control, hence the shift in
    // both directions.
    int ImageOf(int item) const {
        LVITEMA entry{};
        entry.mask = LVIF_IMAGE;
        entry.iItem = item - 1;
        SendMessageA(list_->Hwnd(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&entry));
        return entry.iImage + 1;
    }

private:
    forms::Form form_{"FileListHost"};
    forms::ListView* list_ = nullptr;
    forms::ImageList images_;
};

// Adds files, a missing file and folders one after another. Item numbers, keys and image counts
// all build on the additions before them.
TEST(FileList, AddsItemsWithOneImagePerShellIcon) {
    TempDir dir;
    testing_support::WriteFile(dir.File("a.txt"), "a");
    testing_support::WriteFile(dir.File("b.txt"), "b");
    ListHost host;
    forms::ListView& list = host.List();
    const std::string folder = dir.Path().string() + "\\";

    std::string lastName, key;
    EXPECT_EQ(AddFileListItem("a.txt", folder, lastName, key, list, 1, host.Images()), 1);
    EXPECT_EQ(key, "@0");
    EXPECT_EQ(lastName, "a.txt");
    EXPECT_EQ(AddFileListItem("b.txt", folder, lastName, key, list, 1, host.Images()), 2);
    EXPECT_EQ(key, "@1");
    // A file that does not exist still gets its row and key, but the type column checked below
    // stays empty.
    EXPECT_EQ(AddFileListItem("gone.txt", folder, lastName, key, list, -1, host.Images()), 3);
    EXPECT_EQ(key, "@2");
    EXPECT_EQ(list.Key(3), "@2");

    EXPECT_EQ(
        reinterpret_cast<HIMAGELIST>(SendMessageA(list.Hwnd(), LVM_GETIMAGELIST, LVSIL_SMALL, 0)),
        host.Images().Handle());
    EXPECT_EQ(list.Text(1), "a.txt");
    const std::string typeName = GetExtensionTypeName("txt");
    EXPECT_FALSE(typeName.empty());
    EXPECT_EQ(list.SubItem(1, 1), typeName);
    EXPECT_EQ(list.SubItem(3, 1), "");

    // Wine gives text files the icon index 0: they keep image 1.
    SHFILEINFOA info{};
    // With no device context there is nothing to draw on; the call is used only to learn the
    // icon's index.
    ASSERT_TRUE(DrawShellSmallIcon(dir.File("a.txt"), nullptr, info));
    // Only an index above 0 gets a key of the form "K<index>". Index 0 falls back to image 1, the
    // default icon.
    const int textImage =
        info.iIcon > 0 ? host.Images().IndexOf("K" + std::to_string(info.iIcon)) : 1;
    EXPECT_EQ(host.ImageOf(1), textImage);
    EXPECT_EQ(host.ImageOf(2), textImage);

    // Two folders share one shell icon with an index above 0: one image "K<index>" for both.
    CreateDirectoryA(dir.File("one").c_str(), nullptr);
    CreateDirectoryA(dir.File("two").c_str(), nullptr);
    ASSERT_TRUE(DrawShellSmallIcon(dir.File("one"), nullptr, info));
    // The rest of the test needs an index above 0, since index 0 would never add an image.
    ASSERT_GT(info.iIcon, 0);
    const int before = host.Images().Count();
    EXPECT_TRUE(IsImageKeyFree(host.Images(), info.iIcon));
    const int first = AddFileListItem("one", folder, lastName, key, list, 1, host.Images());
    const int second = AddFileListItem("two", folder, lastName, key, list, 1, host.Images());
    EXPECT_FALSE(IsImageKeyFree(host.Images(), info.iIcon));
    // Two folders, but one new image: the second addition finds the key already taken and uses
    // that image again.
    EXPECT_EQ(host.Images().Count(), before + 1);
    const int folderImage = host.Images().IndexOf("K" + std::to_string(info.iIcon));
    EXPECT_EQ(folderImage, before + 1);
    EXPECT_EQ(host.ImageOf(first), folderImage);
    EXPECT_EQ(host.ImageOf(second), folderImage);
    EXPECT_EQ(list.SubItem(second, 1), ShellTypeName(dir.File("two")));

    // A key left in use by an earlier item is not given twice.
    list.Remove(1);
    AddFileListItem("b.txt", folder, lastName, key, list, 1, host.Images());
    // Five items received @0 to @4. With one removed, four are left, and a key made from the count
    // alone would be @4, which the last folder still holds.
    EXPECT_EQ(key, "@5");
}

// A list filled with the per-extension cache shows what asking the shell for every file shows:
// the type name follows the extension's case, files of types with icons of their own are asked
// one by one, and a file gone since it was listed keeps image 1 and no type name.
TEST(FileList, TheCacheShowsWhatTheShellShowsForEachFile) {
    TempDir dir;
    const std::string folder = dir.Path().string() + "\\";
    // Chosen so that a cache could go wrong: the same extension in different case, no extension,
    // several files of types with their own icons, and gone.txt after txt has already been seen.
    const std::vector<std::string> names = {"a.txt", "B.TXT", "c.txt", "noext", "d.bmp", "e.BMP", "one.exe",
                                            "two.exe", "f.ico", "g.ico", "h.ani", "gone.txt", "i.txt"};
    for (const std::string& name : names) {
        if (name != "gone.txt") testing_support::WriteFile(folder + name, "x");
    }
    CreateDirectoryA((folder + "j.txt").c_str(), nullptr);  // a folder: never a file's answer

    ListHost asked, cached;
    // Shared by all additions to the cached list, so later names can meet answers stored for
    // earlier ones. The other list never uses it.
    ShellIconCache cache;
    std::string lastName, key;
    for (const std::string& name : names) {
        AddFileListItem(name, folder, lastName, key, asked.List(), 1, asked.Images());
        AddFileListItem(name, folder, lastName, key, cached.List(), 1, cached.Images(), &cache);
    }
    AddFileListItem("j.txt", folder, lastName, key, asked.List(), 1, asked.Images());
    AddFileListItem("j.txt", folder, lastName, key, cached.List(), 1, cached.Images(), &cache);
    ASSERT_EQ(cached.List().Count(), asked.List().Count());
    for (int i = 1; i <= asked.List().Count(); ++i) {
        EXPECT_EQ(cached.ImageOf(i), asked.ImageOf(i)) << cached.List().Text(i);
        EXPECT_EQ(cached.List().SubItem(i, 1), asked.List().SubItem(i, 1)) << cached.List().Text(i);
    }
    // Equal totals show that the cache neither adds an icon twice nor leaves one out.
    EXPECT_EQ(cached.Images().Count(), asked.Images().Count());
    EXPECT_EQ(cached.List().SubItem(12, 1), "");  // gone.txt
    EXPECT_NE(cached.List().SubItem(14, 1), cached.List().SubItem(13, 1));  // the folder j.txt
}

TEST(FileList, DrawsTheSmallIcon) {
    TempDir dir;
    testing_support::WriteFile(dir.File("note.txt"), "x");
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    // The negative height makes the bitmap top-down: 16 by 16 pixels with 32 bits each.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP surface = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, surface);
    // Starts from plain white, so that a single pixel of another colour proves that something was
    // drawn.
    PatBlt(dc, 0, 0, 16, 16, WHITENESS);
    SHFILEINFOA info{};
    EXPECT_TRUE(DrawShellSmallIcon(dir.File("note.txt"), dc, info));
    bool drewSomething = false;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) drewSomething |= GetPixel(dc, x, y) != RGB(255, 255, 255);
    }
    EXPECT_TRUE(drewSomething);
    EXPECT_FALSE(std::string(info.szTypeName).empty());
    // The bitmap must be taken out of the context before it is deleted, since a selected one
    // cannot be.
    SelectObject(dc, old);
    DeleteObject(surface);
    DeleteDC(dc);
}

TEST(FileList, ExtensionTypeNames) {
    // The same folder and name that GetExtensionTypeName uses for its trial file. The check after
    // the first call shows that the file does not stay behind.
    const std::string probe = GetAppFolder() + "22_test_44.";
    EXPECT_FALSE(GetExtensionTypeName("txt").empty());
    EXPECT_EQ(GetFileAttributesA((probe + "txt").c_str()), INVALID_FILE_ATTRIBUTES);
    // Path separators, a colon, a wildcard, 100 characters and a line break. Each must give an
    // empty name, as none of them can be a plain extension.
    const std::string bad[] = {"..\\..\\evil", "a/b", "x:y", "t?t", std::string(100, 'e'), "a\nb"};
    for (const std::string& ext : bad) {
        EXPECT_EQ(GetExtensionTypeName(ext), "") << ext;
    }
    // A file of the probe's name that is not ours stays untouched.
    testing_support::WriteFile(probe + "kgx", "user data");
    EXPECT_EQ(GetExtensionTypeName("kgx"), "");
    EXPECT_EQ(testing_support::ReadFile(probe + "kgx"), "user data");
    // The function rightly left this file alone, so the test has to remove it, or it would be
    // there in the next run.
    DeleteFileA((probe + "kgx").c_str());
}

}  // namespace
