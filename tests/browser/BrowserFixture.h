/*
 * Builds a real form and browser over a temporary folder, so that tests can drive the browser and
 * look at both the controls and the disk. BrowserWindow owns the folder, the store, the form and
 * the browser, and hands the browser a TestHost that works on the window's public state and the
 * same store. A test seeds finds with AddFind or AddBytes, calls the browser or a control's
 * handler, then reads the state, the list, the side bar or the files. Seeding recounts the store
 * but does not refresh the side bar, so tests that need its captions call UpdateSideBarCounts
 * afterwards.
 */
#pragma once
// A window with the controls of the main window that the browser drives, a host over a store of
// finds in a temporary program folder, and seeding of that store with real finds.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "browser/Browser.h"
#include "browser/BrowserHost.h"
#include "controls/button/ZelButton.h"
#include "controls/sidebar/KelvoraBar.h"
#include "forms/DoEvents.h"
#include "forms/Form.h"
#include "forms/ImageList.h"
#include "forms/ListControls.h"
#include "forms/ListView.h"
#include "forms/PictureBox.h"
#include "pictures/win/FreeImageApi.h"
#include "scan/Formats.h"
#include "scan/Store.h"

namespace browser::testing {


// The order of List3.
inline const std::vector<std::string> kList3 = {"ICO", "WAV", "CUR", "BMP", "JPG", "GIF",
                                                "AVI", "ANI", "PNG", "IFF", "TGA", "PCX",
                                                "WMF", "EMF", "MID", "TIF", "MP3", "FLC",
                                                "BIK", "SWF", "OGG", "ASF", "PPM", "XM"};

// The main window's shared state and store, as the browser sees them.
class TestHost : public BrowserHost {
public:
    // Kept outside the host because the browser takes ownership of the host. Tests set these
    // fields to stage a situation and read them to see what the browser did; viewMode starts at -1
    // so that an untouched value can be told from a real mode.
    struct State {
        std::string CurrentFormat, PageFolder, PageFormat;
        std::vector<std::string> PageFiles;
        std::int32_t PageFirstNumber = 0, PageCount = 0;
        std::int16_t PageKind = 0, SelectedIndex = 0, ThumbWidth = 80, ThumbHeight = 60;
        bool scanIdle = true;
        int viewMode = -1;
        int loadCacheFiles = 0;
        bool folderFailure = false;
    };

    // Both arguments are held by reference and must outlive the browser that owns this host.
    TestHost(State& state, scan::Store& store) : s_(state), store_(store) {}

    // What the browser writes through the returned PageState reaches State, which is how tests see
    // PageKind or CurrentFormat change. The values go in by position, in PageState's order rather
    // than State's.
    PageState Page() override {
        return {s_.CurrentFormat, s_.PageFiles,       s_.PageFolder, s_.PageFormat,
                s_.PageFirstNumber, s_.PageKind,      s_.PageCount,  s_.SelectedIndex,
                s_.ThumbWidth,      s_.ThumbHeight};
    }
    std::string AppFolder() override { return store_.AppFolder(); }
    std::int32_t FindCounterFromExtension(std::string_view code) override {
        return store_.FindCounterFromExtension(code);
    }
    // Counts the recounts the browser asks for. AddFind and AddBytes call the store directly and
    // so stay out of the number.
    void LoadCacheFiles(std::string_view code) override {
        ++s_.loadCacheFiles;
        store_.LoadCacheFiles(code);
    }
    bool EnsureFormatFolders() override { return !s_.folderFailure; }
    bool ScanIdle() override { return s_.scanIdle; }
    void SetScanIdle() override { s_.scanIdle = true; }
    void SetMainViewMode(int mode) override { s_.viewMode = mode; }
    // The two texts that tests compare are spelled out. Another number gives a text naming it,
    // such as message_7 for 7.
    std::string LanguageMessage(int number) override {
        if (number == 14) return "Are you sure you want to delete all of the Saved Files?";
        if (number == 20) return "Deleting Files...";
        return "message_" + std::to_string(number);
    }
    // 14 pictures and 10 media formats make the 24 codes of List3.
    std::int16_t ImageItemCount() override { return 14; }
    std::int16_t MediaItemCount() override { return 10; }

private:
    State& s_;
    scan::Store& store_;
};

inline std::string Fixture(const std::string& name) {
    return std::string(KG_FIXTURE_DIR) + "/" + name;
}

// The browser on its window, over a store in a temporary program folder.
class BrowserWindow {
public:
    // With `realIcons` the side bar and the pages show the program's own format icons.
    explicit BrowserWindow(bool show = true, bool realIcons = false)
        : store_(dir_.Path().string() + "\\"), form_("BrowserHost") {
        // The form creates its controls by window class, so both classes must be registered before
        // Load.
        controls::KelvoraBar::Register();
        controls::ZelButton::Register();
        pictures::LoadFreeImageFrom(std::string(KG_PROGRAM_DIR) + "/FreeImage.dll");
        // Makes the format folders alone; the numbered subfolders appear when a find is added.
        for (const std::string& code : kList3) {
            std::filesystem::create_directories(dir_.Path() / code);
        }
        // The description must be set before Load, which builds the controls from it.
        form_.SetDescription("BrowserHost.form",
                             testing_support::ReadFile(Fixture("browser/BrowserHost.form")));
        form_.Load();
        // Element 0 of Label7 comes from the form. The loop adds 1 to 19, each 420 units further
        // right: element 1 at 540, element 2 at 960.
        for (int i = 1; i < 20; ++i) form_.LoadElement("Label7", i).Move(120 + 420 * i, 30);
        auto& list3 = form_.Get<forms::ListBox>("List3");
        for (const std::string& code : kList3) list3.AddItem(code);
        // List3 and the icons must be filled before BuildSideBarGroups, which makes its items from
        // them.
        FillIcons(realIcons);
        browser_ = std::make_unique<Browser>(form_, std::make_unique<TestHost>(state, store_));
        browser_->BuildSideBarGroups();
        if (show) {
            form_.Show();
            // Handles the messages that showing the window left in the queue, so a test starts
            // with an empty one.
            forms::PumpPendingMessages();
        }
    }
    // The form is unloaded while the browser, store and state still exist, since members are
    // destroyed after this body.
    ~BrowserWindow() { form_.Unload(); }

