// Shortcut files written with the platform's shell-link object and read back, and drive facts.

#include "services/ShellLink.h"

#include <gtest/gtest.h>
#include <objidl.h>
#include <shlobj.h>

#include <regex>

#include "TempDir.h"
#include "base/RuntimeError.h"
#include "services/DriveInfo.h"

using services::cShellLinkA;

namespace {

// The values for one shortcut, in the order in which the test's braces fill them.
struct LinkFields {
    std::string target, args, workDir, description;
    WORD hotKey = 0;
    int show = SW_SHOWNORMAL;
};

// Writes a shortcut the way the shell itself does, without the code under test.
bool WritePlatformLink(const std::string& file, const LinkFields& f) {
    // COM must be started on this thread before the object is created, and both interfaces are
    // released before it is shut down.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkA* link = nullptr;
    IPersistFile* persist = nullptr;
    bool ok = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IShellLinkA, reinterpret_cast<void**>(&link)));
    // The chain stops at the first failure. If the object could not be created, link is null and
    // none of these calls is made.
    ok = ok && SUCCEEDED(link->SetPath(f.target.c_str())) &&
         SUCCEEDED(link->SetArguments(f.args.c_str())) &&
         SUCCEEDED(link->SetWorkingDirectory(f.workDir.c_str())) &&
         SUCCEEDED(link->SetDescription(f.description.c_str())) &&
         SUCCEEDED(link->SetHotkey(f.hotKey)) && SUCCEEDED(link->SetShowCmd(f.show)) &&
         SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)));
    // Widens byte by byte, which is right only for ASCII paths.
    std::wstring wide(file.begin(), file.end());
    ok = ok && SUCCEEDED(persist->Save(wide.c_str(), TRUE));
    if (persist) persist->Release();
    if (link) link->Release();
    CoUninitialize();
    return ok;
}

TEST(ShellLink, ReadsAShortcutWrittenByTheShell) {
    testing_support::TempDir dir;
    const std::string target = dir.File("picture source.exe");
    testing_support::WriteFile(target, "MZ");
    const std::string lnk = dir.File("source.lnk");
    // The key goes in the low byte and the modifiers in the high byte: F is 70, and control (2)
    // with shift (1) makes 3. These are the two numbers expected below.
    const WORD ctrlShiftF = MAKEWORD('F', HOTKEYF_CONTROL | HOTKEYF_SHIFT);
    ASSERT_TRUE(WritePlatformLink(lnk, {target, "/scan \"x y\"", dir.Path().string(),
                                        "Some pictures", ctrlShiftF, SW_SHOWMAXIMIZED}));

    cShellLinkA link;
    ASSERT_TRUE(link.GetLinkInfo(lnk));
    EXPECT_EQ(link.ExeName(), target);
    EXPECT_EQ(link.ExeArgs(), "/scan \"x y\"");
    EXPECT_EQ(link.WorkingDir(), dir.Path().string());
    EXPECT_EQ(link.Description(), "Some pictures");
    // Wine's shell link keeps no show command (it reads back 1), so it is not checked here.
    BYTE modifier = 0, key = 0;
    link.GetHotKeyInfo(modifier, key);
    EXPECT_EQ(modifier, 3);
    EXPECT_EQ(key, 70);

    // An empty name and a file that is no shortcut fail and leave the values in place.
    const std::string notALink = dir.File("plain.lnk");
    testing_support::WriteFile(notALink, "this is not a shortcut");
    EXPECT_FALSE(link.GetLinkInfo(""));
    EXPECT_FALSE(link.GetLinkInfo(notALink));
    EXPECT_FALSE(link.GetLinkInfo(dir.File("missing.lnk")));
    // Three failed reads later, the object still shows the shortcut that was read successfully.
    EXPECT_EQ(link.ExeName(), target);
    EXPECT_EQ(link.Description(), "Some pictures");
}

