#pragma once
// The store of finds beside the program: one folder per format code, subfolders of 200
// numbers (1_200, 201_400, ...), each find named number_source.FMT; the per-format counters.

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "scan/Formats.h"
#include "scan/Host.h"

namespace scan {

struct ScanTexts;

constexpr std::int32_t kFilesPerSubfolder = 200;
// A find's path and name stay within the platform's limits (MAX_PATH less its terminating zero;
// the longest name of a folder entry); the source name in it is cut to fit.
constexpr std::size_t kMaxFindPathLength = 259;
constexpr std::size_t kMaxFindNameLength = 255;
constexpr std::size_t kKeptExtensionLength = 8;  // a cut source name keeps an extension this long

class Store {
public:
    // `appFolder` is the program folder; a trailing separator is added when missing.
    explicit Store(std::string appFolder);
    Store(const Store&) = delete;  // it points into itself
    Store& operator=(const Store&) = delete;

    const std::string& AppFolder() const { return appFolder_; }
    // App folder & FMT & separator.
    std::string FormatFolder(Format f) const;

    // Creates the 24 format folders; at the first failure shows message_1 and answers false.
    // Called as a scan starts, it also forgets what the subfolders were seen to hold, and that
    // the scan was told of a subfolder that could not be made.
    bool EnsureFormatFolders(ScanHost& host, const ScanTexts& texts);

    // FormatCounters: the highest find number in use per format (0 = none).
    std::int32_t FindCounterFromExtension(std::string_view extension) const;
    void IncrementFormatCounter(std::string_view extension);
    std::int32_t Counter(Format f) const { return counters_[static_cast<std::size_t>(f)]; }
    // Sets a counter from outside the scan (a recount, a reset): what the format's subfolders
    // were seen to hold is listed again.
    void SetCounter(Format f, std::int32_t value);
    std::int64_t TotalFinds() const;

    // "1_200" for 1 to 200 (and for 0 or less), "201_400" for 201 to 400, ...
    static std::string FindSubfolderFromCounter(std::int64_t number);
    // The same name appended to `out`.
    static void AppendSubfolderName(std::string& out, std::int64_t number);

    struct NextFind {
        std::string path;
        std::int32_t number = 0;
    };
    // The path of the next find of a format: the lowest number above the counter (and above
    // `after`) that no file or folder of the format uses yet, in its subfolder (created when
    // missing); the source name is cut when the path would be too long. Nothing is deleted. On
    // a subfolder that cannot be created nothing is returned, `folderNotMade` names it, and
    // message_1 is shown the first time in a scan; nothing either when no number is left
    // (`noNumberLeft` is then set).
    // A subfolder is made and listed when a scan first uses it, and the numbers kept since are
    // added to what it holds. `after` is given when the path last chosen turned out to be taken:
    // the subfolders are then made and listed again, for what changed in them meanwhile.
    // Numbers in `mayTake` may be given though held (the caller holds them).
    std::optional<NextFind> MakeNextSavedFilePath(Format f, const std::string& sourceName,
                                                  ScanHost& host, const ScanTexts& texts,
                                                  std::int32_t after = 0, bool* noNumberLeft = nullptr,
                                                  std::string* folderNotMade = nullptr,
                                                  const std::set<std::int32_t>* mayTake = nullptr);
    // The number MakeNextSavedNumber gives with no `after` when it is the one after the counter,
    // free in the subfolder seen last, and no number is held; 0 when it must be asked.
    std::int32_t UsualNextNumber(Format f) const {
        const std::int64_t n = std::int64_t{std::max(Counter(f), 0)} + 1;
        if (!lastSeen_ || !heldNumbers_.empty() || n > INT32_MAX || lastSeenKey_ != SubfolderKey(f, n) ||
            lastSeen_->numbersInUse.test(static_cast<std::size_t>(n - FirstOfSubfolder(n)))) {
            return 0;
        }
        return static_cast<std::int32_t>(n);
    }
    // The same number alone, its subfolder made and listed alike; FindPath gives its path when
    // the find is to be written (a find refused before takes no path).
    std::optional<std::int32_t> MakeNextSavedNumber(Format f, ScanHost& host, const ScanTexts& texts,
                                                    std::int32_t after = 0, bool* noNumberLeft = nullptr,
                                                    std::string* folderNotMade = nullptr,
                                                    const std::set<std::int32_t>* mayTake = nullptr);
    // The path MakeNextSavedFilePath gives the find numbered `number` of `sourceName`.
    std::string FindPath(Format f, std::int32_t number, const std::string& sourceName) const;
    // Counts a kept find numbered `number`: the counter moves up to it (the counter is the
    // highest number in use), and the number is in use.
    void KeepFind(Format f, std::int32_t number);
    // A number given to a find still being written: no other find gets it until it is kept
    // (KeepFind) or given back (a find that was not written). The counter does not move.
    void HoldNumber(Format f, std::int32_t number);
    void GiveBackNumber(Format f, std::int32_t number);