    Browser& B() { return *browser_; }
    forms::Form& Form() { return form_; }
    scan::Store& Store() { return store_; }
    controls::KelvoraBar& Bar() { return form_.Get<controls::KelvoraBar>("KelvoraBar1"); }
    forms::ListView& List() { return form_.Get<forms::ListView>("ListView1"); }
    template <class T>
    T& Get(std::string_view name, int index = -1) {
        return form_.Get<T>(name, index);
    }
    std::filesystem::path App() const { return dir_.Path(); }
    // The number picks the subfolder inside the format's folder, so a high number needs to be
    // passed; the default suits finds in the first one.
    std::filesystem::path Sub(const std::string& code, std::int64_t number = 1) const {
        return dir_.Path() / code / scan::Store::FindSubfolderFromCounter(number);
    }

    // Copies a file into the store as find `number` of a format and recounts the format.
    std::filesystem::path AddFind(const std::string& code, std::int32_t number,
                                  const std::string& source, const std::string& name = "src") {
        std::filesystem::create_directories(Sub(code, number));
        // Number 17 of BMP becomes 17_src.BMP. The browser takes the number from the front of the
        // name.
        const auto target = Sub(code, number) / (std::to_string(number) + "_" + name + "." + code);
        std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
        // Sets the format's counter from the files on disk, so a counter set by hand for this
        // format is lost. Call SetCounter after the last AddFind.
        store_.LoadCacheFiles(code);
        return target;
    }
    std::filesystem::path AddBytes(const std::string& code, std::int32_t number,
                                   const std::string& bytes, const std::string& name = "src") {
        // Same naming and recount as AddFind, for content made in the test instead of a fixture.
        std::filesystem::create_directories(Sub(code, number));
        const auto target = Sub(code, number) / (std::to_string(number) + "_" + name + "." + code);
        testing_support::WriteFile(target.string(), bytes);
        store_.LoadCacheFiles(code);
        return target;
    }

    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        // List items count from 1.
        for (int i = 1; i <= List().Count(); ++i) texts.push_back(List().Text(i));
        return texts;
    }

    TestHost::State state;

private:
    // An icon per format code but EMF; of the stock icons TGA's looks different from the others.
    void FillIcons(bool realIcons) {
        auto& icons = form_.Get<forms::ImageList>("ImageList2");
        for (const scan::FormatInfo& info : scan::kFormats) {
            if (info.code == "EMF") continue;
            const LPCSTR stock = info.code == "TGA" ? IDI_WARNING : IDI_APPLICATION;
            // Stock icons from LoadIconA are shared and must not be destroyed; CopyIcon gives the
            // picture an icon of its own. The format code is the key under which the icon is
            // found.
            icons.Add(realIcons ? forms::Picture::Load(std::string(KG_FIXTURE_DIR) +
                                                       "/../../src/mainwindow/res/FMT_" +
                                                       std::string(info.code) + ".ico")
                                : forms::Picture::FromIcon(CopyIcon(LoadIconA(nullptr, stock))),
                      info.code);
        }
    }

    // Members are built in this order and destroyed in reverse: the store needs the folder's path,
    // and the browser works on the form and the store, so it goes first.
    testing_support::TempDir dir_;
    scan::Store store_;
    forms::Form form_;
    std::unique_ptr<Browser> browser_;
};

}  // namespace browser::testing
