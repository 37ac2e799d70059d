// The paths the wide calls get: the "\\?\" form wherever the plain path rules would not reach
// the name as written, chosen on the full path.

#include <gtest/gtest.h>

#include <string>

#include "base/LongPath.h"

namespace {

// A drive path of exactly `length` characters.
std::wstring DrivePathOf(std::size_t length) { return L"C:\\" + std::wstring(length - 3, L'a'); }

TEST(WidePathOf, TakesTheLongFormWhereThePlainRulesWouldChangeOrMissTheName) {
    const std::wstring folder240 = L"C:\\" + std::wstring(237, L'f');
    const struct {
        std::wstring path;
        std::wstring anchorFull;  // the full path of the anchor, for a path that is not full
        std::wstring wide;
    } rows[] = {
        // Plain paths stand as written.
        {L"C:\\data\\file.bin", L"", L"C:\\data\\file.bin"},
        {L"C:/data/file.bin", L"", L"C:/data/file.bin"},
        {L"C:\\a\\.\\b\\..\\c.bin", L"", L"C:\\a\\.\\b\\..\\c.bin"},
        {L"C:\\", L"", L"C:\\"},
        {L"\\\\server\\share\\x.bin", L"", L"\\\\server\\share\\x.bin"},
        {L"sub\\file.bin", L"C:\\work", L"sub\\file.bin"},
        {L"D:x.bin", L"D:\\cur", L"D:x.bin"},
        // A device name, at the end only.
        {L"C:\\data\\con.bin", L"", L"\\\\?\\C:\\data\\con.bin"},
        {L"C:\\data\\CONIN$", L"", L"\\\\?\\C:\\data\\CONIN$"},
        {L"C:\\data\\conout$.bin", L"", L"\\\\?\\C:\\data\\conout$.bin"},
        {L"C:\\data\\clock$.bin", L"", L"\\\\?\\C:\\data\\clock$.bin"},
        {L"C:\\data\\lpt1.bin", L"", L"\\\\?\\C:\\data\\lpt1.bin"},
        {L"C:\\data\\com9.bin", L"", L"\\\\?\\C:\\data\\com9.bin"},
        {L"C:\\data\\Nul .txt", L"", L"\\\\?\\C:\\data\\Nul .txt"},
        {L"C:\\data\\aux", L"", L"\\\\?\\C:\\data\\aux"},
        {L"C:\\a\\..\\prn.txt", L"", L"\\\\?\\C:\\prn.txt"},
        {L"C:\\con\\x.bin", L"", L"C:\\con\\x.bin"},
        {L"C:\\data\\console.bin", L"", L"C:\\data\\console.bin"},
        {L"C:\\data\\com10.bin", L"", L"C:\\data\\com10.bin"},
        {L"D:nul.txt", L"D:\\cur", L"\\\\?\\D:\\cur\\nul.txt"},
        // A name ending in a dot or a blank, anywhere.
        {L"C:\\ddot40.\\x.bin", L"", L"\\\\?\\C:\\ddot40.\\x.bin"},
        {L"C:\\dsp \\x.bin", L"", L"\\\\?\\C:\\dsp \\x.bin"},
        {L"C:\\dir\\x.bin.", L"", L"\\\\?\\C:\\dir\\x.bin."},
        {L"C:/ddot./x.bin", L"", L"\\\\?\\C:\\ddot.\\x.bin"},
        {L"C:\\ddot.\\*", L"", L"\\\\?\\C:\\ddot.\\*"},
        {L"C:\\dir\\*.", L"", L"C:\\dir\\*."},
        {L"\\\\server\\share\\dir.\\x", L"", L"\\\\?\\UNC\\server\\share\\dir.\\x"},
        {L"\\dir.\\x", L"C:\\", L"\\\\?\\C:\\dir.\\x"},
        {L"dsp \\x", L"C:\\work", L"\\\\?\\C:\\work\\dsp \\x"},
        // The long and device forms already given stand as they are.
        {L"\\\\?\\C:\\x.", L"", L"\\\\?\\C:\\x."},
        {L"\\\\?\\UNC\\server\\share\\x", L"", L"\\\\?\\UNC\\server\\share\\x"},
        {L"\\\\.\\PhysicalDrive0", L"", L"\\\\.\\PhysicalDrive0"},
        // Long: chosen on the full path.
        {DrivePathOf(247), L"", DrivePathOf(247)},
        {DrivePathOf(248), L"", L"\\\\?\\" + DrivePathOf(248)},
        {DrivePathOf(259), L"", L"\\\\?\\" + DrivePathOf(259)},
        {DrivePathOf(260), L"", L"\\\\?\\" + DrivePathOf(260)},
        {DrivePathOf(261), L"", L"\\\\?\\" + DrivePathOf(261)},
        {L"C:/" + std::wstring(300, L'a') + L"/", L"", L"\\\\?\\C:\\" + std::wstring(300, L'a') + L"\\"},
        {L"sub\\file.bin", folder240, L"\\\\?\\" + folder240 + L"\\sub\\file.bin"},
        {L"..\\file.bin", folder240 + L"\\x", L"\\\\?\\" + folder240 + L"\\file.bin"},
        {L"\\\\server\\share\\" + std::wstring(250, L'a'), L"",
         L"\\\\?\\UNC\\server\\share\\" + std::wstring(250, L'a')},
        // A relative path with no full anchor cannot be made full: it stands.
        {L"dsp \\x", L"", L"dsp \\x"},
    };
    for (const auto& r : rows) {
        const std::string trace(r.path.begin(), r.path.end());
        EXPECT_EQ(base::WidePathOf(r.path, r.anchorFull), r.wide) << trace.substr(0, 80) << " (" << r.path.size() << ")";
    }
}

TEST(FullPathOf, ResolvesAgainstTheAnchorAndKeepsEveryNameAsWritten) {
    const struct {
        std::wstring path, anchorFull, full;
    } rows[] = {
        {L"C:\\..\\..\\x", L"", L"C:\\x"},
        {L"C:\\a\\\\b//c\\", L"", L"C:\\a\\b\\c\\"},
        {L"C:\\a\\...\\b. \\.", L"", L"C:\\a\\...\\b. "},
        {L"\\\\server\\share\\..\\x", L"", L"\\\\server\\share\\x"},
        {L"x.bin", L"C:\\work", L"C:\\work\\x.bin"},
        {L"C:", L"C:\\work", L"C:\\work"},
        {L"\\x", L"D:\\", L"D:\\x"},
        {L"", L"C:\\work", L""},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(base::FullPathOf(r.path, r.anchorFull), r.full) << std::string(r.path.begin(), r.path.end());
    }
    EXPECT_EQ(base::AnchorOf(L"C:\\x"), L"");
    EXPECT_EQ(base::AnchorOf(L"\\\\server\\share"), L"");
    EXPECT_EQ(base::AnchorOf(L"C:x"), L"C:");
    EXPECT_EQ(base::AnchorOf(L"/x"), L"\\");
    EXPECT_EQ(base::AnchorOf(L"x"), L".");
}

TEST(IsDeviceFileName, ReadsTheNameAsThePlainRulesDo) {
    for (const wchar_t* name : {L"con", L"CON.txt", L"nul .txt", L"con:x", L"Com1", L"com0.log", L"LPT9.a.b",
                                L"com\u00B9", L"conin$", L"CONOUT$.bin", L"clock$"}) {
        EXPECT_TRUE(base::IsDeviceFileName(name)) << std::string(name, name + wcslen(name));
    }
    for (const wchar_t* name : {L"", L"con_", L"cons.txt", L"comA", L"com10", L"lpt", L".con", L"x con"}) {
        EXPECT_FALSE(base::IsDeviceFileName(name)) << std::string(name, name + wcslen(name));
    }
}

}  // namespace
