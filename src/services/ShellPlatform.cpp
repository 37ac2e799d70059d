/*
 * Callers reach the platform through one process-wide pointer, which CurrentShellPlatform follows
 * and ScopedShellPlatform swaps for its own lifetime. Scopes must end in the reverse order of
 * their creation, and the swap takes no lock. Most SystemShellPlatform methods hand their
 * arguments to a single Windows call; SetWallpaper also waits for the desktop and repaints this
 * thread's windows, and DownloadToFile runs a whole WinINet transfer.
 */
#include "services/ShellPlatform.h"

#include <urlmon.h>
#include <wininet.h>

#include <cstdint>
#include <vector>

namespace services {
namespace {

// Applied to connecting and to receiving separately, so it does not limit the whole transfer.
constexpr DWORD kTimeoutMs = 30000;
constexpr DWORD kChunk = 16384;
constexpr std::uint64_t kMaxDownloadBytes = 16 * 1024 * 1024;

// Returns the pointer by reference so that ScopedShellPlatform can assign to it. The statics are
// built on first use, which makes a call during another file's static initialisation work.
ShellPlatform*& Installed() {
    static SystemShellPlatform system;
    static ShellPlatform* installed = &system;
    return installed;
}

BOOL CALLBACK RedrawShownWindow(HWND window, LPARAM) {
    if (IsWindowVisible(window)) {
        RedrawWindow(window, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    return TRUE;
}

// Waits, a second at most, until the desktop's own thread has painted what it was asked to: its
// update region is empty, and it has answered a message sent after its paint began.
void AwaitDesktopPaint() {
    const HWND desktop = GetDesktopWindow();
    const DWORD start = GetTickCount();
    DWORD_PTR answer = 0;
    do {
        // WM_NULL asks for nothing; its answer only shows that the desktop's thread is handling
        // messages. A hung or silent desktop ends the wait here.
        if (!SendMessageTimeoutA(desktop, WM_NULL, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, 500, &answer)) return;
    } while (GetUpdateRect(desktop, nullptr, FALSE) && GetTickCount() - start < 1000);
    // Beginning a paint already empties the update region, so one more answered message is needed
    // to know that the drawing has ended.
    SendMessageTimeoutA(desktop, WM_NULL, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, 500, &answer);
}

class InternetHandle {
public:
    explicit InternetHandle(HINTERNET h) : h_(h) {}
    ~InternetHandle() {
        if (h_) InternetCloseHandle(h_);
    }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    HINTERNET Get() const { return h_; }

private:
    HINTERNET h_;
};

// Call it directly after the failing call, before another one changes the last error. Error 5
// gives 0x80070005; error 0 would convert to S_OK and pass for success, hence E_FAIL.
HRESULT LastErrorResult() {
    const DWORD error = GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

// A fresh copy (never the cache), only with a success status of the server, and never more than
// the cap; the file is written only as the bytes arrive.
HRESULT DownloadWithWinInet(const char* url, const char* localFile) {
    InternetHandle session(
        InternetOpenA("Kelvora Gleaner", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session.Get()) return LastErrorResult();
    DWORD timeout = kTimeoutMs;
    // Set on the session before the address is opened, because the request handle inherits its
    // options.
    InternetSetOptionA(session.Get(), INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
    InternetSetOptionA(session.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
    InternetHandle request(InternetOpenUrlA(
        session.Get(), url, nullptr, 0,
        INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI, 0));
    if (!request.Get()) return LastErrorResult();
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!HttpQueryInfoA(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                        &size, nullptr)) {
        return LastErrorResult();
    }
    if (status == 404) return INET_E_OBJECT_NOT_FOUND;
    if (status < 200 || status > 299) return INET_E_DOWNLOAD_FAILURE;

    // CREATE_ALWAYS empties an existing file, so the status is tested first: an error page from
    // the server never replaces it.
    HANDLE file = CreateFileA(localFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return LastErrorResult();
    HRESULT result = S_OK;
    std::vector<char> buffer(kChunk);
    std::uint64_t total = 0;
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(request.Get(), buffer.data(), kChunk, &read)) {
            result = LastErrorResult();
            break;
        }
        if (read == 0) break;
        total += read;
        DWORD written = 0;
        // Tested before the write, so the file never grows past the cap. Exactly 16,777,216 bytes
        // still pass; one more ends the download as a failure.
        if (total > kMaxDownloadBytes) {
            result = INET_E_DOWNLOAD_FAILURE;
            break;
        }
        if (!WriteFile(file, buffer.data(), read, &written, nullptr) || written != read) {
            result = LastErrorResult();
            break;
        }
    }
    CloseHandle(file);
    return result;
}

}  // namespace

HINSTANCE SystemShellPlatform::ShellOpen(HWND owner, const char* verb, const char* file,
                                         const char* parameters, const char* folder, int show) {
    return ShellExecuteA(owner, verb, file, parameters, folder, show);
}

// Returns 0 on success. The shell reports a user's cancel in the structure itself, which is why it
// is passed by non-const reference.
int SystemShellPlatform::FileOperation(SHFILEOPSTRUCTA& operation) {
    return SHFileOperationA(&operation);
}

PIDLIST_ABSOLUTE SystemShellPlatform::FolderDialog(BROWSEINFOA& info) {
    return SHBrowseForFolderA(&info);
}

BOOL SystemShellPlatform::SaveFileDialog(OPENFILENAMEA& dialog) {
    return GetSaveFileNameA(&dialog);
}

BOOL SystemShellPlatform::SetWallpaper(const char* bitmapPath) {
    const BOOL ok = SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, const_cast<char*>(bitmapPath),
                                          SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    // Wine's desktop paints the new wallpaper over the windows above it, on its own thread:
    // once it has, this thread's windows are painted again.
    UpdateWindow(GetDesktopWindow());
    AwaitDesktopPaint();
    EnumThreadWindows(GetCurrentThreadId(), RedrawShownWindow, 0);
    return ok;
}

BOOL SystemShellPlatform::ConnectedState(DWORD& flags) {
    return ::InternetGetConnectedState(&flags, 0);
}

HRESULT SystemShellPlatform::DownloadToFile(const char* url, const char* localFile) {
    return DownloadWithWinInet(url, localFile);
}

ShellPlatform& CurrentShellPlatform() { return *Installed(); }

// The initialiser saves the former pointer before the body overwrites it. `platform` is not owned
// and must outlive this object.
ScopedShellPlatform::ScopedShellPlatform(ShellPlatform& platform) : previous_(Installed()) {
    Installed() = &platform;
}

ScopedShellPlatform::~ScopedShellPlatform() { Installed() = previous_; }

}  // namespace services
