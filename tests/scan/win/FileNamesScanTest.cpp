// A folder scan reaches files whose names the ANSI code page cannot hold through their short
// names, and tells at its end of files it could not open.

#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "../EngineFixture.h"
#include "BitmapFile.h"
#include "scan/FolderWalk.h"
#include "scan/FolderWalkListing.h"
#include "scan/Writer.h"

namespace scan {
namespace {

using testing::Bytes;

// Writes `bytes` to a file of a wide name; false when it cannot be made.
bool WriteWide(const std::wstring& path, const Bytes& bytes) {
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(h);
    return ok;
}

std::wstring Wide(const std::string& ansi) {
    const int n = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, out.data(), n);
    out.resize(static_cast<std::size_t>(n > 0 ? n - 1 : 0));
    return out;
}

// True when the ANSI code page gives the name back unchanged.
bool CodePageHolds(const std::wstring& name) {
    BOOL usedDefault = FALSE;
    char buffer[MAX_PATH];
    const int n = WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, buffer, sizeof buffer, nullptr, &usedDefault);
    return n > 0 && !usedDefault && Wide(buffer) == name;
}

// The short name the file system gives a file (as listed; never made up here).
std::string ShortNameOf(const std::wstring& path) {
    WIN32_FIND_DATAW d;
    const HANDLE h = FindFirstFileW(path.c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) return {};
    FindClose(h);
    char buffer[MAX_PATH] = {};
    WideCharToMultiByte(CP_ACP, 0, d.cAlternateFileName, -1, buffer, sizeof buffer, nullptr, nullptr);
    return buffer;
}

Bytes OneBitmap() {
    return testing::Padding(100) +
           testing_support::BitmapFile24(8, 8, [](int x, int y) {
               return testing_support::Bgr{static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 30), 7};
           }) +
           testing::Padding(100);
}

class FileNamesScan : public testing::EngineFixture {
protected:
    FileNamesScan() { state.options.ScanFormatFlags = FormatFlags::None().Set(Format::BMP, true); }
};

TEST_F(FileNamesScan, NamesTheCodePageCannotHoldAreReachedByTheirShortNames) {
    const std::string folder = dir.File("in");
    const std::wstring names[] = {L"plain.bin", L"\x200F" L"mark.bin", L"\x56FE\x7247.bin"};
    if (CodePageHolds(names[1]) || CodePageHolds(names[2])) GTEST_SKIP() << "this code page holds every name";
    std::set<std::string> expected;
    for (const std::wstring& name : names) {
        const std::wstring path = Wide(folder) + L"\\" + name;
        ASSERT_TRUE(WriteWide(path, OneBitmap()));
        const std::string shortName = ShortNameOf(path);
        if (!CodePageHolds(name) && shortName.empty()) GTEST_SKIP() << "no short names on this file system";
        expected.insert(folder + "\\" + (CodePageHolds(name) ? "plain.bin" : shortName));
    }
    ASSERT_TRUE(RunFolderScan(state, folder));
    std::set<std::string> scanned;
    for (const ResultRow& row : host.rows) scanned.insert(row.containsFile);
    EXPECT_EQ(scanned, expected);
    EXPECT_EQ(Finds(Format::BMP).size(), 3u);
    EXPECT_TRUE(host.messages.empty());
}

// A name the code page cannot hold that is a valid short name already has no other: no call of
// the program can open that file. Matched by several patterns, it is still one file.
TEST_F(FileNamesScan, AFileNoNameReachesCountsOnceHoweverManyPatternsMatchIt) {
    const std::string folder = dir.File("in");
    Input("plain.bin", OneBitmap());
    const std::wstring lost = Wide(folder) + L"\\\x0100x.bin";
    ASSERT_TRUE(WriteWide(lost, OneBitmap()));
    if (CodePageHolds(L"\x0100x.bin") || !ShortNameOf(lost).empty()) {
        GTEST_SKIP() << "the file has a name the code page holds";
    }
    for (const char* patterns : {"*.bin", "*.bin;*.*", "*;*.*", "*.bin;?x.bin;*.*"}) {
        SCOPED_TRACE(patterns);
        std::size_t unreachable = 0;
        EXPECT_EQ(walk::ListMatchingFiles(folder, patterns, &unreachable), std::vector<std::string>{"plain.bin"});
        EXPECT_EQ(unreachable, 1u);
        EXPECT_EQ(walk::ListFolder(folder, patterns).unreachable, 1u);
        host.messages.clear();
        ASSERT_TRUE(RunFolderScan(state, folder, patterns));
        ASSERT_EQ(host.messages.size(), 1u);
        const std::string& text = host.messages[0];
        EXPECT_EQ(text.substr(0, text.find('\r')), "Files that could not be opened: 1");
    }
}

TEST_F(FileNamesScan, FilesThatCannotBeOpenedAreToldAtTheEnd) {
    const std::string folder = dir.File("in");
    Input("free.bin", OneBitmap());
    const std::string locked = Input("locked.bin", OneBitmap());
    const HANDLE h = CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The reason reads as the C runtime's own open of the file tells it.
    errno = 0;
    std::FILE* again = std::fopen(locked.c_str(), "rb");
    ASSERT_EQ(again, nullptr);
    const std::string reason = std::strerror(errno);
    ASSERT_TRUE(RunFolderScan(state, folder));
    CloseHandle(h);
    EXPECT_EQ(host.rows.size(), 1u);
    ASSERT_EQ(host.messages.size(), 1u);
    const std::string& text = host.messages[0];
    EXPECT_EQ(text.substr(0, text.find('\r')), "Files that could not be opened: 1");
    EXPECT_NE(text.find("locked.bin: " + reason), std::string::npos) << text;
}

}  // namespace
}  // namespace scan
