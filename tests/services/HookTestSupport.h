/*
 * Lets message hook tests see who handled a message and in what order. The window procedure and
 * the owner append to one shared trace, so the sequence of its entries shows whether the hook ran
 * before or after the window. The trace lasts as long as the process and nothing here empties it,
 * so a test that compares all of it has to clear it first. Error lines are collected apart from
 * it, in the log object that receives them.
 */
#pragma once
// A hidden test window whose own procedure writes to a shared trace, an owner that records its
// calls to the same trace, and an event log that keeps its lines.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/Application.h"
#include "services/MessageHook.h"

namespace hooktest {

// These numbers lie in the range Windows leaves to applications, so the system does not send them
// itself. The differing results show which message an answer belongs to.
constexpr UINT kAnswer = WM_APP + 1;  // the window's procedure returns 42
constexpr UINT kNested = WM_APP + 2;  // the procedure sends kInner to itself, then returns 9
constexpr UINT kInner = WM_APP + 3;   // returns 3
constexpr UINT kOther = WM_APP + 4;   // returns 4

// A static inside an inline function is one object for the whole program, so each source file that
// includes this header shares the same trace.
inline std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

inline std::string Name(UINT msg) {
    switch (msg) {
        case kAnswer:
            return "answer";
        case kNested:
            return "nested";
        case kInner:
            return "inner";
        case kOther:
            return "other";
        default:
            return std::to_string(msg);
    }
}

inline LRESULT CALLBACK TestProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case kAnswer:
            Trace().push_back("proc answer");
            return 42;
        case kNested:
            Trace().push_back("proc nested");
            // Sending to a window of the same thread calls its current procedure at once, so the
            // inner message is fully handled, and passes through any installed hook, before the
            // outer one returns 9.
            SendMessageA(hwnd, kInner, 0, 0);
            return 9;
        case kInner:
            Trace().push_back("proc inner");
            return 3;
        case kOther:
            Trace().push_back("proc other");
            return 4;
        // Other messages, such as those of creation and destruction, are handled without a trace
        // entry.
        default:
            return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

class TestWindow {
public:
    TestWindow() {
        // The static makes registration happen once per process; registering the same class name
        // again would fail.
        static const ATOM atom = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = &TestProc;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = "KgHookTestWindow";
            return RegisterClassA(&wc);
        }();
        (void)atom;
        hwnd_ = CreateWindowExA(0, "KgHookTestWindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    ~TestWindow() {
        // A test may already have destroyed the window itself.
        if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Hwnd() const { return hwnd_; }
    // Reads the procedure installed at this moment, so a test can tell whether the window is
    // subclassed.
    WNDPROC Proc() const {
        return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd_, GWLP_WNDPROC));
    }
    LRESULT Send(UINT msg) const { return SendMessageA(hwnd_, msg, 0, 0); }

private:
    HWND hwnd_ = nullptr;
};

// Records each call as "before <msg>" or "after <msg> <lReturn on entry>", then runs `action`.
class RecordingOwner : public services::SubclassOwner {
public:
    using Action = std::function<void(bool before, bool& handled, LRESULT& lReturn, HWND hwnd,
                                      UINT msg, LONG_PTR& user)>;
    explicit RecordingOwner(std::string tag = "") : tag_(std::move(tag)) {}
    Action action;

    void HandleSubclassedMessage(bool bBefore, bool& bHandled, LRESULT& lReturn, HWND hwnd,
                                 UINT uMsg, WPARAM, LPARAM, LONG_PTR& lUserParam) override {
        // Written before the action runs, so the result shown is the one passed in, not one the
        // action sets. With the tag "a " and a result of 42, the entry is "a after answer 42".
        Trace().push_back(tag_ + (bBefore ? "before " : "after ") + Name(uMsg) +
                          (bBefore ? "" : " " + std::to_string(lReturn)));
        if (action) action(bBefore, bHandled, lReturn, hwnd, uMsg, lUserParam);
    }

private:
    std::string tag_;
};

// Keeps the event-log lines of errors while it lives.
class RecordingLog : public forms::EventLogSink {
public:
    // The earlier sink is kept and put back on destruction, so nested logs must end in the reverse
    // order of their creation.
    RecordingLog() : previous_(forms::Application::SetEventLogSink(this)) {}
    ~RecordingLog() override { forms::Application::SetEventLogSink(previous_); }
    RecordingLog(const RecordingLog&) = delete;
    RecordingLog& operator=(const RecordingLog&) = delete;

    void Write(forms::EventType type, const std::string& text) override {
        if (type == forms::EventType::Error) lines.push_back(text);
    }
    std::vector<std::string> lines;

private:
    forms::EventLogSink* previous_;
};

}  // namespace hooktest
