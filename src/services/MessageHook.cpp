#include "services/MessageHook.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <new>

#include "forms/Application.h"

namespace services {

// Messages one table selects: count 0 none, ALL_MESSAGES every one, else entries 0..count-1,
// where an entry 0 is a free slot left by a removal.
struct MessageTable {
    LONG count = 0;
    std::array<LONG, MSG_ENTRIES> entries{};

    bool Selects(UINT msg) const {
        if (count == ALL_MESSAGES) return true;
        for (LONG i = 0; i < count; ++i) {
            if (static_cast<UINT>(entries[i]) == msg && entries[i] != 0) return true;
        }
        return false;
    }
};

struct SubclassRegistration {
    int inProgress = 0;     // calls of the previous procedure running for this window
    bool released = false;  // sc_UnSubclass has run; restore when no call is running
    HWND hwnd = nullptr;
    WNDPROC previous = nullptr;  // the window's procedure before this registration
    bool viaForeign = false;     // `previous` is other code that chains to the registration below
    SubclassOwner* owner = nullptr;  // cleared on release
    LONG_PTR userParam = 0;
    MessageTable before;
    MessageTable after;
    cMessageHook* hook = nullptr;  // cleared on release
};

namespace {

using RegistrationPtr = std::shared_ptr<SubclassRegistration>;
using Chain = std::vector<RegistrationPtr>;  // one window's registrations, lowest first

// Every hooked window of the process. The hooked windows and their messages all live on the
// user-interface thread, so the map needs no lock. It is never destroyed: a window may still
// receive messages while the program's statics are being torn down.
std::map<HWND, Chain>& Chains() {
    static auto* chains = new std::map<HWND, Chain>;
    return *chains;
}

// Calls of registrations into other code that will chain back to the routing procedure for the
// registration below them (innermost last). The first routing call for that window while such a
// call is open is that chained call.
struct ForeignCall {
    HWND hwnd;
    const SubclassRegistration* from;
    bool chained;
};

std::vector<ForeignCall>& ForeignCalls() {
    static auto* calls = new std::vector<ForeignCall>;
    return *calls;
}

std::string HexUpper(LONG value) {
    char text[16];
    std::snprintf(text, sizeof text, "%lX", static_cast<unsigned long>(static_cast<DWORD>(value)));
    return text;
}

}  // namespace

// The routing procedure and the chain of registrations of one window.
struct HookRouter {
    static LRESULT CALLBACK RoutingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
        auto found = Chains().find(hwnd);
        if (found == Chains().end() || found->second.empty()) {
            return DefWindowProcA(hwnd, msg, wp, lp);
        }
        const Chain& chain = found->second;
        for (auto call = ForeignCalls().rbegin(); call != ForeignCalls().rend(); ++call) {
            if (call->hwnd != hwnd || call->chained) continue;
            call->chained = true;
            const RegistrationPtr below = Below(*call->from);
            return below ? Route(below, hwnd, msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
        }
        const RegistrationPtr top = chain.back();
        return Route(top, hwnd, msg, wp, lp);
    }

    static LRESULT Route(const RegistrationPtr& reg, HWND hwnd, UINT msg, WPARAM wp,
                         LPARAM lp) noexcept {
        LRESULT lReturn = 0;
        bool handled = false;
        if (reg->before.Selects(msg)) CallOwner(*reg, true, handled, lReturn, hwnd, msg, wp, lp);
        if (handled) return lReturn;

        ++reg->inProgress;
        lReturn = CallPrevious(*reg, hwnd, msg, wp, lp);
        --reg->inProgress;
        if (reg->inProgress == 0 && reg->released) {
            if (msg == WM_NCDESTROY) {
                Drop(reg);
            } else {
                Detach(reg);
            }
            return lReturn;
        }
        if (reg->after.Selects(msg)) {
            handled = false;
            CallOwner(*reg, false, handled, lReturn, hwnd, msg, wp, lp);
        }
        if (msg == WM_NCDESTROY) Drop(reg);  // the window is gone: nothing to restore
        return lReturn;
    }

