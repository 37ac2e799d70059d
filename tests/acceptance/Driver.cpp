#include "Driver.h"

#include <filesystem>
#include <thread>

namespace acceptance {
namespace {

struct Search {
    DWORD process = 0;
    bool hidden = false;
    std::vector<HWND> found{};
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == s->process && (s->hidden || IsWindowVisible(window))) {
        s->found.push_back(window);
    }
    return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM lp) {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(window);
    return TRUE;
}

std::string WithoutAccessKey(std::string text) {
    std::erase(text, '&');
    return text;
}

}  // namespace

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(25ms);
    }
    return true;
}

Program::Program(const std::string& exe, const std::string& arguments) {
    std::string line = "\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments);
    const std::string folder = std::filesystem::path(exe).parent_path().string();
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       folder.c_str(), &si, &pi)) {
        CloseHandle(pi.hThread);
        process_ = pi.hProcess;
        id_ = pi.dwProcessId;
        WaitForInputIdle(process_, 10000);
    }
}

Program::~Program() {
    if (process_) {
        if (Running()) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 10000);
        }
        CloseHandle(process_);
    }
}

bool Program::Running() const {
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Program::WaitForExit(std::chrono::milliseconds deadline) {
    if (!process_ ||
        WaitForSingleObject(process_, static_cast<DWORD>(deadline.count())) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

std::vector<HWND> Program::Windows(bool hidden) const {
    Search s{.process = id_, .hidden = hidden};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND Program::Window(const std::string& title, const std::string& className, bool hidden) const {
    for (HWND w : Windows(hidden)) {
        if (WindowText(w) == title && (className.empty() || ClassName(w) == className)) {
            return w;
        }
    }
    return nullptr;
}

HWND Program::WaitForWindow(const std::string& title, const std::string& className,
                            std::chrono::milliseconds deadline) const {
    HWND found = nullptr;
    WaitFor([&] { return (found = Window(title, className)) != nullptr; }, deadline);
    return found;
}

std::string WindowText(HWND window) {
    char text[1024] = {};
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 5000, nullptr);
    return text;
}

std::string ClassName(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> out;
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&out));
    return out;
}

HWND FindChild(HWND parent, const std::string& className, const std::string& text) {
    for (HWND child : Children(parent)) {
        if (ClassName(child) == className && (text.empty() || WindowText(child) == text)) {
            return child;
        }
    }
    return nullptr;
}

void Click(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(window, WM_LBUTTONUP, 0, at);
}

void Close(HWND window) { PostMessageA(window, WM_CLOSE, 0, 0); }

std::optional<MessageBoxSeen> WaitForMessageBox(const Program& program, const std::string& title,
                                                std::chrono::milliseconds deadline) {
    HWND box = program.WaitForWindow(title, "#32770", deadline);
    if (!box) {
        return std::nullopt;
    }
    MessageBoxSeen seen{.window = box, .title = title};
    // The prompt is the static control with the id the system gives message texts.
    if (HWND text = GetDlgItem(box, 0xFFFF)) {
        seen.text = WindowText(text);
    }
    return seen;
}

bool PressButton(HWND box, const std::string& caption) {
    for (HWND child : Children(box)) {
        if (ClassName(child) == "Button" && WithoutAccessKey(WindowText(child)) == caption) {
            PostMessageA(child, BM_CLICK, 0, 0);
            return true;
        }
    }
    return false;
}

std::optional<std::string> ReadRegistryString(HKEY root, const std::string& key,
                                              const std::string& value) {
    char data[2048] = {};
    DWORD size = sizeof data - 1;
    if (RegGetValueA(root, key.c_str(), value.c_str(), RRF_RT_REG_SZ, nullptr, data, &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::string(data);
}

std::vector<std::string> RegistryValueNames(HKEY root, const std::string& key) {
    std::vector<std::string> names;
    HKEY k = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) {
        return names;
    }
    for (DWORD i = 0;; ++i) {
        char name[256] = {};
        DWORD size = sizeof name;
        if (RegEnumValueA(k, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        names.emplace_back(name, size);
    }
    RegCloseKey(k);
    return names;
}

void DeleteRegistryKey(HKEY root, const std::string& key) { RegDeleteTreeA(root, key.c_str()); }

bool CopyFolder(const std::string& from, const std::string& to) {
    std::error_code ec;
    std::filesystem::create_directories(to, ec);
    std::filesystem::copy(from, to,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing,
                          ec);
    return !ec;
}

}  // namespace acceptance
