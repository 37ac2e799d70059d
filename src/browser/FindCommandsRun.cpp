// The commands on saved finds: View, Open, Explore Folder, Save As, Copy and Move To Folder,
// clipboard, wallpaper, Rename, Delete, Delete All, Select All and None.

#include <algorithm>
#include <fstream>
#include <iterator>

#include "browser/Browser.h"
#include "browser/FindCommands.h"
#include "browser/FindCommandsPictures.h"
#include "browser/Form2.h"
#include "browser/Form3.h"
#include "browser/Form6.h"
#include "browser/ViewerHost.h"
#include "browser/ViewerSteps.h"
#include "browser/rules/FindRules.h"
#include "browser/rules/RenameRules.h"
#include "forms/DoEvents.h"
#include "forms/Form.h"
#include "forms/ListView.h"
#include "forms/MsgBox.h"
#include "forms/PictureBox.h"
#include "forms/Screen.h"
#include "forms/StatusBar.h"
#include "pictures/win/PictureLoader.h"
#include "services/Paths.h"
#include "services/Shell.h"

namespace browser {
namespace {

// The finds named by name in the Delete question and in the title of the folder dialog.
constexpr std::size_t kNamesInQuestion = 5;
constexpr std::size_t kNamesInFolderTitle = kNamesInQuestion;

void SetPointer(forms::MousePointer pointer) { forms::Screen::SetMousePointer(pointer); }

// The copy landed: a file of the target's name holds the same bytes as the find, and it is not
// the find itself.
bool SameContentElsewhere(const std::string& source, const std::string& target) {
    char a[MAX_PATH] = {}, b[MAX_PATH] = {};
    if (!GetFullPathNameA(source.c_str(), MAX_PATH, a, nullptr) ||
        !GetFullPathNameA(target.c_str(), MAX_PATH, b, nullptr) || lstrcmpiA(a, b) == 0) {
        return false;
    }
    const auto size = FileLength(source);
    if (!size || FileLength(target) != size) {
        return false;
    }
    std::ifstream x(source, std::ios::binary), y(target, std::ios::binary);
    return x && y &&
           std::equal(std::istreambuf_iterator<char>(x), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(y), std::istreambuf_iterator<char>());
}

// Deletes one find; the error's text (number and description) when it could not.
std::optional<std::string> DeleteFind(const std::string& path) {
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileA(path.c_str())) {
        return std::nullopt;
    }
    return FileErrorText(GetLastError());
}

}  // namespace

void FindCommands::View() {
    if (!FindClicked()) {
        return;
    }
    const int i = List().SelectedItem();
    if (i < 1) {
        return;
    }
    const std::string path = List().Key(i);
    if (IsSoundOrVideo(path, MediaTest::View)) {
        Open();
        return;
    }
    Form3& viewer = *viewer_;
    viewer.Load();
    const auto& files = browser_.Page().PageFiles;
    const long count = files.empty() ? 0 : static_cast<long>(files.size()) - 1;
    viewer.ARXIKOPOIHSH_COUNTER(path, i - 1, count);
    viewer.SetTag(path);
    viewer.CreateThumbs(path);
    viewer.SetCaption(MenuCaption("show_picture_inside_menu") + " - " + FindFileName(path));
    viewer.Show();
    BringWindowToTop(viewer.Hwnd());  // an open viewer may lie behind the main window
}

void FindCommands::Open() {
    if (!FindClicked()) {
        return;
    }
    services::OpenWithShell(List().Key(ClickedItem()));
}

void FindCommands::ExploreFolder() {
    if (!FindClicked()) {
        return;
    }
    // The folder that holds the find, whatever the length of its format code.
    services::OpenWithShell(FindFolder(List().Key(ClickedItem())));
}

void FindCommands::SaveAs() {
    if (PanesShown() || ClickedItem() < 1) {
        return;
    }
    const std::string path = SelectedPath();
    if (path.empty()) {
        return;
    }
    auto& picture2 = form_.Get<forms::PictureBox>("Picture2");
    picture2.SetPicture(forms::Picture());
    picture2.Surface().Cls();
    TryStep([&] { pictures::LoadPictureFile(path, picture2); });
    if (picture2.Picture().IsEmpty()) {
        return;  // sound, video and broken finds have no picture to convert
    }
    saveAs_->OpenFor(path);
}