    static void CallOwner(SubclassRegistration& reg, bool before, bool& handled, LRESULT& lReturn,
                          HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
        if (!reg.owner) return;
        try {
            reg.owner->HandleSubclassedMessage(before, handled, lReturn, hwnd, msg, wp, lp,
                                               reg.userParam);
        } catch (...) {
            // The owner's failures are its own business; none may leave a window procedure.
        }
    }

    // The procedure below `reg`: another registration of the same window when the routing
    // procedure was already installed, else the window's own.
    static LRESULT CallPrevious(SubclassRegistration& reg, HWND hwnd, UINT msg, WPARAM wp,
                                LPARAM lp) noexcept {
        if (reg.previous == &RoutingProc) {
            if (const RegistrationPtr below = Below(reg)) return Route(below, hwnd, msg, wp, lp);
            return DefWindowProcA(hwnd, msg, wp, lp);
        }
        if (!reg.viaForeign) return CallWindowProcA(reg.previous, hwnd, msg, wp, lp);
        try {
            ForeignCalls().push_back({hwnd, &reg, false});
        } catch (...) {
            return CallWindowProcA(reg.previous, hwnd, msg, wp, lp);
        }
        const LRESULT result = CallWindowProcA(reg.previous, hwnd, msg, wp, lp);
        ForeignCalls().pop_back();
        return result;
    }

    static RegistrationPtr Below(const SubclassRegistration& reg) {
        auto found = Chains().find(reg.hwnd);
        if (found == Chains().end()) return nullptr;
        Chain& chain = found->second;
        for (std::size_t i = 1; i < chain.size(); ++i) {
            if (chain[i].get() == &reg) return chain[i - 1];
        }
        return nullptr;
    }

    // Takes a released registration out of its window: the one above it (if any) now chains to
    // what it chained to; at the top the window gets the previous procedure back. Where other
    // code has replaced the window's procedure above it since, and so still calls back into the
    // routing procedure for it, it stays as a plain pass-through.
    static void Detach(const RegistrationPtr& reg) {
        auto found = Chains().find(reg->hwnd);
        if (found == Chains().end()) return;
        Chain& chain = found->second;
        auto at = std::find(chain.begin(), chain.end(), reg);
        if (at == chain.end()) return;
        if (at + 1 != chain.end()) {
            SubclassRegistration& above = **(at + 1);
            if (above.previous != &RoutingProc) return;
            above.previous = reg->previous;
            above.viaForeign = reg->viaForeign;
        } else if (IsWindow(reg->hwnd)) {
            const auto current =
                reinterpret_cast<WNDPROC>(GetWindowLongPtrA(reg->hwnd, GWLP_WNDPROC));
            if (current != &RoutingProc) return;
            SetWindowLongPtrA(reg->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(reg->previous));
        }
        chain.erase(at);
        if (chain.empty()) Chains().erase(found);
    }

    // Forgets a registration whose window has been destroyed.
    static void Drop(const RegistrationPtr& reg) {
        if (reg->hook) reg->hook->Forget(reg.get());
        Release(*reg);
        auto found = Chains().find(reg->hwnd);
        if (found == Chains().end()) return;
        Chain& chain = found->second;
        chain.erase(std::remove(chain.begin(), chain.end(), reg), chain.end());
        if (chain.empty()) Chains().erase(found);
    }

    static void Release(SubclassRegistration& reg) {
        reg.released = true;
        reg.before.count = 0;
        reg.after.count = 0;
        reg.owner = nullptr;
        reg.hook = nullptr;
    }

