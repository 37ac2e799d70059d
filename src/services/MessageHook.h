#pragma once
// Window-message hook of one control: chosen messages of its windows reach the owner before the
// window's own procedure, after it, or both, and the owner may answer a message itself. One
// routing procedure serves every hooked window; a map from window to registrations finds them.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace services {

constexpr int MSG_ENTRIES = 32;    // message numbers per table
constexpr LONG ALL_MESSAGES = -1;  // a table that selects every message

// The `when` bits of AddSubclassMessage and RemoveSubclassMessage.
constexpr LONG MSG_BEFORE = 1;
constexpr LONG MSG_AFTER = 2;
constexpr LONG MSG_BEFORE_AND_AFTER = MSG_BEFORE | MSG_AFTER;

// What an owner implements to receive the messages its tables select.
// bBefore: called before the window's procedure (true) or after it (false).
// bHandled: set in the before call to end the message there with lReturn as its result.
// lReturn: the message's result; in the after call it holds what the procedure returned.
// lUserParam: the registration's user value; what is written here stays.
class SubclassOwner {
public:
    virtual void HandleSubclassedMessage(bool bBefore, bool& bHandled, LRESULT& lReturn,
                                         HWND lng_hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                         LONG_PTR& lUserParam) = 0;

protected:
    ~SubclassOwner() = default;
};

struct SubclassRegistration;

class cMessageHook {
public:
    // `ownerTypeName` heads every log line; `defaultOwner` receives the messages of windows
    // registered without an owner of their own (it may be null when every call names one).
    cMessageHook(std::string ownerTypeName, SubclassOwner* defaultOwner);
    ~cMessageHook();
    cMessageHook(const cMessageHook&) = delete;
    cMessageHook& operator=(const cMessageHook&) = delete;

    // Hooks `hwnd`, a window of this process; false (and one log line) when it can't.
    bool sc_Subclass(HWND hwnd, LONG_PTR userParam = 0, SubclassOwner* owner = nullptr);
    // Releases the window; the current message, if any, is completed normally.
    void sc_UnSubclass(HWND hwnd);
    // Releases every window, last hooked first; the hook is then not started any more.
    void EndAllSubclassing();

    // `uMsg` may be ALL_MESSAGES; `when` is MSG_BEFORE, MSG_AFTER or both.
    void AddSubclassMessage(HWND hwnd, LONG uMsg, LONG when);
    void RemoveSubclassMessage(HWND hwnd, LONG uMsg, LONG when);

    // Calls the procedure the window had before the hook, bypassing the tables; 0 when the
    // window is not hooked here.
    LRESULT CallOriginalWndProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    LONG_PTR GetSubclassUserParam(HWND hwnd);
    void SetSubclassUserParam(HWND hwnd, LONG_PTR value);

    bool IsStarted() const { return started_; }

    // Whether the library `sModule` exports `sFunction`. A library that is not loaded yet is
    // loaded from the system folder for the question and released again.
    static bool IsApiExported(const std::string& sFunction, const std::string& sModule);

private:
    friend struct HookRouter;

    SubclassRegistration* zMap_hWnd(HWND hwnd);
    void zAddMsg(LONG uMsg, SubclassRegistration& reg, bool before);
    void zDelMsg(LONG uMsg, SubclassRegistration& reg, bool before);
    void LogSubclassError(const std::string& routine, const std::string& message) const;
    void Forget(const SubclassRegistration* reg);

    std::string typeName_;
    SubclassOwner* defaultOwner_;
    bool started_ = false;
    std::vector<std::shared_ptr<SubclassRegistration>> registrations_;  // in order of hooking
};

}  // namespace services
