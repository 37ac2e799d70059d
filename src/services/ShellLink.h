#pragma once
// Shortcut files (.lnk) read and written through the platform's shell-link object, and the paths
// of special folders.

#include <windows.h>

#include <string>

namespace services {

class cShellLinkA {
public:
    // Values of the last shortcut read; empty or 0 until the first successful read.
    const std::string& ExeName() const { return exeName_; }
    const std::string& ExeArgs() const { return exeArgs_; }
    const std::string& WorkingDir() const { return workingDir_; }
    const std::string& Description() const { return description_; }
    const std::string& IconFile() const { return iconFile_; }
    LONG IconIndex() const { return iconIndex_; }
    LONG ShowCommand() const { return showCommand_; }
    // High byte of the stored hot key (modifier bits) and its low byte (virtual key).
    void GetHotKeyInfo(BYTE& bModifier, BYTE& bKey) const;

    // eKeyMod * 256 | low byte of bKey. Throws base::RuntimeError 6 "Overflow" when that does not
    // fit a 16-bit signed value.
    static WORD MakeHotKey(LONG eKeyMod, LONG bKey);

    // The file-system path of a special folder (CSIDL_ number); "" when it has none.
    static std::string GetSystemFolderPath(HWND hwnd, int id);

    // Writes a shortcut; false at the first step that fails (nothing written when the link or the
    // target name is empty).
    static bool CreateLink(const std::string& sLinkDesc, const std::string& sLinkFile,
                           const std::string& sExeFile, const std::string& sWorkDir,
                           const std::string& sExeArgs, LONG iconIdx, WORD iHotKey, LONG eShow);

    // Reads a shortcut into the values above, without resolving it; false on any failure (the
    // values read before the failure keep their new content).
    bool GetLinkInfo(const std::string& sLinkFile);

private:
    std::string exeName_;
    std::string exeArgs_;
    std::string workingDir_;
    std::string description_;
    std::string iconFile_;
    LONG iconIndex_ = 0;
    LONG showCommand_ = 0;
    WORD hotKey_ = 0;
};

}  // namespace services