    static bool Install(const RegistrationPtr& reg) {
        Chain& chain = Chains()[reg->hwnd];
        const bool hasBelow = !chain.empty();
        chain.push_back(reg);
        SetLastError(0);
        const LONG_PTR previous =
            SetWindowLongPtrA(reg->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RoutingProc));
        if (previous == 0) {
            chain.pop_back();
            if (chain.empty()) Chains().erase(reg->hwnd);
            return false;
        }
        reg->previous = reinterpret_cast<WNDPROC>(previous);
        reg->viaForeign = hasBelow && reg->previous != &RoutingProc;
        return true;
    }
};

cMessageHook::cMessageHook(std::string ownerTypeName, SubclassOwner* defaultOwner)
    : typeName_(std::move(ownerTypeName)), defaultOwner_(defaultOwner) {}

cMessageHook::~cMessageHook() { EndAllSubclassing(); }

bool cMessageHook::sc_Subclass(HWND hwnd, LONG_PTR userParam, SubclassOwner* owner) {
    if (!IsWindow(hwnd)) {
        LogSubclassError("sc_Subclass", "Invalid window handle");
        return false;
    }
    DWORD processId = 0;
    GetWindowThreadProcessId(hwnd, &processId);
    if (processId != GetCurrentProcessId()) {
        LogSubclassError("sc_Subclass", "Window handle belongs to another process");
        return false;
    }
    if (!owner) owner = defaultOwner_;
    if (!owner) {
        LogSubclassError("sc_Subclass", "Callback method not found");
        return false;
    }
    started_ = true;

    std::shared_ptr<SubclassRegistration> reg;
    try {
        reg = std::make_shared<SubclassRegistration>();
        registrations_.reserve(registrations_.size() + 1);
    } catch (const std::bad_alloc&) {
        LogSubclassError("sc_Subclass",
                         "VirtualAlloc failed, error: " + std::to_string(ERROR_NOT_ENOUGH_MEMORY));
        return false;
    }
    const bool already = std::any_of(registrations_.begin(), registrations_.end(),
                                     [hwnd](const auto& r) { return r->hwnd == hwnd; });
    if (already) {
        LogSubclassError("sc_Subclass", "Window handle is already subclassed");
        return false;
    }
    reg->hwnd = hwnd;
    reg->owner = owner;
    reg->userParam = userParam;
    reg->hook = this;
    if (!HookRouter::Install(reg)) {
        LogSubclassError("sc_Subclass",
                         "SetWindowLong failed, error #" + std::to_string(GetLastError()));
        return false;
    }
    registrations_.push_back(reg);
    return true;
}

void cMessageHook::sc_UnSubclass(HWND hwnd) {
    if (!started_) {
        LogSubclassError("sc_UnSubclass", "Window handle isn't subclassed");
        return;
    }
    if (!zMap_hWnd(hwnd)) return;
    auto at = std::find_if(registrations_.begin(), registrations_.end(),
                           [hwnd](const auto& r) { return r->hwnd == hwnd; });
    const std::shared_ptr<SubclassRegistration> reg = *at;
    registrations_.erase(at);
    HookRouter::Release(*reg);
    // Outside any call of the previous procedure the window can have it back at once; otherwise
    // the outermost such call restores it when it returns.
    if (reg->inProgress == 0) HookRouter::Detach(reg);
}

void cMessageHook::EndAllSubclassing() {
    if (!started_) return;
    const auto registrations = registrations_;
    for (auto it = registrations.rbegin(); it != registrations.rend(); ++it) {
        if (!(*it)->released) sc_UnSubclass((*it)->hwnd);
    }
    registrations_.clear();
    started_ = false;
}

void cMessageHook::AddSubclassMessage(HWND hwnd, LONG uMsg, LONG when) {
    SubclassRegistration* reg = zMap_hWnd(hwnd);
    if (!reg) return;
    if (when & MSG_BEFORE) zAddMsg(uMsg, *reg, true);
    if (when & MSG_AFTER) zAddMsg(uMsg, *reg, false);
}

