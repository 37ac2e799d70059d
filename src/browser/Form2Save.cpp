// The save-as window's OK: the target's checks, the size and colour values and the two writers.

#include "browser/Form2.h"
#include "browser/ViewerHost.h"
#include "browser/ViewerSteps.h"
#include "controls/foldertree/ZelkViewFolder.h"
#include "forms/Buttons.h"
#include "forms/FileLists.h"
#include "forms/ListControls.h"
#include "forms/MsgBox.h"
#include "forms/PictureBox.h"
#include "forms/TextBox.h"
#include "pictures/IconFile.h"
#include "pictures/Palette.h"
#include "pictures/win/IconFileWin.h"
#include "pictures/win/PictureLoader.h"

namespace browser {
namespace {

// Passed to SetIconFromBitmap as the transparent colour, so parts of a picture that have exactly
// this grey become transparent too.
constexpr COLORREF kTransparentGrey = RGB(150, 150, 150);

// Also true for empty text. Only spaces count as blank; a tab does not.
bool IsBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

SaveAsType Form2::SelectedType() const {
    return Get<forms::ComboBox>("Combo1").ListIndex() == 1 ? SaveAsType::Bitmap : SaveAsType::Icon;
}

// Sizes and colours share one control array, so the caller names the indices that belong together.
// They are tried in the order given, and -1 is passed on to the option lookups in OkClick.
int Form2::SelectedOption(std::initializer_list<int> group) const {
    for (int i : group) {
        if (Get<forms::OptionButton>("Option1", i).Value()) {
            return i;
        }
    }
    return -1;
}

bool Form2::ReadCustomSize(long& width, long& height) {
    // The upper limit depends on the file type selected at this moment, so the same numbers can
    // pass for one type and fail for the other.
    const int most = MaxSaveAsSide(SelectedType());
    const auto w = ParseCustomSide(Get<forms::TextBox>("Text2").Text(), 1, most);
    const auto h = ParseCustomSide(Get<forms::TextBox>("Text3").Text(), 0, most);
    if (!w || !h) {
        forms::MsgBox("Width and height must be whole numbers of pixels from 1 to " +
                          std::to_string(most) + ".",
                      MB_OK | MB_ICONERROR);
        return false;
    }
    // The outputs are set only after both sides have parsed; a failure leaves the caller's values
    // as they were.
    width = *w;
    height = *h;
    return true;
}

// Decides whether the target may be written. An existing file needs the user's yes; another name
// is tested by creating it, which also catches a missing folder or a refused write. A directory of
// that name fails the test, since CREATE_NEW refuses names already in use.
bool Form2::CheckTarget(const std::string& target) {
    // The exact name: "*" and "?" are no patterns here, and such a name cannot be made below.
    const DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        target.find_first_of("*?") == std::string::npos) {
        return forms::MsgBox(target + " " + host_.LanguageMessage(9), MB_YESNO | MB_ICONQUESTION) ==
               IDYES;
    }
    // The name probe makes a new file only: it never opens one that exists.
    const HANDLE probe = CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        forms::MsgBox(host_.LanguageMessage(10), MB_OK | MB_ICONERROR);
        return false;
    }
    // The probe was opened without sharing, so it must be closed before the delete can succeed.
    // Deleting it keeps an empty file from staying behind if the conversion fails later.
    CloseHandle(probe);
    DeleteFileA(target.c_str());
    return true;
}

