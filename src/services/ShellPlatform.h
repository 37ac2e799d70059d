#pragma once
// The platform calls behind the shell, dialog, wallpaper and online services, in one place so
// that a test can answer or record them: derive from SystemShellPlatform, override what the test
// must see, and install it with ScopedShellPlatform.

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <string>

namespace services {

class ShellPlatform {
public:
    virtual ~ShellPlatform() = default;
    virtual HINSTANCE ShellOpen(HWND owner, const char* verb, const char* file,
                                const char* parameters, const char* folder, int show) = 0;
    virtual int FileOperation(SHFILEOPSTRUCTA& operation) = 0;
    // The chosen item list (freed by the caller with CoTaskMemFree), or null on cancel.
    virtual PIDLIST_ABSOLUTE FolderDialog(BROWSEINFOA& info) = 0;
    virtual BOOL SaveFileDialog(OPENFILENAMEA& dialog) = 0;
    virtual BOOL SetWallpaper(const char* bitmapPath) = 0;
    virtual BOOL ConnectedState(DWORD& flags) = 0;
    virtual HRESULT DownloadToFile(const char* url, const char* localFile) = 0;
};

// The real platform.
class SystemShellPlatform : public ShellPlatform {
public:
    HINSTANCE ShellOpen(HWND owner, const char* verb, const char* file, const char* parameters,
                        const char* folder, int show) override;
    int FileOperation(SHFILEOPSTRUCTA& operation) override;
    PIDLIST_ABSOLUTE FolderDialog(BROWSEINFOA& info) override;
    BOOL SaveFileDialog(OPENFILENAMEA& dialog) override;
    BOOL SetWallpaper(const char* bitmapPath) override;
    BOOL ConnectedState(DWORD& flags) override;
    HRESULT DownloadToFile(const char* url, const char* localFile) override;
};

// The platform in use.
ShellPlatform& CurrentShellPlatform();

class ScopedShellPlatform {
public:
    explicit ScopedShellPlatform(ShellPlatform& platform);
    ~ScopedShellPlatform();
    ScopedShellPlatform(const ScopedShellPlatform&) = delete;
    ScopedShellPlatform& operator=(const ScopedShellPlatform&) = delete;

private:
    ShellPlatform* previous_;
};

// COM on this thread for the length of one call; harmless when the program already has it.
class ComScope {
public:
    ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(hr_)) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT hr_;
};

}  // namespace services