std::string FindCommands::AskFolder(const char* menuName, const std::vector<std::string>& names) {
    // The dialog names what will be copied or moved: as many names as its title shows whole.
    std::vector<std::string> titles;
    for (std::size_t most = std::min(names.size(), kNamesInFolderTitle) + 1; most-- > 0;) {
        titles.push_back(MenuCaption(menuName) + ": " +
                         NamedFinds(host_.LanguageMessage(5), names, most, " - ", ", "));
        if (names.size() == 1) break;
    }
    std::string folder = services::BrowseForFolderFitted(form_.Hwnd(), host_.LastSelectedFolder(), titles);
    if (folder.find_first_not_of(' ') == std::string::npos) {
        return {};
    }
    host_.LastSelectedFolder() = folder;
    if (folder.back() != '\\') {
        folder += '\\';
    }
    return folder;
}

void FindCommands::CopyToFolder() {
    std::string lone;
    if (PanesShown() || List().Count() == 0 || !TickedOrClicked(lone)) {
        return;
    }
    const std::string folder = AskFolder("copy_to_folder_menu", TargetNames(lone));
    if (folder.empty() || !TickLone(lone)) {
        return;
    }
    const int count = List().Count();
    for (int i = 1; i <= count && i <= List().Count(); ++i) {
        if (!List().Checked(i)) {
            continue;
        }
        const std::string path = List().Key(i);
        services::CopyFileToFolder(form_.Hwnd(), path, folder + FindFileName(path));
        forms::DoEvents();
        if (i <= List().Count()) {
            List().SetChecked(i, false);
        }
    }
}

void FindCommands::MoveToFolder() {
    std::string lone;
    if (PanesShown() || List().Count() == 0 || !TickedOrClicked(lone)) {
        return;
    }
    const std::string folder = AskFolder("move_to_folder_menu", TargetNames(lone));
    if (folder.empty() || !TickLone(lone)) {
        return;
    }
    std::string code;
    std::int32_t number = 0;
    bool anyChecked = false;
    const int count = List().Count();
    for (int i = 1; i <= count && i <= List().Count(); ++i) {
        if (!List().Checked(i)) {
            continue;
        }
        anyChecked = true;
        const std::string path = List().Key(i);
        code = FindFormatCode(path);
        const std::string target = folder + FindFileName(path);
        const bool copied = services::CopyFileToFolder(form_.Hwnd(), path, target);
        forms::DoEvents();
        number = FindNumber(path).value_or(0);
        // Only a find whose copy the shell reports done, and whose bytes stand in the target,
        // leaves the store: a declined or cancelled copy keeps it, even when a file of the same
        // bytes was in the target already.
        if (copied && SameContentElsewhere(path, target)) {
            if (const auto error = DeleteFind(path)) {
                forms::MsgBox(*error, MB_OK);
            }
        }
    }
    if (anyChecked) {
        RefreshAfterChange(code, number);
    }
}

void FindCommands::RefreshAfterChange(const std::string& code, std::int32_t number) {
    TryStep([&] { host_.LoadCacheFiles(code); });
    TryStep([&] { browser_.UpdateSideBarCounts(); });
    TryStep([&] { browser_.ListSubfolderFiles(code, number); });
    TryStep([&] { browser_.RefreshCurrentList(); });
    ClearStatus();
    SelectedIndex() = 0;
    SetPointer(forms::MousePointer::Default);
}

void FindCommands::CopyImageToClipboard() {
    if (!FindClicked()) {
        return;
    }
    const std::string path = SelectedPath();
    if (!path.empty()) {
        CopyPictureFileToClipboard(path, form_);
    }
}

void FindCommands::SetWallpaper() {
    if (!FindClicked()) {
        return;
    }
    const std::string path = SelectedPath();
    if (!path.empty()) {
        SetPictureFileAsWallpaper(path, form_);
    }
}

