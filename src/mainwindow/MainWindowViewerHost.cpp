/*
 * Adapts a MainWindow to the browser::ViewerHost interface, so that code written against the
 * interface works on the window's own state. The adapter holds only a reference, so the window
 * must outlive it. Texts and save-as values are handed out by value, but the two folder strings by
 * reference: a caller that assigns to them changes the window.
 */
#include "mainwindow/MainWindowViewerHost.h"

#include "forms/DoEvents.h"
#include "mainwindow/MainWindow.h"

namespace mainwindow {
namespace {

class MainWindowViewerHost : public browser::ViewerHost {
   public:
    explicit MainWindowViewerHost(MainWindow& w) : w_(w) {}

    forms::Form& MainForm() override { return w_; }
    std::string AppFolder() const override { return w_.Store.AppFolder(); }
    std::string GiveToForm3NextPicture(long index) override {
        // On Windows long and int are both 32 bits wide, so the cast loses nothing.
        return w_.Browser().GiveToForm3NextPicture(static_cast<int>(index));
    }
    std::string LanguageFile() const override { return w_.LanguageFile; }
    std::string LanguageMessage(int number) const override {
        // Number 0, a number past the end and an empty entry all fall through to the English
        // texts: with no messages loaded, 5 gives "Files" and 7 an empty string.
        if (number > 0 && static_cast<std::size_t>(number) < w_.LanguageMessages.size() &&
            !w_.LanguageMessages[static_cast<std::size_t>(number)].empty()) {
            return w_.LanguageMessages[static_cast<std::size_t>(number)];
        }
        // Before a language file has been read: the English texts.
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
                return {};
        }
    }
    browser::SaveAsValues SaveAs() override {
        return {w_.SaveAsPath, w_.SaveAsWidth, w_.SaveAsHeight, w_.SaveAsColors};
    }
    std::string& LastFolder() override { return w_.LastFolder; }
    std::string& LastSelectedFolder() override { return w_.LastSelectedFolder; }
    void LoadCacheFiles(const std::string& code) override {
        // Waiting messages are handled before the store begins to load.
        forms::DoEvents();
        w_.Store.LoadCacheFiles(code);
    }
    double DialogGradientColor() const override { return w_.DialogGradientColor; }

   private:
    MainWindow& w_;
};

}  // namespace

std::unique_ptr<browser::ViewerHost> MakeViewerHost(MainWindow& window) {
    return std::make_unique<MainWindowViewerHost>(window);
}

}  // namespace mainwindow
