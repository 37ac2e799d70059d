/*
 * Operates another process's windows through Win32 messages and reads back what they show. A
 * Program keeps the process handle and id, and its searches pick out the desktop's top-level
 * windows by that id; the handles they return then go to the free functions. Control messages that
 * carry pointers follow one path: fill a structure, copy it into RemoteMemory, send, and copy the
 * answer back. Clicks, closes and button presses are posted, so they return before the program has
 * acted and a test must poll with WaitFor for their effect.
 */
#include "Driver.h"

#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>

namespace acceptance {
namespace {

// Passed through EnumWindows as its LPARAM: process and hidden are the filter, found collects the
// matches.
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
    // TRUE keeps the enumeration going; FALSE would end it at this window.
    return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM lp) {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(window);
    return TRUE;
}

// Memory in the process that owns a window, for the messages that carry pointers.
class RemoteMemory {
public:
    RemoteMemory(HWND window, std::size_t size) {
        DWORD id = 0;
        GetWindowThreadProcessId(window, &id);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
        if (process_) {
            at_ = static_cast<char*>(
                VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        }
    }
    ~RemoteMemory() {
        // The block is released before the handle it needs is closed; MEM_RELEASE requires a size
        // of 0.
        if (at_) VirtualFreeEx(process_, at_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    // False when either the process could not be opened or the allocation failed; check it before
    // using the block.
    bool Ok() const { return at_ != nullptr; }
    // An address in the other process: pass it in messages, but never dereference it here.
    char* At(std::size_t offset) const { return at_ + offset; }
    // Structures are copied byte for byte, so this code and the program must agree on pointer size
    // and layout.
    bool Write(std::size_t offset, const void* data, std::size_t size) const {
        return WriteProcessMemory(process_, At(offset), data, size, nullptr) != FALSE;
    }
    bool Read(std::size_t offset, void* data, std::size_t size) const {
        return ReadProcessMemory(process_, At(offset), data, size, nullptr) != FALSE;
    }
    std::string ReadText(std::size_t offset, std::size_t size) const {
        std::string text(size, '\0');
        if (!Read(offset, text.data(), size)) return {};
        // Cuts at the first terminator: "abc" in a 2048-byte block comes back with length 3.
        // Without a terminator the text keeps all the bytes read.
        text.resize(text.find('\0') == std::string::npos ? size : text.find('\0'));
        return text;
    }

private:
    HANDLE process_ = nullptr;
    char* at_ = nullptr;
};

// A block for an item message holds the structure at offset 0 and its text from 256 to 2304, so
// the structure must fit in 256 bytes.
constexpr std::size_t kTextOffset = 256;
constexpr std::size_t kTextSize = 2048;

// A message to another process's window that gives up rather than hang the test.
LRESULT Send(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    // Starts at 0, so a send that times out looks to callers like an answer of 0.
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, msg, wp, lp, SMTO_NORMAL, 15000, &result);
    return static_cast<LRESULT>(result);
}

std::string WithoutAccessKey(std::string text) {
    std::erase(text, '&');
    return text;
}

}  // namespace

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    // The condition is tested before the clock, so it runs at least once even with a zero
    // deadline. A slow condition is not interrupted and can overrun the deadline.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(25ms);
    }
    return true;
}

Program::Program(const std::string& exe, const std::string& arguments) {
    // The path is quoted because it may hold spaces: C:\A B\p.exe with argument x becomes "C:\A
    // B\p.exe" x.
    std::string line = "\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments);
    const std::string folder = std::filesystem::path(exe).parent_path().string();
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // Wine's loader, slow to answer on a loaded machine, fails a start now and then with an
    // internal error: started again, twice at most.
    bool started = false;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        started = CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 folder.c_str(), &si, &pi) != FALSE;
        // Only the internal error is worth another try; a missing file, for example, ends the loop
        // at once.
        if (!started && GetLastError() != ERROR_INTERNAL_ERROR) break;
    }
    if (started) {
        CloseHandle(pi.hThread);
        // While this handle stays open the system does not reuse the process id, so searches by
        // id_ cannot match a later process.
        process_ = pi.hProcess;
        id_ = pi.dwProcessId;
        // Allows up to 10 seconds for the program to become idle. Its windows may still appear
        // later, so look for them with WaitForWindow.
        WaitForInputIdle(process_, 10000);
    } else {
        // Still the code of the last CreateProcessA, since no call after it has changed the
        // thread's last error.
        startError_ = GetLastError();
    }
}

std::string Program::Describe() const {
    if (!process_) return "the program did not start (error " + std::to_string(startError_) + ")";
    DWORD code = 0;
    // The exit code is asked for only once the process has ended; a live one would report
    // STILL_ACTIVE, 259.
    if (!Running() && GetExitCodeProcess(process_, &code)) {
        return "the program ended with code " + std::to_string(code);
    }
    std::string titles;
    for (HWND w : Windows(true)) titles += " \"" + WindowText(w) + "\"";
    return "the program runs; its windows:" + (titles.empty() ? std::string(" none") : titles);
}

