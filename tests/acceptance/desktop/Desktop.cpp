/*
 * Drives a program on Wine's virtual desktop with real pointer and key input and reads back what
 * the screen shows. Each input call builds one xdotool argument string, which goes through a bash
 * command line to the Linux side and returns once that command has ended or the wait for it is
 * over. Focus, menus, tooltips and pending paint are asked of Windows directly. Pixels come either
 * from GDI or from the X server's screen memory, which is mapped on first use and then kept.
 */
#include "Desktop.h"

#include "BitmapPixels.h"
#include "Driver.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace acceptance {
namespace {

// One argument of a Windows command line (the texts here hold no backslash before a quote).
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // say "hi" becomes "say \"hi\"", so the whole command stays one argument of bash -c.
        if (c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Runs a shell command line of the Linux side and waits for it to end. Wine starts Unix
// executables given by their Z: path but does not wait for them, so the command leaves its
// exit status in a file of its own, which this waits for: its input has reached the X server
// when this returns.
bool RunUnix(const std::string& commandLine) {
    // Process id and counter together give each call its own status file, so a call can't read the
    // status of an earlier one.
    static int count = 0;
    const std::string done = "/tmp/kg-desktop-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(++count) + ".done";
    std::string line = "Z:\\usr\\bin\\bash -c " + Quoted(commandLine + "; echo $? > " + done);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        return false;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    const std::string windowsPath = "Z:" + done;
    std::string status;
    // The shell creates the file before echo fills it. getline fails on a missing or still empty
    // file, so both mean "not yet". If the wait gives up, status stays empty and the result is
    // false.
    WaitFor([&] {
        std::ifstream in(windowsPath);
        return static_cast<bool>(std::getline(in, status));
    });
    DeleteFileA(windowsPath.c_str());
    return status == "0";
}

bool Xdotool(const std::string& arguments) { return RunUnix("xdotool " + arguments); }

BOOL CALLBACK CollectTooltips(HWND window, LPARAM lp) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (IsWindowVisible(window) && lstrcmpiA(name, "tooltips_class32") == 0) {
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(window);
    }
    return TRUE;
}

}  // namespace

void MoveTo(int x, int y) {
    Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
}

void ClickAt(int x, int y, int button) {
    // Move, pause and click are one xdotool run, so the program has 50 ms to see the pointer
    // arrive before the button goes down.
    Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.05 click " +
            std::to_string(button));
}

void DoubleClickAt(int x, int y) {
    Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) +
            " sleep 0.05 click --repeat 2 --delay 80 1");
}

void Drag(int x1, int y1, int x2, int y2) {
    std::string steps = "mousemove " + std::to_string(x1) + " " + std::to_string(y1) +
                        " sleep 0.05 mousedown 1 sleep 0.05";
    for (int i = 1; i <= 8; ++i) {
        // Multiplies before dividing, so the eighth step lands exactly on the target: from 100 to
        // 150 the steps begin at 106 and end at 150, where 50 / 8 * 8 would stop at 148.
        steps += " mousemove " + std::to_string(x1 + (x2 - x1) * i / 8) + " " +
                 std::to_string(y1 + (y2 - y1) * i / 8) + " sleep 0.03";
    }
    Xdotool(steps + " mouseup 1");
}

RECT ScreenRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

