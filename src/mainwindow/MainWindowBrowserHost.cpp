/*
 * Lets the saved-finds browser work on the main window through the BrowserHost interface. Calls
 * are forwarded to the window's own state, its store or its scan, so the adapter holds nothing but
 * a reference. Two of them do more: loading cache files yields first, and message texts have
 * English fallbacks.
 */
#include "mainwindow/MainWindowBrowserHost.h"

#include "forms/DoEvents.h"
#include "mainwindow/MainWindow.h"

namespace mainwindow {
namespace {

class MainWindowBrowserHost : public browser::BrowserHost {
public:
    explicit MainWindowBrowserHost(MainWindow& w) : w_(w) {}

    browser::PageState Page() override {
        // Matched by position, so the order must follow PageState.
        return {w_.CurrentFormat, w_.PageFiles, w_.PageFolder, w_.PageFormat,
                w_.PageFirstNumber, w_.PageKind, w_.PageCount, w_.SelectedIndex,
                w_.ThumbWidth,      w_.ThumbHeight};
    }
    std::string AppFolder() override { return w_.Store.AppFolder(); }
    std::int32_t FindCounterFromExtension(std::string_view code) override {
        return w_.Store.FindCounterFromExtension(code);
    }
    void LoadCacheFiles(std::string_view code) override {
        // Waiting messages are handled before the load, so their handlers may run inside this
        // call.
        forms::DoEvents();
        w_.Store.LoadCacheFiles(code);
    }
    bool EnsureFormatFolders() override {
        return w_.Store.EnsureFormatFolders(w_.ScanHost, w_.Scan.texts);
    }
    bool ScanIdle() override { return w_.Scan.ScanIdle; }
    // The flag also means "stopping", so setting it during a scan asks that scan to end.
    void SetScanIdle() override { w_.Scan.ScanIdle = true; }
    void SetMainViewMode(int mode) override { w_.SetMainViewMode(mode); }
    std::string LanguageMessage(int number) override {
        // The array has 23 slots, so 1 to 22 pass; an empty slot falls through to the English
        // texts.
        if (number > 0 && static_cast<std::size_t>(number) < w_.LanguageMessages.size() &&
            !w_.LanguageMessages[static_cast<std::size_t>(number)].empty()) {
            return w_.LanguageMessages[static_cast<std::size_t>(number)];
        }
        // Before a language file has been read: the English texts.
        if (number == 14) return "Are you sure you want to delete all of the Saved Files?";
        if (number == 20) return "Deleting Files...";
        // Any other number without a text, such as 15, gives an empty string.
        return {};
    }
    std::int16_t ImageItemCount() override { return w_.ImageItemCount; }
    std::int16_t MediaItemCount() override { return w_.MediaItemCount; }

private:
    MainWindow& w_;
};

}  // namespace

// The host borrows `window`, which must outlive it.
std::unique_ptr<browser::BrowserHost> MakeBrowserHost(MainWindow& window) {
    return std::make_unique<MainWindowBrowserHost>(window);
}

}  // namespace mainwindow
