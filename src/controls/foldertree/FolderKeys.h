#pragma once
// Node keys of the folder tree and the texts built from them: which keys are roots or drives,
// the captions of drives, and the path matching of the selection walk. No windows here.

#include <string>
#include <string_view>
#include <vector>

namespace controls::foldertree {

inline constexpr std::string_view kDesktopRootKey = "Root_WorkSpace";
inline constexpr std::string_view kComputerRootKey = "Root_MyComputer";
inline constexpr std::string_view kControlPanelKey = "Root_ControlPanel";
// Placeholder keys: drive and special-folder nodes, desktop-folder and filled-folder nodes.
inline constexpr std::string_view kSpecialPlaceholderSuffix = "_empty_child";
inline constexpr std::string_view kFolderPlaceholderSuffix = "\\a";

// Root types as the root events report them.
enum RootType { kDesktopRoot = 0, kComputerRoot = 1, kControlPanelRoot = 2 };

// Special folders the tree shows (shell folder ids).
inline constexpr int kPersonalFolder = 5;
inline constexpr int kFavoritesFolder = 6;
inline constexpr int kDesktopDirectory = 16;
inline constexpr int kNetworkFolder = 19;
// Special folders hand out their path padded with NULs to this length.
inline constexpr std::size_t kSpecialFolderTextLength = 255;

// Counts of the tree are 16-bit: one fill adds no more folders than this.
inline constexpr std::size_t kMaxFolderChildren = 32767;

std::string AddBackslash(std::string_view text);
std::string TrimAtNull(std::string_view text);
std::string ToLower(std::string_view text);

// A key holding "Root_" (case counted) is a root.
bool IsRootKey(std::string_view key);
// The root types a root key names, in the order computer, workspace, control panel.
std::vector<int> RootTypesOf(std::string_view key);
// A key of exactly three characters ("C:\") is a drive.
bool IsDriveKey(std::string_view key);

// The text a node's key is matched with on the selection walk: from one character before its
// first ":" on, lower-cased; empty when the key holds no ":" (or starts with it).
std::string WalkKeyOf(std::string_view key);
// Whether the walk goes into a node of that walk key for `target`: the key must be the whole
// target or a leading run of whole path parts of it (so "c:\prog" is no match for
// "c:\program files").
bool WalkMatches(std::string_view walkKey, std::string_view target);

// Drive types as the drive list reports them.
enum class DriveKind { Unknown = 0, Removable = 1, Fixed = 2, Network = 3, CdRom = 4, RamDisk = 5 };

// What the caption of a drive node is made of.
struct DriveCaptionInput {
    DriveKind kind = DriveKind::Unknown;
    std::string path;        // "C:"
    std::string volumeName;  // read from the volume; removable drives other than a: too
    std::string shareName;   // network drives
    bool ready = false;
    std::string floppyText;     // shell text of drive a:
    std::string localDiskText;  // shell text of a fixed drive without a name
};

// label & " (" & path & ")".
std::string DriveCaption(const DriveCaptionInput& d);

// The file name part after the last "\" (or "/"), of the text cut at its first NUL, without a
// trailing "\".
std::string BaseNameOf(std::string_view path);

}  // namespace controls::foldertree
