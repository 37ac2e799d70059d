// Node keys and the texts built from them, without windows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/foldertree/FolderKeys.h"

namespace controls::foldertree {
namespace {

TEST(FolderKeys, DriveCaptionsByDriveType) {
    // A volume name wins on removable and fixed drives, but A: is called a floppy even with the
    // volume "x". A network drive shows its share and not its volume, a CD drive its volume when
    // ready, and a RAM disk no name. With no name, the space before the bracket stays.
    const struct {
        DriveKind kind;
        const char* path;
        const char* volume;
        const char* share;
        bool ready;
        const char* caption;
    } cases[] = {
        {DriveKind::Removable, "A:", "x", "", true, "Floppy (A:)"},
        {DriveKind::Removable, "E:", "", "", true, " (E:)"},
        {DriveKind::Removable, "E:", "STICK", "", true, "STICK (E:)"},
        {DriveKind::Fixed, "C:", "", "", true, "Local Disk (C:)"},
        {DriveKind::Fixed, "D:", "DATA", "", true, "DATA (D:)"},
        {DriveKind::Network, "N:", "v", "\\\\srv\\s", true, "\\\\srv\\s (N:)"},
        {DriveKind::CdRom, "R:", "DISC", "", true, "DISC (R:)"},
        {DriveKind::CdRom, "R:", "DISC", "", false, " (R:)"},
        {DriveKind::RamDisk, "M:", "RAM", "", true, " (M:)"},
    };
    for (const auto& c : cases) {
        const DriveCaptionInput drive{c.kind,  c.path,   c.volume,    c.share,
                                      c.ready, "Floppy", "Local Disk"};
        EXPECT_EQ(DriveCaption(drive), c.caption) << c.path;
    }
}

// "Root_" counts anywhere in a key but must match in case. The root types are found by words
// within the key whatever their case, so one key can give two types, in the order computer,
// desktop, or none at all.
TEST(FolderKeys, RootsAndDrivesByKey) {
    EXPECT_TRUE(IsRootKey("Root_WorkSpace"));
    EXPECT_TRUE(IsRootKey("C:\\Backups\\Root_Old"));  // a folder so named counts as a root
    EXPECT_FALSE(IsRootKey("C:\\root_old"));
    EXPECT_EQ(RootTypesOf("Root_MyComputer"), std::vector<int>{kComputerRoot});
    EXPECT_EQ(RootTypesOf("Root_WorkSpace"), std::vector<int>{kDesktopRoot});
    EXPECT_EQ(RootTypesOf("Root_ControlPanel"), std::vector<int>{kControlPanelRoot});
    EXPECT_EQ(RootTypesOf("C:\\Root_computer\\workspace"),
              (std::vector<int>{kComputerRoot, kDesktopRoot}));
    EXPECT_TRUE(RootTypesOf("C:\\Root_Backup").empty());
    // A drive key includes its backslash; the bare "C:" is not one.
    EXPECT_TRUE(IsDriveKey("C:\\"));
    EXPECT_FALSE(IsDriveKey("C:"));
}

TEST(FolderKeys, WalkMatchesWholePathParts) {
    const struct {
        // A std::string, so that a key can hold nulls: the last case is 7 characters of path and 3
        // nulls, which the length 10 preserves.
        std::string key;
        const char* target;
        bool matches;
    } cases[] = {
        {"C:\\", "C:\\", true},
        {"C:\\", "c:\\Windows", true},
        {"C:\\", "c:", false},
        {"C:\\Prog", "C:\\Program Files\\x", false},
        {"C:\\Program Files", "C:\\Program Files\\x", true},
        {"C:\\Program Files", "c:\\program files", true},
        {"D:\\x", "C:\\x", false},
        {"Root_WorkSpace", "Root_WorkSpace", false},
        {"C:\\Desk\\A\\", "C:\\Desk\\A\\b", true},
        {std::string("C:\\Favs\0\0\0", 10), "C:\\Favs\\y", true},
    };
    for (const auto& c : cases) {
        // The key is normalised first and the target passed as written. A match has to end at a
        // path separator or at the target's end, so "C:\Prog" does not lead to "C:\Program
        // Files\x". A root key does not match even itself.
        EXPECT_EQ(WalkMatches(WalkKeyOf(c.key), c.target), c.matches)
            << c.key.c_str() << " / " << c.target;
    }
    EXPECT_EQ(WalkKeyOf("\\\\?\\C:\\X"), "c:\\x");
}

TEST(FolderKeys, TextHelpers) {
    EXPECT_EQ(AddBackslash(""), "\\");
    EXPECT_EQ(AddBackslash("C:"), "C:\\");
    EXPECT_EQ(AddBackslash("C:\\"), "C:\\");
    EXPECT_EQ(TrimAtNull(std::string("C:\\F\0\0", 6)), "C:\\F");
    // The length 22 takes in 19 characters of path, the two written nulls and the literal's own
    // terminator. The dot does not cut the name.
    EXPECT_EQ(BaseNameOf(std::string("C:\\Users\\Me\\My.Docs\0\0", 22)), "My.Docs");
    EXPECT_EQ(BaseNameOf("C:\\Desk\\A\\"), "A");
}

}  // namespace
}  // namespace controls::foldertree