void cMessageHook::RemoveSubclassMessage(HWND hwnd, LONG uMsg, LONG when) {
    SubclassRegistration* reg = zMap_hWnd(hwnd);
    if (!reg) return;
    if (when & MSG_BEFORE) zDelMsg(uMsg, *reg, true);
    if (when & MSG_AFTER) zDelMsg(uMsg, *reg, false);
}

LRESULT cMessageHook::CallOriginalWndProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    SubclassRegistration* reg = zMap_hWnd(hwnd);
    if (!reg) return 0;
    return HookRouter::CallPrevious(*reg, hwnd, uMsg, wParam, lParam);
}

LONG_PTR cMessageHook::GetSubclassUserParam(HWND hwnd) {
    SubclassRegistration* reg = zMap_hWnd(hwnd);
    return reg ? reg->userParam : 0;
}

void cMessageHook::SetSubclassUserParam(HWND hwnd, LONG_PTR value) {
    if (SubclassRegistration* reg = zMap_hWnd(hwnd)) reg->userParam = value;
}

bool cMessageHook::IsApiExported(const std::string& sFunction, const std::string& sModule) {
    if (HMODULE loaded = GetModuleHandleA(sModule.c_str())) {
        return GetProcAddress(loaded, sFunction.c_str()) != nullptr;
    }
    // Only a bare library name, and only from the system folder: the program runs with
    // administrator rights, so a library planted in the current folder must never load.
    if (sModule.find_first_of("\\/:") != std::string::npos) return false;
    HMODULE module = LoadLibraryExA(sModule.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module) return false;
    const bool exported = GetProcAddress(module, sFunction.c_str()) != nullptr;
    FreeLibrary(module);
    return exported;
}

SubclassRegistration* cMessageHook::zMap_hWnd(HWND hwnd) {
    if (!started_) {
        LogSubclassError("zMap_hWnd", "Subclassing hasn't been started");
        return nullptr;
    }
    for (const auto& reg : registrations_) {
        if (reg->hwnd == hwnd) return reg.get();
    }
    LogSubclassError("zMap_hWnd", "Window handle isn't subclassed");
    return nullptr;
}

void cMessageHook::zAddMsg(LONG uMsg, SubclassRegistration& reg, bool before) {
    MessageTable& table = before ? reg.before : reg.after;
    if (uMsg == ALL_MESSAGES) {
        table.count = ALL_MESSAGES;
        return;
    }
    if (table.count >= MSG_ENTRIES) {
        LogSubclassError("zAddMsg",
                         "Message table overflow. Either increase the value of Const MSG_ENTRIES "
                         "or use ALL_MESSAGES instead of specific message values");
        return;
    }
    // A table set to every message searches no entries: it becomes a table of this one.
    const LONG used = std::max<LONG>(table.count, 0);
    for (LONG i = 0; i < used; ++i) {
        if (table.entries[i] == 0) {
            table.entries[i] = uMsg;
            return;
        }
        if (table.entries[i] == uMsg) return;
    }
    table.entries[used] = uMsg;
    table.count = used + 1;
}

void cMessageHook::zDelMsg(LONG uMsg, SubclassRegistration& reg, bool before) {
    MessageTable& table = before ? reg.before : reg.after;
    if (uMsg == ALL_MESSAGES) {
        table.count = 0;
        return;
    }
    for (LONG i = 0; i < table.count; ++i) {
        if (table.entries[i] == uMsg) {
            table.entries[i] = 0;
            return;
        }
    }
    LogSubclassError("zDelMsg", "Message &H" + HexUpper(uMsg) + " not found in table");
}

void cMessageHook::LogSubclassError(const std::string& routine, const std::string& message) const {
    forms::Application::LogEvent(typeName_ + "." + routine + ": " + message,
                                 forms::EventType::Error);
}

void cMessageHook::Forget(const SubclassRegistration* reg) {
    registrations_.erase(std::remove_if(registrations_.begin(), registrations_.end(),
                                        [reg](const auto& r) { return r.get() == reg; }),
                         registrations_.end());
}

}  // namespace services
