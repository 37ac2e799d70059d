#pragma once
// The 40 per-user settings: one table of keys with their defaults and conversions, read once at
// start-up (LoadSettings) and written once at a normal exit (SaveSettings).

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "scan/ScanState.h"

namespace mainwindow {

inline constexpr char kSettingsApp[] = "Zelk";
inline constexpr char kSettingsSection[] = "Kelvora Gleaner";

// --- Conversions ---------------------------------------------------------------------------

// "True" or "False" in any letter case, or a number (0 false, any other true).
std::optional<bool> TextToBoolean(std::string_view text);
// A decimal number rounded (halves to even) to a whole one; nothing outside [low, high].
std::optional<std::int32_t> TextToInteger(std::string_view text, std::int32_t low,
                                          std::int32_t high);
std::optional<float> TextToSingle(std::string_view text);
std::string BooleanToText(bool value);  // "True", "False"
std::string SingleToText(float value);  // "4000", "3512.5"

// --- The table -----------------------------------------------------------------------------

enum class SettingKind { Text, Boolean, Integer16, Integer32, Single };

struct SettingKey {
    std::string_view name;
    std::string_view defaultValue;
    SettingKind kind;
};

// In the order LoadSettings reads them.
extern const std::array<SettingKey, 40> kSettingKeys;
// In the order SaveSettings writes them.
extern const std::array<std::string_view, 40> kSettingsWriteOrder;

// The setting that holds a format's choice ("SCAN_ICO").
std::string ScanSettingName(scan::Format format);

// --- The store -----------------------------------------------------------------------------

class SettingsStore {
   public:
    virtual ~SettingsStore() = default;
    // The stored text, or `defaultValue` when the key is missing.
    virtual std::string Get(std::string_view key, std::string_view defaultValue) const = 0;
    // False when the store refuses the value.
    virtual bool Save(std::string_view key, std::string_view value) = 0;
};

// The forms layer's per-user store: HKEY_CURRENT_USER\Software\<app>\<section>.
class RegistrySettingsStore : public SettingsStore {
   public:
    explicit RegistrySettingsStore(std::string app = kSettingsApp,
                                   std::string section = kSettingsSection)
        : app_(std::move(app)), section_(std::move(section)) {}
    std::string Get(std::string_view key, std::string_view defaultValue) const override;
    bool Save(std::string_view key, std::string_view value) override;

   private:
    std::string app_;
    std::string section_;
};

// Keys and texts in memory, for tests and tools.
class MemorySettingsStore : public SettingsStore {
   public:
    std::string Get(std::string_view key, std::string_view defaultValue) const override;
    bool Save(std::string_view key, std::string_view value) override;
    std::map<std::string, std::string, std::less<>> values;
    bool refuseWrites = false;
};

// --- What the settings read and write of the program -----------------------------------------

// The options that the settings fill and save, borrowed from the program for the call.
struct SettingsTargets {
    scan::ScanOptions& scan;
    std::int16_t& AddToShell;  // 1 on, 0 off
    std::string& LastFolder;
    std::string& LastSelectedFolder;
    bool& DeleteOnExit;
    bool& AutoUpdateCheck;
    std::string& LanguageFile;  // full path
};

// The main window as the settings see it: where the values go and the commands that apply them.
class SettingsHost {
   public:
    virtual ~SettingsHost() = default;
    virtual SettingsTargets Targets() = 0;
    // The program folder, ending in "\".
    virtual std::string AppFolder() const = 0;

    // 3 Details, 2 List, 1 Icons (the view menus' Click); 0 when no view menu is checked.
    virtual void SetFileListView(int view) = 0;
    virtual int FileListView() const = 0;
    // One of the six thumbnail widths (the size menus' Click); ThumbWidth 0 when none is set.
    virtual void SetThumbSize(int width) = 0;
    virtual int ThumbWidth() const = 0;
    virtual void AssociateInWindows() = 0;
    // Applies one language file to the main window.
    virtual void Set_New_Language(const std::string& file) = 0;
    // 0 normal, 1 minimised, 2 maximised; sizes in twips.
    virtual int WindowState() const = 0;
    virtual void SetWindowState(int state) = 0;
    virtual int WindowHeight() const = 0;
    virtual int WindowWidth() const = 0;
    virtual void SetWindowSize(int height, int width) = 0;
    virtual void Form_Resize() = 0;
    virtual void DoEvents() = 0;
    virtual bool IsOnline() = 0;
    // The update check with its up-to-date and failure messages off (ManualUpdateCheck 0).
    virtual void CheckForUpdatesSilently() = 0;
    // Moves the splitter bar to `left` twips and gives the folder tree its width.
    virtual void ApplyFolderSplit(float left) = 0;
    // The splitter bar's left edge in twips.
    virtual float FolderSplitLeft() const = 0;
};

// Thumbnail widths that a size menu offers.
inline constexpr std::array<int, 6> kThumbWidths = {32, 60, 80, 120, 160, 200};
// Window sizes (twips) at or below this are not restored.
inline constexpr int kMinRestoredSize = 3000;
// The splitter is stored this far right of the bar's left edge: the tree's width plus the bar.
inline constexpr float kSplitStoreOffset = 120.0f;

class MainWindow;
// Start-up: reads the settings into the main window and applies them.
void LoadSettings(MainWindow& form1);
// A normal close: writes them to the registry; false, and logged, when the store refused some.
// Never throws, so the close goes on.
bool SaveSettings(MainWindow& form1);

// Reads every key in table order and applies it at once. A value that does not convert leaves
// its target as it was. Never throws.
void LoadSettings(SettingsHost& host, const SettingsStore& store);
// Writes every key in write order; the window's state and size only where the state allows.
// Returns false when any value was refused; it still writes the others. Never throws.
bool SaveSettings(SettingsHost& host, SettingsStore& store);

}  // namespace mainwindow
