/*
 * Shortcut calls work on one COM object seen through two interfaces: CreateLink sets its
 * properties and then saves it, GetLinkInfo loads a file and copies the properties into the
 * members that the accessors return. COM is opened for each such call and closed at its end.
 * MakeHotKey packs the word that CreateLink takes, and GetHotKeyInfo splits the one GetLinkInfo
 * stored.
 */
#include "services/ShellLink.h"

#include <objidl.h>
#include <shlobj.h>

#include <vector>

#include "base/RuntimeError.h"
#include "forms/ComPtr.h"
#include "services/ShellPlatform.h"
#include "services/Text.h"

namespace services {
namespace {

constexpr int kTextBuffer = 260;

// Both pointers lead to the same COM object, so what is set through `link` is what `file` saves.
// Callers declare it after their ComScope, so it is destroyed first, while COM is still open.
struct LinkObjects {
    forms::ComPtr<IShellLinkA> link;
    forms::ComPtr<IPersistFile> file;

    bool Create() {
        if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                    reinterpret_cast<void**>(link.Put())))) {
            return false;
        }
        return SUCCEEDED(
            link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Put())));
    }
};

std::wstring Wide(const std::string& text) {
    // The length -1 makes the count include the closing NUL: "abc" gives 4, and the last resize
    // brings it back to 3.
    const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (n <= 0) return L"";
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), n);
    wide.resize(static_cast<std::size_t>(n - 1));
    return wide;
}

// Fills `out` from a 260-character platform buffer; false when the getter fails.
template <class Getter>
bool ReadText(std::string& out, Getter get) {
    std::vector<char> buffer(kTextBuffer, '\0');
    // Tested before `out` is touched, so a failed getter leaves the old value.
    if (FAILED(get(buffer.data(), kTextBuffer))) return false;
    out = TrimAtNull(std::string(buffer.data(), buffer.size()));
    return true;
}

}  // namespace

void cShellLinkA::GetHotKeyInfo(BYTE& bModifier, BYTE& bKey) const {
    bModifier = HIBYTE(hotKey_);
    bKey = LOBYTE(hotKey_);
}

WORD cShellLinkA::MakeHotKey(LONG eKeyMod, LONG bKey) {
    // Computed in 64 bits, so a large eKeyMod cannot wrap before the range test. 2 and 0x41 give
    // 577 (0x0241); 127 and 0xFF give 32767, the highest accepted; 128 or a negative eKeyMod
    // throws.
    const long long value = (static_cast<long long>(eKeyMod) * 256) | (bKey & 0xFF);
    if (value < 0 || value > 32767) throw base::RuntimeError(6, "cShellLinkA", "Overflow");
    return static_cast<WORD>(value);
}

std::string cShellLinkA::GetSystemFolderPath(HWND hwnd, int id) {
    PIDLIST_ABSOLUTE items = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(hwnd, id, &items)) || !items) return "";
    char buffer[MAX_PATH] = {};
    const bool ok = SHGetPathFromIDListA(items, buffer) != FALSE;
    CoTaskMemFree(items);
    return ok ? TrimAtNull(std::string(buffer, MAX_PATH)) : "";
}

bool cShellLinkA::CreateLink(const std::string& sLinkDesc, const std::string& sLinkFile,
                             const std::string& sExeFile, const std::string& sWorkDir,
                             const std::string& sExeArgs, LONG iconIdx, WORD iHotKey, LONG eShow) {
    if (sLinkFile.empty() || sExeFile.empty()) return false;
    ComScope com;
    LinkObjects o;
    // Saving comes last, so a property the shell refuses, or a failed Resolve, stops the chain
    // before the file is written. The icon is taken from the target itself.
    return o.Create() && SUCCEEDED(o.link->SetPath(sExeFile.c_str())) &&
           SUCCEEDED(o.link->SetIconLocation(sExeFile.c_str(), iconIdx)) &&
           SUCCEEDED(o.link->SetShowCmd(eShow)) && SUCCEEDED(o.link->SetHotkey(iHotKey)) &&
           SUCCEEDED(o.link->SetWorkingDirectory(sWorkDir.c_str())) &&
           SUCCEEDED(o.link->SetArguments(sExeArgs.c_str())) &&
           SUCCEEDED(o.link->SetDescription(sLinkDesc.c_str())) &&
           SUCCEEDED(o.link->Resolve(nullptr, SLR_UPDATE)) &&
           SUCCEEDED(o.file->Save(Wide(sLinkFile).c_str(), FALSE));
}

bool cShellLinkA::GetLinkInfo(const std::string& sLinkFile) {
    if (sLinkFile.empty()) return false;
    ComScope com;
    LinkObjects o;
    if (!o.Create() || FAILED(o.file->Load(Wide(sLinkFile).c_str(), STGM_READ))) return false;
    IShellLinkA* link = o.link.get();
    // Members are filled in this order, so a failure at the description leaves a new program name
    // beside the previous icon and show command.
    if (!ReadText(exeName_,
                  [&](char* b, int n) { return link->GetPath(b, n, nullptr, SLGP_UNCPRIORITY); }) ||
        !ReadText(workingDir_, [&](char* b, int n) { return link->GetWorkingDirectory(b, n); }) ||
        !ReadText(exeArgs_, [&](char* b, int n) { return link->GetArguments(b, n); }) ||
        !ReadText(description_, [&](char* b, int n) { return link->GetDescription(b, n); }) ||
        FAILED(link->GetHotkey(&hotKey_))) {
        return false;
    }
    int iconIndex = 0;
    if (!ReadText(iconFile_,
                  [&](char* b, int n) { return link->GetIconLocation(b, n, &iconIndex); })) {
        return false;
    }
    iconIndex_ = iconIndex;
    int show = 0;
    if (FAILED(link->GetShowCmd(&show))) return false;
    showCommand_ = show;
    return true;
}

}  // namespace services