TEST(ShellLink, CreateLinkRoundTrip) {
    testing_support::TempDir dir;
    const std::string target = dir.File("viewer.exe");
    testing_support::WriteFile(target, "MZ");
    const std::string lnk = dir.File("viewer.lnk");
    // Without a shortcut name or without a target nothing is created, which the missing file below
    // confirms.
    EXPECT_FALSE(cShellLinkA::CreateLink("d", "", target, "", "", 0, 0, SW_SHOWNORMAL));
    EXPECT_FALSE(cShellLinkA::CreateLink("d", lnk, "", "", "", 0, 0, SW_SHOWNORMAL));
    EXPECT_EQ(GetFileAttributesA(lnk.c_str()), INVALID_FILE_ATTRIBUTES);

    ASSERT_TRUE(cShellLinkA::CreateLink("The viewer", lnk, target, dir.Path().string(), "-v", 0,
                                        cShellLinkA::MakeHotKey(3, 70), SW_SHOWMINNOACTIVE));
    cShellLinkA link;
    ASSERT_TRUE(link.GetLinkInfo(lnk));
    EXPECT_EQ(link.ExeName(), target);
    EXPECT_EQ(link.ExeArgs(), "-v");
    EXPECT_EQ(link.Description(), "The viewer");
    // CreateLink is given no icon file of its own here, and the target reads back as the place of
    // the icon.
    EXPECT_EQ(link.IconFile(), target);
}

TEST(ShellLink, HotKeysAndFolders) {
    // 3 * 256 + 70 = 838: modifiers above, key below.
    EXPECT_EQ(cShellLinkA::MakeHotKey(3, 70), 838);
    // Only the low byte of the key is kept, so 0x1FF becomes 0xFF and cannot spill into the
    // modifiers.
    EXPECT_EQ(cShellLinkA::MakeHotKey(0, 0x1FF), 0xFF);
    // 128 * 256 would be 32768, one more than a signed 16-bit number can hold. The call throws
    // instead of wrapping.
    EXPECT_THROW(cShellLinkA::MakeHotKey(128, 0), base::RuntimeError);
    const std::string windows = cShellLinkA::GetSystemFolderPath(nullptr, CSIDL_WINDOWS);
    EXPECT_FALSE(windows.empty());
    EXPECT_NE(GetFileAttributesA(windows.c_str()), INVALID_FILE_ATTRIBUTES);
    // A folder number the system does not know gives an empty path, not an error.
    EXPECT_EQ(cShellLinkA::GetSystemFolderPath(nullptr, 0x7F), "");
}

TEST(DriveInfo, PiecesOfTheRecord) {
    // Two groups of four hexadecimal digits, the upper half of the number first. Leading zeros are
    // kept, so 0x0012 prints as 0012.
    EXPECT_EQ(services::FormatVolumeSerial(0x0012ABCD), "0012-ABCD");
    EXPECT_EQ(services::FormatVolumeSerial(0xDEADBEEF), "DEAD-BEEF");
    // Only the first opening and the first closing parenthesis are replaced, so the second pair
    // stays round. The two are replaced independently, which is why ")(" also turns into "][".
    EXPECT_EQ(services::BracketVolumeLabel("MY (DISK) (2)"), "MY [DISK] (2)");
    EXPECT_EQ(services::BracketVolumeLabel("PLAIN"), "PLAIN");
    EXPECT_EQ(services::BracketVolumeLabel(")("), "][");
    EXPECT_EQ(services::KilobytesOf(1536), 2);  // 1.5
    EXPECT_EQ(services::KilobytesOf(2560), 2);  // 2.5 to even
    // 5 TiB are 5368709120 KB, more than a signed 32-bit number holds, so the result stops at the
    // largest one.
    EXPECT_EQ(services::KilobytesOf(5ull << 40), 2147483647);
}

TEST(DriveInfo, DriveCUnderWine) {
    // A bare letter, a root and a lower-case folder path must all lead to the facts of the same
    // drive.
    for (const std::string path : {"C", "C:\\", "c:\\windows\\"}) {
        const services::DriveInfo info = services::GetDriveInfo(path);
        SCOPED_TRACE(path);
        EXPECT_EQ(info.DriveTypeName, "[Fixed Drive]");
        EXPECT_GT(info.TotalKB, 0);
        EXPECT_LE(info.FreeKB, info.TotalKB);
        EXPECT_EQ(info.UsedKB, info.TotalKB - info.FreeKB);
        EXPECT_TRUE(std::regex_match(info.SerialNumber, std::regex("[0-9A-F]{4}-[0-9A-F]{4}")))
            << info.SerialNumber;
        EXPECT_FALSE(info.FileSystem.empty());
        EXPECT_GT(std::stol(info.BytesPerSector), 0);
    }
    // A network path has no drive letter, so the record stays at its empty values instead of
    // failing.
    const services::DriveInfo network = services::GetDriveInfo("\\\\server\\share");
    EXPECT_EQ(network.DriveTypeName, "[Unknown]");
    EXPECT_EQ(network.FreeKB, 0);
    EXPECT_EQ(network.SerialNumber, "");
}

}  // namespace