void FindCommands::Rename() {
    if (!FindClicked()) {
        return;
    }
    const std::string path = SelectedPath();
    if (path.empty()) {
        return;
    }
    const std::string code = FindFormatCode(path);
    const std::int32_t number = FindNumber(path).value_or(0);
    const std::string newName =
        rename_->OpenWith(OfferedRenameText(path), MaxRenameTextLength(path));
    if (newName.find_first_not_of(' ') == std::string::npos) {
        SetPointer(forms::MousePointer::Default);
        return;
    }
    SetPointer(forms::MousePointer::Hourglass);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    const std::string newPath = FindFolder(path) + RenamedFileName(path, newName);
    if (!MoveFileA(path.c_str(), newPath.c_str())) {  // never replaces a file of that name
        const std::string error = FileErrorText(GetLastError());
        SetPointer(forms::MousePointer::Default);
        forms::MsgBox(error, MB_OK);
        // Nothing changed on disk: listing the page again would only meet the clash.
        return;
    }
    TryStep([&] { browser_.ListSubfolderFiles(code, number); });
    TryStep([&] { browser_.RefreshCurrentList(); });
    const RECT client = form_.ClientRect();
    SendMessageA(form_.Hwnd(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    // The renamed find stays selected, and the status bar names it as it is now.
    TryStep([&] {
        forms::ListView& list = List();
        const int renamed = list.IndexOf(newPath);
        if (renamed < 1) {
            SelectedIndex() = 0;
            ClearStatus();
            return;
        }
        list.SelectAlone(renamed);
        list.SetFocusedItem(renamed);
        list.EnsureVisible(renamed);
        ListView1_Click();
    });
    SetPointer(forms::MousePointer::Default);
}

void FindCommands::Delete() {
    std::string lone;
    if (PanesShown() || List().Count() == 0 || !TickedOrClicked(lone)) {
        return;
    }
    // The question names what will go: the ticked finds, or the one clicked.
    const std::string question = host_.LanguageMessage(13) + " " +
                                 NamedFinds(host_.LanguageMessage(5), TargetNames(lone), kNamesInQuestion, "\r\r", "\r");
    if (forms::MsgBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES || !TickLone(lone)) {
        return;
    }
    std::string code;
    std::int32_t number = 0;
    bool anyChecked = false;
    const int count = List().Count();
    for (int i = 1; i <= count && i <= List().Count(); ++i) {
        if (!List().Checked(i)) {
            continue;
        }
        anyChecked = true;
        const std::string path = List().Key(i);
        number = FindNumber(path).value_or(0);
        // Known before the delete, so that a first find that fails still has a format to
        // refresh.
        code = FindFormatCode(path);
        if (const auto error = DeleteFind(path)) {
            SetPointer(forms::MousePointer::Default);
            forms::MsgBox(*error, MB_OK);
            break;
        }
        SetPointer(forms::MousePointer::Hourglass);
        forms::DoEvents();
    }
    if (anyChecked) {
        RefreshAfterChange(code, number);
    }
}

void FindCommands::DeleteAll() {
    if (PanesShown() || List().Count() == 0) {
        return;
    }
    const std::string code = FindFormatCode(List().Key(1));
    const std::string question =
        host_.LanguageMessage(13) + " [ " + code + " ] " + host_.LanguageMessage(5);
    if (forms::MsgBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    TryStep([&] { browser_.DeleteSavedFilesOfFormat(code); });
    forms::DoEvents();
    TryStep([&] { host_.LoadCacheFiles(code); });
    SelectedIndex() = 0;
    ClearStatus();
}

void FindCommands::SelectAll() {
    SetPointer(forms::MousePointer::Hourglass);
    for (int i = 1; i <= List().Count(); ++i) {
        List().SetChecked(i, true);
    }
    SetPointer(forms::MousePointer::Default);
}

void FindCommands::SelectNone() {
    SetPointer(forms::MousePointer::Hourglass);
    for (int i = 1; i <= List().Count(); ++i) {
        List().SetChecked(i, false);
    }
    SetPointer(forms::MousePointer::Default);
}

}  // namespace browser