POINT Centre(HWND window) {
    const RECT r = ScreenRect(window);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void ClickOn(HWND window) {
    const POINT p = Centre(window);
    ClickAt(p.x, p.y);
}

void Key(const std::string& keys) { Xdotool("key --delay 60 " + keys); }

// The single quotes keep bash from expanding blanks, $ and the like; a single quote in the text
// would end them early.
void Type(const std::string& text) { Xdotool("type --delay 40 '" + text + "'"); }

HWND FocusedWindow(HWND anyWindowOfTheProgram) {
    // GetFocus sees only the calling thread's own focus, so the other program's is read from its
    // thread's GUI state.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    const DWORD thread = GetWindowThreadProcessId(anyWindowOfTheProgram, nullptr);
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

HWND ForegroundWindow() { return GetForegroundWindow(); }

bool MenuShown() {
    const HWND menu = FindWindowA("#32768", nullptr);
    return menu && IsWindowVisible(menu);
}

bool Settled(HWND window) {
    DWORD_PTR answer = 0;
    // WM_NULL does nothing, but an answer shows that the receiver has got round to its messages.
    // Each send may take up to 5 s, ahead of the 10 s of polling that decides the result.
    SendMessageTimeoutA(GetDesktopWindow(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer);
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer);
    return WaitFor([&] {
        if (GetUpdateRect(GetDesktopWindow(), nullptr, FALSE)) return false;
        for (HWND w : Children(window)) {
            if (IsWindowVisible(w) && GetUpdateRect(w, nullptr, FALSE)) return false;
        }
        return !GetUpdateRect(window, nullptr, FALSE);
    }, std::chrono::seconds(10));
}

// The side bar: the tallest visible custom control at the main window's left edge, narrower than
// the pane that holds it and the saved files.
HWND SideBar(HWND main) {
    HWND best = nullptr;
    int tallest = 0;
    const RECT window = ScreenRect(main);
    for (HWND w : Children(main)) {
        const RECT r = ScreenRect(w);
        // rfind from position 0 tests for the prefix alone. Widths of 150 and 400 still pass, and
        // of two equally tall controls the first stays.
        if (!IsWindowVisible(w) || ClassName(w).rfind("Kg", 0) != 0 || r.left - window.left > 20 ||
            r.right - r.left < 150 || r.right - r.left > 400 || r.bottom - r.top <= tallest) {
            continue;
        }
        tallest = r.bottom - r.top;
        best = w;
    }
    return best;
}

POINT SideBarItem(HWND bar, int item) {
    const RECT r = ScreenRect(bar);
    // Fixed pixel offsets from the bar's top left corner: item 0 is 57 down, item 3 is 57 + 72 =
    // 129.
    return {r.left + 60, r.top + 57 + 24 * item};
}

std::vector<HWND> VisibleTooltips() {
    std::vector<HWND> found;
    EnumWindows(CollectTooltips, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string Screenshot(const std::string& name) {
    const char* folder = std::getenv("KG_SHOT_DIR");
    if (!folder || !*folder) return {};
    const std::string path = std::string(folder) + "/" + name + ".png";
    return RunUnix("import -window root '" + path + "'") ? path : std::string();
}

COLORREF ScreenPixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return c;
}

std::vector<COLORREF> ScreenPixels(const RECT& r) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return {};
    // One copy of the rectangle, not a request to the window system for each pixel.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // GDI can't delete a bitmap that is still selected into a device context, so it is taken out
    // before it is read and deleted.
    SelectObject(memory, old);
    int bw = 0, bh = 0;
    std::vector<COLORREF> out = testing_support::BitmapPixels(bitmap, bw, bh);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return out;
}

const ScreenMemory* MappedScreen() {
    // Runs once per process and keeps its outcome, null included, so setting the variable later
    // changes nothing. The view and its description are never released, which keeps the returned
    // pointer valid until the process ends.
    static const ScreenMemory* mapped = [] () -> const ScreenMemory* {
        const char* file = std::getenv("KG_SCREEN_FILE");
        if (!file || !*file) return nullptr;
        const HANDLE h = CreateFileA(("Z:" + std::string(file)).c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return nullptr;
        LARGE_INTEGER size{};
        const HANDLE section = GetFileSizeEx(h, &size) ? CreateFileMappingA(h, nullptr, PAGE_READONLY, 0, 0, nullptr)
                                                       : nullptr;
        CloseHandle(h);
        if (!section) return nullptr;
        const auto* view = static_cast<const unsigned char*>(MapViewOfFile(section, FILE_MAP_READ, 0, 0, 0));
        CloseHandle(section);  // the view keeps it
        // 100 bytes hold 25 fields, so the highest one read below, field 19 at bytes 76 to 79,
        // lies inside the file.
        if (!view || size.QuadPart < 100) return nullptr;
        // An XWD file: big-endian 32-bit header fields, the colour map, then the rows.
        const auto field = [&](int i) {
            const unsigned char* p = view + 4 * i;
            // Bytes 0, 0, 5, 0 give 5 * 256 = 1280.
            return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
        };
        auto* screen = new ScreenMemory;
        screen->width = int(field(4));
        screen->height = int(field(5));
        screen->stride = field(12);
        // The pixels follow the header, whose size is field 0, and 12 bytes for each colour map
        // entry: 160 + 256 * 12 = 3232. The sum is 64 bits wide so that odd header values can't
        // wrap round.
        const std::uint64_t start = field(0) + std::uint64_t{field(19)} * 12;
        // At() checks nothing, so the layout is checked here: 4 bytes a pixel, rows no shorter
        // than their pixels, and the last row ending within the file.
        if (field(11) != 32 || screen->width <= 0 || screen->height <= 0 || screen->stride < std::size_t(screen->width) * 4 ||
            start + std::uint64_t(screen->stride) * std::uint64_t(screen->height) > std::uint64_t(size.QuadPart)) {
            return nullptr;
        }
        screen->first = view + start;
        return screen;
    }();
    return mapped;
}

std::vector<COLORREF> ShownPixels(const RECT& r) {
    const ScreenMemory* screen = MappedScreen();
    // A rectangle that is partly off the screen gives an empty result and is not clipped, so a
    // full result has exactly width times height pixels. The right and bottom edges are exclusive
    // and may equal the screen's size.
    if (!screen || r.left < 0 || r.top < 0 || r.right > screen->width || r.bottom > screen->height ||
        r.right <= r.left || r.bottom <= r.top) {
        return {};
    }
    std::vector<COLORREF> out;
    out.reserve(static_cast<std::size_t>(r.right - r.left) * (r.bottom - r.top));
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            const unsigned char* p = screen->At(x, y);
            // Memory holds blue first while RGB takes red first: bytes 10, 20, 30 become RGB(30,
            // 20, 10), the same form GetPixel returns.
            out.push_back(RGB(p[2], p[1], p[0]));
        }
    }
    return out;
}

}  // namespace acceptance
