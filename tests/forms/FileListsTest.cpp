// File and directory list boxes: patterns, order, hidden entries, path changes.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "TempDir.h"
#include "base/RuntimeError.h"
#include "forms/FileLists.h"
#include "forms/Form.h"

namespace {

// Gives each test a directory of its own and a loaded form to put list boxes on. The names mix
// upper and lower case, one file is hidden and two folders sort differently by byte than by
// letter, so the tests can tell filtering, order and hidden entries apart. The function tests read
// the directory directly; the last test goes through the controls.
class FileListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"b.GIF", "a.gif", "c.ico", "notes.txt"}) {
            std::ofstream(dir.File(name)) << "x";
        }
        std::filesystem::create_directories(dir.Path() / "Zeta");
        std::filesystem::create_directories(dir.Path() / "alpha");
        SetFileAttributesA(dir.File("c.ico").c_str(), FILE_ATTRIBUTE_HIDDEN);
        form.Load();
    }
    // Declared before the form and so destroyed after it: the list boxes are gone before the
    // directory they read.
    testing_support::TempDir dir;
    forms::Form form{"Lists"};
};

TEST_F(FileListsTest, ListFilesMatchesEveryPatternOnceSortedWithoutCase) {
    const std::string folder = dir.Path().string();
    struct Case {
        const char* patterns;
        bool hidden;
        std::vector<std::string> names;
    };
    // Patterns are separated by semicolons. In the second case b.GIF matches both "*.gif" and
    // "*.GIF" but must appear once; the third finds nothing because c.ico is hidden.
    const Case cases[] = {
        {"*.gif", false, {"a.gif", "b.GIF"}},
        {"*.gif;*.ico;*.GIF", true, {"a.gif", "b.GIF", "c.ico"}},
        {"*.ico", false, {}},
        {"*.*", false, {"a.gif", "b.GIF", "notes.txt"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(forms::ListFiles(folder, c.patterns, {.hidden = c.hidden}), c.names)
            << c.patterns;
    }
    // A missing folder gives an empty list here, whereas FileListBox::SetPath throws for one.
    EXPECT_TRUE(forms::ListFiles(dir.File("missing"), "*.*").empty());
    // By byte value 'Z' (90) comes before 'a' (97), so this order shows that case is ignored.
    EXPECT_EQ(forms::ListFolders(folder), (std::vector<std::string>{"alpha", "Zeta"}));
}

// A name the code page cannot hold is listed by the short name the file system gives it, the
// name under which the ANSI calls open it.
TEST_F(FileListsTest, ANameTheCodePageCannotHoldIsListedByItsShortName) {
    const std::wstring name = L"\x65E5\x672C\x8A9E\x306E\x540D\x524D.gif";
    if (forms::LosslessAnsi(name)) GTEST_SKIP() << "this code page holds the name";
    const std::filesystem::path file = dir.Path() / name;
    std::ofstream(file) << "x";
    // The search is made just for cAlternateFileName, which stays empty where the file system
    // keeps no short names.
    WIN32_FIND_DATAW found{};
    const HANDLE h = FindFirstFileW(file.wstring().c_str(), &found);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FindClose(h);
    const std::optional<std::string> shortName = forms::LosslessAnsi(found.cAlternateFileName);
    if (!shortName || shortName->empty()) GTEST_SKIP() << "no short names on this file system";
    const std::vector<std::string> names = forms::ListFiles(dir.Path().string(), "*.gif");
    // The two .gif files from SetUp and the new one.
    EXPECT_EQ(names.size(), 3u);
    EXPECT_NE(std::find(names.begin(), names.end(), *shortName), names.end());
    EXPECT_EQ(forms::ListedName(dir.File(*shortName)), shortName);
    EXPECT_EQ(forms::ListedName(dir.File("a.gif")), "a.gif");
    EXPECT_FALSE(forms::ListedName(dir.File("missing.gif")));
    // Opens the file by its short name through an ANSI call, to show that the listed name is
    // usable.
    const HANDLE opened = CreateFileA(dir.File(*shortName).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(opened, INVALID_HANDLE_VALUE);
    CloseHandle(opened);
}

TEST_F(FileListsTest, FileListBoxFollowsPathAndPattern) {
    auto& files = static_cast<forms::FileListBox&>(
        form.AddControl(std::make_unique<forms::FileListBox>(), "File1"));
    int changes = 0;
    files.onPathChange = [&] { ++changes; };
    files.SetPattern("*.gif");
    files.SetPath(dir.Path().string());
    EXPECT_EQ(files.ListCount(), 2);
    EXPECT_EQ(files.List(1), "b.GIF");
    files.SetListIndex(0);
    EXPECT_EQ(files.FileName(), "a.gif");
    // A refused path leaves the old one in place and raises no onPathChange, so the count below is
    // still 1.
    EXPECT_THROW(files.SetPath(dir.File("missing")), base::RuntimeError);
    EXPECT_EQ(files.Path(), dir.Path().string());
    EXPECT_EQ(changes, 1);

    auto& dirs = static_cast<forms::DirListBox&>(
        form.AddControl(std::make_unique<forms::DirListBox>(), "Dir1"));
    // Connected after the count was checked, because each change passed on from here raises
    // onPathChange again.
    dirs.onChange = [&] { files.SetPath(dirs.Path()); };
    dirs.SetPath((dir.Path() / "alpha").string());
    EXPECT_EQ(files.Path(), (dir.Path() / "alpha").string());
    EXPECT_EQ(files.ListCount(), 0);
}

}  // namespace