Program::~Program() {
    if (process_) {
        if (Running()) {
            // Termination only begins here. The wait lets the process finish and let go of its
            // files before a test removes its folder.
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 10000);
        }
        CloseHandle(process_);
    }
}

bool Program::Running() const {
    // A zero timeout polls without blocking: WAIT_TIMEOUT means the process has not been signalled
    // as ended.
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Program::WaitForExit(std::chrono::milliseconds deadline) {
    // A program that never started gives nothing at once, without using up the deadline.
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
    // The lambda leaves its latest result in found, which is therefore nullptr after a timeout.
    // Hidden windows are not searched, so a match is already visible.
    WaitFor([&] { return (found = Window(title, className)) != nullptr; }, deadline);
    return found;
}

std::string WindowText(HWND window) {
    char text[1024] = {};
    // WM_GETTEXT is sent because GetWindowText does not fetch a control's text from another
    // process. The system carries this message's buffer across, so a local array will do. It
    // starts zeroed, so no answer gives an empty text, and longer texts are cut to 1023
    // characters.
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
        // The class is compared first, so that only children of the right class are sent a text
        // request.
        if (ClassName(child) == className && (text.empty() || WindowText(child) == text)) {
            return child;
        }
    }
    return nullptr;
}

HWND FindFileList(HWND mainWindow) {
    const HWND tree = FindChild(mainWindow, WC_TREEVIEWA);
    for (HWND list : Children(mainWindow)) {
        // IsChild asks whether the tree lies, at any depth, under the list's own parent; that is
        // what places both in one pane.
        if (ClassName(list) == WC_LISTVIEWA && tree && IsChild(GetParent(list), tree) &&
            (SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES)) {
            return list;
        }
    }
    return nullptr;
}

void Click(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    // Mouse messages carry client coordinates: a client area of 100 by 30 is clicked at 50, 15.
    const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(window, WM_LBUTTONUP, 0, at);
}

void Close(HWND window) { PostMessageA(window, WM_CLOSE, 0, 0); }

void Press(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

std::vector<HWND> DirectChildren(HWND parent, const std::string& className) {
    std::vector<HWND> out;
    // Walks the siblings because EnumChildWindows would also descend into grandchildren.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassName(child) == className) out.push_back(child);
    }
    return out;
}

std::string StatusBarText(HWND bar, int part) {
    RemoteMemory memory(bar, kTextSize);
    // SB_GETTEXTA takes no buffer size, so the length is checked first: 2047 characters and the
    // terminator just fill the block. The length is in the low word; the high word tells how the
    // text is drawn.
    if (!memory.Ok() || LOWORD(Send(bar, SB_GETTEXTLENGTHA, part, 0)) >= kTextSize) return {};
    Send(bar, SB_GETTEXTA, part, reinterpret_cast<LPARAM>(memory.At(0)));
    return memory.ReadText(0, kTextSize);
}

int ListViewCount(HWND list) { return static_cast<int>(Send(list, LVM_GETITEMCOUNT, 0, 0)); }

std::string ListViewText(HWND list, int item, int subItem) {
    RemoteMemory memory(list, kTextOffset + kTextSize);
    if (!memory.Ok()) return {};
    // The item's index travels in wParam, so the structure needs only the column and the text
    // buffer, whose address is one in the other process.
    LVITEMA lv{};
    lv.iSubItem = subItem;
    lv.pszText = memory.At(kTextOffset);
    lv.cchTextMax = kTextSize;
    // Makes the text empty beforehand, so a control that writes nothing gives "".
    const char empty = 0;
    memory.Write(kTextOffset, &empty, 1);
    memory.Write(0, &lv, sizeof lv);
    Send(list, LVM_GETITEMTEXTA, item, reinterpret_cast<LPARAM>(memory.At(0)));
    return memory.ReadText(kTextOffset, kTextSize);
}

std::vector<std::vector<std::string>> ListViewRows(HWND list, int columns) {
    // The count is taken once, so rows added during the reading are left out. Each cell is its own
    // exchange with the program: 3 rows of 5 columns take 15.
    std::vector<std::vector<std::string>> rows(static_cast<std::size_t>(ListViewCount(list)));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (int c = 0; c < columns; ++c) rows[i].push_back(ListViewText(list, static_cast<int>(i), c));
    }
    return rows;
}

