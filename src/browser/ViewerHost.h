#pragma once
// What the viewer, the save-as window, the rename window and the commands on finds need of the
// main window; the main window implements it.

#include <cstdint>
#include <string>

namespace forms {
class Form;
}

namespace browser {

// The result of the save-as window (references to the main window's fields), cleared by its
// openers.
struct SaveAsValues {
    std::string& SaveAsPath;
    std::int32_t& SaveAsWidth;
    std::int32_t& SaveAsHeight;  // 0: as high as wide
    std::int32_t& SaveAsColors;  // 2, 16, 256, or 24 for 24 bits per pixel

    void Clear() {
        SaveAsPath.clear();
        SaveAsWidth = SaveAsHeight = SaveAsColors = 0;
    }
};

class ViewerHost {
   public:
    virtual ~ViewerHost() = default;

    // Form1 itself: its menu captions, icon and colour, its hidden boxes PicClipboard and
    // Picture2, ListView1, StatusBar1 and the panes.
    virtual forms::Form& MainForm() = 0;
    // The program folder, ending in "\": the store of finds and the viewer's temporary file.
    virtual std::string AppFolder() const = 0;
    // The file name at a position of the page list (0 to N; N gives ""); throws
    // base::RuntimeError 9 outside it.
    virtual std::string GiveToForm3NextPicture(long index) = 0;
    virtual std::string LanguageFile() const = 0;
    // LanguageMessages(n), message_1 to message_22.
    virtual std::string LanguageMessage(int number) const = 0;
    virtual SaveAsValues SaveAs() = 0;
    // The save-as window's start folder.
    virtual std::string& LastFolder() = 0;
    // The start folder of Copy and Move To Folder.
    virtual std::string& LastSelectedFolder() = 0;
    // Yields once, then recounts one format of the store from disk.
    virtual void LoadCacheFiles(const std::string& code) = 0;
    // The first colour of the dialogs' gradient background.
    virtual double DialogGradientColor() const = 0;
};

}  // namespace browser
