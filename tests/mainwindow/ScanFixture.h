#pragma once
// The real main window in a program folder of its own, for the tests of the scan commands, the
// browse pane and the scan's report. Work that must happen while a scan or a fill yields is
// posted to an inbox window and runs at the next turn of the message loop.

#include <windows.h>

#include <commctrl.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "controls/button/ZelButton.h"
#include "forms/DoEvents.h"
#include "forms/FileLists.h"
#include "forms/Form.h"
#include "forms/ListView.h"
#include "forms/MsgBox.h"
#include "forms/Window.h"
#include "mainwindow/MainWindow.h"

namespace mainwindow::testing {

// A hidden window that runs posted actions, one per message, in the order posted.
class Inbox {
public:
    Inbox() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &Inbox::Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "KgTestInbox";
        RegisterClassA(&wc);  // a second registration fails harmlessly
        hwnd_ = CreateWindowA("KgTestInbox", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~Inbox() { DestroyWindow(hwnd_); }
    Inbox(const Inbox&) = delete;
    Inbox& operator=(const Inbox&) = delete;

    void Post(std::function<void()> action) {
        actions_.push_back(std::move(action));
        PostMessageA(hwnd_, WM_APP, 0, 0);
    }
    HWND Hwnd() const { return hwnd_; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<Inbox*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (msg == WM_APP && self && !self->actions_.empty()) {
            auto action = std::move(self->actions_.front());
            self->actions_.pop_front();
            action();
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    }

    HWND hwnd_ = nullptr;
    std::deque<std::function<void()>> actions_;
};

// The first loaded form of type T among the thread's windows, or nullptr.
template <class T>
BOOL CALLBACK FindFormOfType(HWND hwnd, LPARAM lp) {
    auto** found = reinterpret_cast<T**>(lp);
    *found = dynamic_cast<T*>(forms::Window::FromHandle(hwnd));
    return *found == nullptr;
}

template <class T>
T* FindOpenForm() {
    T* found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindFormOfType<T>, reinterpret_cast<LPARAM>(&found));
    return found;
}

// A clock that moves on 100 ms per reading, so every DoEvents pumps.
inline DWORD FastClock() {
    static DWORD now = 0;
    return now += 100;
}

class ScanWindowTest : public ::testing::Test {
protected:
    ScanWindowTest() {
        forms::SetPumpClock(&FastClock);
        form.Load();
        form.LanguageMessages[3] = "File";
        form.LanguageMessages[5] = "Files";
        form.LanguageMessages[16] = "Searching...";
        form.LanguageMessages[21] = "Scan Finished.";
        form.CancelButtonCaption = "&Cancel";
        form.Scan.texts = {};  // the English texts: no language file in this program folder
        std::filesystem::create_directories(In());
    }
    ~ScanWindowTest() override {
        if (watched_) RemoveWindowSubclass(watched_, nullptr, kWatchId);
        if (form.Loaded()) form.Unload();
        forms::SetPumpClock(nullptr);
    }

    std::string In() const { return dir.File("in"); }
    std::string App() const { return dir.Path().string(); }
    static std::string Fixture(const std::string& name) {
        return testing_support::ReadFile(std::string(KG_FIXTURE_DIR) + "/scan/" + name);
    }
    // Bytes with no signature in them around an embedded sample.
    static std::string Padded(const std::string& inner, std::size_t before = 700, std::size_t after = 900) {
        return std::string(before, '\x55') + inner + std::string(after, '\x55');
    }
    void WriteInput(const std::string& name, const std::string& bytes) {
        testing_support::WriteFile(In() + "\\" + name, bytes);
    }
    // Points the browse pane at a folder, as a click in the folder tree does.
    void ShowFolder(const std::string& folder) {
        form.Get<forms::FileListBox>("File1").SetPath(folder);
        form.Get<forms::DirListBox>("Dir3").SetPath(folder);
    }
    // Runs `action` at the first turn of the message loop after `list` got its `n`-th new item.
    void AfterInserts(forms::ListView& list, int n, std::function<void()> action) {
        watch_ = {n, std::move(action)};
        SetWindowSubclass(list.Hwnd(), &ScanWindowTest::WatchInserts, kWatchId, reinterpret_cast<DWORD_PTR>(this));
        watched_ = list.Hwnd();
    }
    static LRESULT CALLBACK WatchInserts(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
        auto* self = reinterpret_cast<ScanWindowTest*>(data);
        if (msg == LVM_INSERTITEMA && self->watch_.action && --self->watch_.left == 0) {
            self->inbox.Post(std::exchange(self->watch_.action, {}));
        }
        return DefSubclassProc(h, msg, wp, lp);
    }
    forms::ListView& Files() { return form.Get<forms::ListView>("lvDir"); }
    forms::ListView& Results() { return form.Get<forms::ListView>("ListView2"); }
    controls::ZelButton& Button(const char* name) { return form.Get<controls::ZelButton>(name); }
    void Tick(const std::string& name) {
        for (int i = 1; i <= Files().Count(); ++i) {
            if (Files().Text(i) == name) Files().SetChecked(i, true);
        }
    }

    static constexpr UINT_PTR kWatchId = 0x4B47;
    struct Watch {
        int left = 0;
        std::function<void()> action;
    } watch_;
    HWND watched_ = nullptr;

    testing_support::TempDir dir;
    forms::RecordingMessageSink messages;
    Inbox inbox;
    MainWindow form{{.isUserAdmin = [] { return true; },
                     .sleep = [](int) {},
                     .commandLine = [] { return std::string("Kelglean.exe"); },
                     .programFolder = dir.Path().string()}};
};

}  // namespace mainwindow::testing