bool ListViewChecked(HWND list, int item) {
    const auto state = static_cast<UINT>(Send(list, LVM_GETITEMSTATE, item, LVIS_STATEIMAGEMASK));
    // The state image's index sits in bits 12 to 15: 0x2000 gives 2, checked; 0x1000 gives 1,
    // unchecked. An item without a check box gives 0 and counts as unchecked.
    return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

void SetListViewChecked(HWND list, int item, bool on) {
    RemoteMemory memory(list, sizeof(LVITEMA));
    if (!memory.Ok()) return;
    LVITEMA lv{};
    // The mask limits the change to the check box image, leaving selection and focus as they are.
    lv.stateMask = LVIS_STATEIMAGEMASK;
    lv.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
    memory.Write(0, &lv, sizeof lv);
    Send(list, LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(memory.At(0)));
}

std::string TreeItemText(HWND tree, HTREEITEM item) {
    RemoteMemory memory(tree, kTextOffset + kTextSize);
    if (!memory.Ok()) return {};
    TVITEMA tv{};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = memory.At(kTextOffset);
    tv.cchTextMax = kTextSize;
    memory.Write(0, &tv, sizeof tv);
    // Zero means the control refused or did not answer in time, so the buffer is not read.
    if (!Send(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(memory.At(0)))) return {};
    return memory.ReadText(kTextOffset, kTextSize);
}

HTREEITEM FindTreeItem(HWND tree, const std::string& text) {
    auto next = [tree](UINT relation, HTREEITEM item) {
        return reinterpret_cast<HTREEITEM>(Send(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
    };
    // A stack of items still to visit. The sibling is pushed before the child, so the child comes
    // off first: A with child B and sibling C is visited as A, B, C. Null handles, for no sibling
    // or no child, are pushed too and skipped when popped.
    std::vector<HTREEITEM> pending{next(TVGN_ROOT, nullptr)};
    while (!pending.empty()) {
        HTREEITEM item = pending.back();
        pending.pop_back();
        if (!item) continue;
        if (TreeItemText(tree, item) == text) return item;
        pending.push_back(next(TVGN_NEXT, item));
        pending.push_back(next(TVGN_CHILD, item));
    }
    return nullptr;
}

bool ClickTreeItem(HWND tree, HTREEITEM item) {
    // Must come first: it opens the parents and scrolls, and the control gives a rectangle only
    // for an item that is visible.
    Send(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    RemoteMemory memory(tree, sizeof(RECT));
    RECT r{};
    // The item goes in, its text's rectangle comes out.
    std::memcpy(&r, &item, sizeof item);
    // The steps run left to right and stop at the first failure. TRUE asks for the rectangle of
    // the text alone, so its middle lies on the label and not on the empty rest of the row.
    if (!memory.Ok() || !memory.Write(0, &r, sizeof r) ||
        !Send(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(memory.At(0))) || !memory.Read(0, &r, sizeof r)) {
        return false;
    }
    // Half the sum is the midpoint even though the rectangle does not start at 0: left 40 and
    // right 100 give 70.
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(tree, WM_LBUTTONUP, 0, at);
    return true;
}

std::optional<MessageBoxSeen> WaitForMessageBox(const Program& program, const std::string& title,
                                                std::chrono::milliseconds deadline) {
    // "#32770" is the system's dialog class. It tells a message box from a main window that bears
    // the same title.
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
            // True means only that the click was posted; the box may still be open when this
            // returns.
            PostMessageA(child, BM_CLICK, 0, 0);
            return true;
        }
    }
    return false;
}

std::optional<std::string> ReadRegistryString(HKEY root, const std::string& key,
                                              const std::string& value) {
    char data[2048] = {};
    // One byte is held back, so the buffer always ends in a zero. A value that does not fit, or
    // one of another type such as a number, gives nothing.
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
        // Set anew each round, because the call replaces the buffer's size with the length of the
        // name it found.
        DWORD size = sizeof name;
        if (RegEnumValueA(k, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        names.emplace_back(name, size);
    }
    RegCloseKey(k);
    return names;
}

// Takes the subkeys along. The result is ignored, so a key that does not exist is no error here.
void DeleteRegistryKey(HKEY root, const std::string& key) { RegDeleteTreeA(root, key.c_str()); }

bool CopyFolder(const std::string& from, const std::string& to) {
    std::error_code ec;
    std::filesystem::create_directories(to, ec);
    std::filesystem::copy(from, to,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing,
                          ec);
    // The copy sets ec afresh, so this reports the copy and not the creation of the folder.
    return !ec;
}

bool WriteBigFile(const std::string& path, std::uint64_t size,
                  const std::vector<std::pair<std::uint64_t, std::string>>& samples) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // Only the samples are written; the gaps between them read as zeros. A 48 MiB file with one
    // sample at 4096 thus costs a single small write.
    for (const auto& [at, bytes] : samples) {
        LARGE_INTEGER position{};
        position.QuadPart = static_cast<LONGLONG>(at);
        SetFilePointerEx(file, position, nullptr, FILE_BEGIN);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    // SetEndOfFile cuts or extends the file at the current position, hence the seek. A sample
    // lying past size is cut off.
    SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);
    return true;
}

}  // namespace acceptance
