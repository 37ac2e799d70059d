/*
 * Answers connectivity questions with one platform query each and downloads a web file by way of a
 * temporary neighbour. ConnectedFlags yields both a yes/no result and a bit mask, and each
 * question picks the part it needs. The download runs in a fixed order: check the arguments, clear
 * leftovers, fetch, then swap the result in.
 */
#include "services/Online.h"

#include <wininet.h>

#include "services/ShellPlatform.h"
#include "services/Text.h"

namespace services {
namespace {

constexpr DWORD kModemBit = 1;  // INTERNET_CONNECTION_MODEM
constexpr DWORD kLanBit = 2;    // INTERNET_CONNECTION_LAN

DWORD ConnectedFlags(bool& connected) {
    DWORD flags = 0;
    connected = CurrentShellPlatform().ConnectedState(flags) != FALSE;
    return flags;
}

}  // namespace

bool IsInternetConnected() {
    bool connected = false;
    ConnectedFlags(connected);
    return connected;
}

bool IsLanConnection() {
    bool connected = false;
    return (ConnectedFlags(connected) & kLanBit) != 0;
}

bool IsModemConnection() {
    bool connected = false;
    return (ConnectedFlags(connected) & kModemBit) != 0;
}

bool IsOnline() {
    // One question to the platform answers all three: each asks it again.
    bool connected = false;
    const DWORD flags = ConnectedFlags(connected);
    return connected || (flags & (kLanBit | kModemBit)) != 0;
}

LONG DownloadUrlToFile(const std::string& url, const std::string& localFile) {
    if (!IsWebAddress(url) || localFile.empty()) return E_INVALIDARG;
    DeleteUrlCacheEntryA(url.c_str());
    const std::string partial = localFile + ".download";
    DeleteFileA(partial.c_str());
    const HRESULT status = CurrentShellPlatform().DownloadToFile(url.c_str(), partial.c_str());
    // Only S_OK passes: another success code such as S_FALSE also discards the partial file and is
    // returned as it came.
    if (status != S_OK) {
        DeleteFileA(partial.c_str());
        return status;
    }
    if (!MoveFileExA(partial.c_str(), localFile.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        // The error is read before DeleteFileA, which could overwrite it.
        const LONG error = HRESULT_FROM_WIN32(GetLastError());
        DeleteFileA(partial.c_str());
        return error;
    }
    return S_OK;
}

}  // namespace services