    // Seconds spent making and listing subfolders (for the benchmark).
    double FolderSeconds() const { return folderSeconds_; }

    // Recounts one format from the finds on disk (".xm" and "XM" alike).
    void LoadCacheFiles(std::string_view extension);
    // The highest leading number of names "n_..."; 0 when none has one.
    static std::int32_t FindMegalyteroNumberFromFiles(const std::vector<std::string>& names);
    // True when the folder holds a file whose name begins with one of the numbers start..end.
    static bool CheckForValidCounterfolder(const std::string& folder, std::int32_t start, std::int32_t end);

private:
    // A subfolder of a format as this scan has seen it.
    struct Subfolder {
        std::string path;                           // with a trailing separator
        std::bitset<kFilesPerSubfolder> numbersInUse;  // bit k: the subfolder's first number + k
    };
    // The subfolder that holds `number`, made and listed unless already known (or `relist`);
    // nothing when it cannot be made.
    const Subfolder* SeenSubfolder(Format f, std::int64_t number, bool relist);
    // The subfolder that holds the finds numbered `number`, counted from 0 (1 to 200: 0).
    static std::int64_t SubfolderIndex(std::int64_t number) {
        if (number <= 0) return 0;
        // Numbers fit in 32 bits: divided so, as 32-bit code divides without a long division.
        if (number - 1 <= std::int64_t{UINT32_MAX}) {
            return static_cast<std::uint32_t>(number - 1) / static_cast<std::uint32_t>(kFilesPerSubfolder);
        }
        return (number - 1) / kFilesPerSubfolder;
    }
    // First number of the subfolder that holds the finds numbered `number` (1, 201, 401, ...).
    static std::int64_t FirstOfSubfolder(std::int64_t number) {
        return SubfolderIndex(number) * kFilesPerSubfolder + 1;
    }
    static std::uint64_t SubfolderKey(Format f, std::int64_t number) {
        return static_cast<std::uint64_t>(SubfolderIndex(number)) * kFormatCount + static_cast<std::size_t>(f);
    }

    std::string appFolder_;
    std::array<std::int32_t, kFormatCount> counters_{};
    std::unordered_map<std::uint64_t, Subfolder> seenSubfolders_;  // by SubfolderKey
    // The subfolder found there last (an element keeps its place while others are added).
    Subfolder* lastSeen_ = nullptr;
    std::uint64_t lastSeenKey_ = 0;
    bool toldFolderNotMade_ = false;  // this scan has shown message_1 for a subfolder
    double folderSeconds_ = 0;
    std::unordered_set<std::uint64_t> heldNumbers_;  // by NumberKey
    static std::uint64_t NumberKey(Format f, std::int64_t number);
};

// The leading whole number of a name "n_rest" ('_' at its second character or later), of any
// length; nothing when it is not a number or does not fit a counter.
std::optional<std::int32_t> LeadingFindNumber(std::string_view name);

}  // namespace scan