// Checks the name and folder first, then the size, then the target. Each refusal returns with the
// window still open, so the entries can be corrected; the window is unloaded only after a writer
// reports success.
void Form2::OkClick() {
    const std::string typed = Get<forms::TextBox>("Text1").Text();
    const std::string folder = Get<forms::FileListBox>("File1").Path();
    if (IsBlank(typed) || folder.empty()) {
        forms::MsgBox(host_.LanguageMessage(10), MB_OK | MB_ICONERROR);
        return;
    }
    long width = 0, height = 0;
    const int sizeOption = SelectedOption({0, 1, 2, 7, kCustomSizeOption});
    if (sizeOption == kCustomSizeOption) {
        if (!ReadCustomSize(width, height)) {
            return;
        }
    } else {
        // A fixed option yields only a width. Height stays 0, which further down means the same as
        // the width: 32 and 0 become 32 by 32.
        width = WidthOfSizeOption(sizeOption);
    }
    const SaveAsType type = SelectedType();
    // The type is read once and used for both the target name and the writer, so the two agree.
    const std::string target = SaveAsTarget(folder, typed, type);
    if (!CheckTarget(target)) {
        return;
    }
    SaveAsValues v = host_.SaveAs();
    v.SaveAsPath = target;
    v.SaveAsWidth = width;
    v.SaveAsHeight = height == 0 ? width : height;
    v.SaveAsColors = ColoursOfOption(SelectedOption({5, 4, 3, 6}));
    // The folder is remembered before writing, so the next opening starts there even when the
    // write fails.
    TryStep([&] { host_.LastFolder() = Get<controls::ZelkViewFolder>("Dir1").Path(); });
    // Starts as false, so a writer that stops before returning counts as a failure.
    bool written = false;
    TryStep(
        [&] { written = type == SaveAsType::Icon ? SaveAsIcon(target) : SaveAsBitmap(target); });
    if (!written) {
        forms::MsgBox(target + "\r\n\r\nThe file could not be written.", MB_OK | MB_ICONERROR);
        return;
    }
    Unload();
}

// Stretches the source over the whole target without keeping its proportions: a 200 by 100 picture
// drawn at 32 by 32 is squeezed sideways. Both writers take their pixels from the myoP box this
// fills.
bool Form2::DrawConverted() {
    const SaveAsValues v = host_.SaveAs();
    if (v.SaveAsWidth < 1 || v.SaveAsHeight < 1) {
        return false;
    }
    forms::PictureBox& target = Box("myoP");
    target.SetPixelBounds(
        {0, 0, static_cast<int>(v.SaveAsWidth), static_cast<int>(v.SaveAsHeight)});
    target.Surface().Cls();
    auto& source = host_.MainForm().Get<forms::PictureBox>("Picture2");
    // Emptying the box first means a failed load leaves no earlier picture there to be converted
    // by mistake; the IsEmpty test below relies on this.
    source.SetPicture(forms::Picture());
    source.Surface().Cls();
    TryStep([&] { pictures::LoadPictureFile(tag_, source); });
    const forms::Picture pic = source.Picture();
    if (pic.IsEmpty()) {
        return false;
    }
    target.Surface().PaintPicture(pic, {.x = 0,
                                        .y = 0,
                                        .width = static_cast<double>(v.SaveAsWidth),
                                        .height = static_cast<double>(v.SaveAsHeight)});
    // Picture2 belongs to the main window and is only borrowed, so it is left empty.
    source.SetPicture(forms::Picture());
    return true;
}

bool Form2::SaveAsBitmap(const std::string& path) {
    if (!DrawConverted()) {
        return false;
    }
    const forms::Picture image = Box("myoP").Surface().Image();
    // The empty test comes first, so Save is not called without an image.
    return !image.IsEmpty() && image.Save(path);
}

bool Form2::SaveAsIcon(const std::string& path) {
    pictures::cPalette palette;
    palette.CreateWebSafePalette();
    if (!DrawConverted()) {
        return false;
    }
    const SaveAsValues v = host_.SaveAs();
    pictures::cFileIcon icon;
    // The order matters: AddImage makes image 1, the palette is written into that image, and then
    // the pixels are copied from the canvas. The 1 in both later calls is the number of this
    // image.
    icon.AddImage(v.SaveAsWidth, v.SaveAsHeight, v.SaveAsColors);
    palette.WriteToIcon(icon, 1);
    pictures::SetIconFromBitmap(icon, Box("myoP").Surface().hDC(), 1, 0, 0, true,
                                static_cast<long>(kTransparentGrey));
    return icon.SaveIcon(path);
}

}  // namespace browser
