#pragma once
// What the saved-finds browser needs of the main window besides its controls: the shared page
// state, the store's counters, the scan guard, the view mode and the language texts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace browser {

// The page state of the saved-finds list, held by the main window (references to its fields).
struct PageState {
    std::string& CurrentFormat;         // format chosen on the side bar
    std::vector<std::string>& PageFiles;  // names of the page by number, then one empty element
    std::string& PageFolder;            // program folder, format code, "\"
    std::string& PageFormat;            // format code of the page
    std::int32_t& PageFirstNumber;      // 1, 201, 401, ...
    std::int16_t& PageKind;             // 0 none, 1 thumbnails, 2 entries
    std::int32_t& PageCount;            // pages of the format, 0 when none
    std::int16_t& SelectedIndex;        // 1-based position of the last clicked find, 0 none
    std::int16_t& ThumbWidth;           // thumbnail box, 0 x 0 until a size is chosen
    std::int16_t& ThumbHeight;
};

class BrowserHost {
public:
    virtual ~BrowserHost() = default;

    virtual PageState Page() = 0;
    // The program folder with a trailing backslash.
    virtual std::string AppFolder() = 0;
    // The highest find number in use of a format (0 for none or an unknown code).
    virtual std::int32_t FindCounterFromExtension(std::string_view code) = 0;
    // Yields once, then recounts one format from disk.
    virtual void LoadCacheFiles(std::string_view code) = 0;
    // Creates the missing format folders; false after its message when one cannot be made.
    virtual bool EnsureFormatFolders() = 0;
    // ScanIdle: false while a scan runs.
    virtual bool ScanIdle() = 0;
    // ScanIdle := -1.
    virtual void SetScanIdle() = 0;
    virtual void SetMainViewMode(int mode) = 0;
    // message_1 .. message_23 of the language file.
    virtual std::string LanguageMessage(int number) = 0;
    // The item counts of the side bar's two groups.
    virtual std::int16_t ImageItemCount() = 0;
    virtual std::int16_t MediaItemCount() = 0;
};

}  // namespace browser
