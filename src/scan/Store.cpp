/*
 * Hands out numbers and paths for saved files, format by format, and keeps for each format a
 * counter of the highest number in use. EnsureFormatFolders starts a scan; MakeNextSavedNumber
 * then searches upward from the counter, past the numbers SeenSubfolder found on disk and those
 * held. FindPath turns a number into a path, and KeepFind moves the counter and updates the cached
 * subfolder, which saves listing it again. lastSeen_ points into the cache map, so code that
 * erases entries must clear it too. LoadCacheFiles rebuilds a counter from the disk.
 */
#include "scan/Store.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <utility>

#include "scan/FileSystem.h"
#include "scan/ScanState.h"

namespace scan {
namespace {

// The order in which the format folders are created.
constexpr std::array<Format, kFormatCount> kFolderOrder = {
    Format::PPM, Format::XM,  Format::ASF, Format::EMF, Format::OGG, Format::TGA,
    Format::SWF, Format::FLC, Format::IFF, Format::PCX, Format::BIK, Format::MP3,
    Format::TIF, Format::WMF, Format::ANI, Format::MID, Format::PNG, Format::CUR,
    Format::ICO, Format::BMP, Format::WAV, Format::JPG, Format::GIF, Format::AVI,
};

bool EndsWithNoCase(std::string_view name, std::string_view tail) {
    // Without this test the subtraction below would wrap, and substr would throw.
    if (tail.size() > name.size()) return false;
    const std::string_view end = name.substr(name.size() - tail.size());
    return std::equal(end.begin(), end.end(), tail.begin(), [](char a, char b) {
        // tolower is undefined for negative values, which a plain char above 127 may be, hence the
        // casts.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// Adds the time from its making to its end to `seconds`.
class FolderTimer {
public:
    // Keeps a reference, so the caller's total must outlive the timer. Since the destructor adds
    // the time, early returns are counted too.
    explicit FolderTimer(double& seconds) : seconds_(seconds), start_(std::chrono::steady_clock::now()) {}
    ~FolderTimer() { seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }
    FolderTimer(const FolderTimer&) = delete;
    FolderTimer& operator=(const FolderTimer&) = delete;

private:
    double& seconds_;
    std::chrono::steady_clock::time_point start_;
};


// Appends the source name as it goes between the number and the format: cut, when the whole
// name or path would pass the platform's limits, from the end of its stem (a short extension is
// kept). `folder` and `number` are the lengths of the find's folder path and of its number.
void AppendFitSourceName(std::string& out, std::size_t folder, std::size_t number, std::string_view sourceName,
                         std::string_view code) {
    const std::size_t fixed = number + 1 + 1 + code.size();  // "n_" and ".FMT"
    // Tested before the subtractions below, which are unsigned and would wrap. With no room
    // nothing is added, and the find is named like 12_.PNG.
    if (fixed >= kMaxFindNameLength || folder + fixed >= kMaxFindPathLength) return;
    // With a 3-digit number and a 3-letter code, fixed is 8; after a folder path of 100 characters
    // the room is min(247, 151) = 151.
    const std::size_t room = std::min(kMaxFindNameLength - fixed, kMaxFindPathLength - folder - fixed);
    if (sourceName.size() <= room) {
        out += sourceName;
        return;
    }
    const std::size_t point = sourceName.rfind('.');
    // A name whose only point comes first has no stem to shorten, so it is cut as plain text.
    if (point != std::string_view::npos && point > 0) {
        const std::size_t extension = sourceName.size() - point;
        // The length counts the point, and being below the room leaves at least one character of
        // the stem. With room for 10, longpicture.bmp becomes longpi.bmp.
        if (extension <= kKeptExtensionLength && extension < room) {
            out += sourceName.substr(0, room - extension);
            out += sourceName.substr(point);
            return;
        }
    }
    out += sourceName.substr(0, room);
}

// Appends the decimal digits of `n`.
void AppendNumber(std::string& out, std::int64_t n) {
    // 24 characters hold any 64-bit value (19 digits and a sign), so to_chars cannot run out of
    // space and its error code is not looked at.
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
    out.append(digits.data(), end);
}

}  // namespace

// Reads 12_a.png as 12 and 007_x as 7; _a, 12a_b and a name without a bar give nothing.
std::optional<std::int32_t> LeadingFindNumber(std::string_view name) {
    const std::size_t bar = name.find('_');
    if (bar == std::string_view::npos || bar == 0) return std::nullopt;
    std::int64_t n = 0;
    for (std::size_t i = 0; i < bar; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
        n = n * 10 + (name[i] - '0');
        // Tested at each digit, so n never exceeds INT32_MAX before it is multiplied and the
        // 64-bit value cannot overflow, however long the name.
        if (n > INT32_MAX) return std::nullopt;  // beyond any number the store gives out
    }
    return static_cast<std::int32_t>(n);
}

Store::Store(std::string appFolder) : appFolder_(std::move(appFolder)) {
    // The empty test must come first: back() is undefined on an empty string.
    if (appFolder_.empty() || (appFolder_.back() != '/' && appFolder_.back() != '\\')) appFolder_ += fs::kSeparator;
}

std::string Store::FormatFolder(Format f) const {
    return appFolder_ + std::string(Info(f).code) + fs::kSeparator;
}

bool Store::EnsureFormatFolders(ScanHost& host, const ScanTexts& texts) {
    seenSubfolders_.clear();
    // The pointer leads into the map just cleared and would dangle. Counters and held numbers are
    // left as they are.
    lastSeen_ = nullptr;
    toldFolderNotMade_ = false;
    for (Format f : kFolderOrder) {
        if (!fs::CreateFolders(FormatFolder(f))) {
            host.ShowCriticalMessage(texts.cantCreateDirectory + " '" + appFolder_ + std::string(Info(f).code));
            return false;
        }
    }
    return true;
}

std::int32_t Store::FindCounterFromExtension(std::string_view extension) const {
    const auto f = FormatFromCode(extension);
    // An unknown extension gives 0, the same as a format without finds.
    return f ? Counter(*f) : 0;
}

void Store::IncrementFormatCounter(std::string_view extension) {
    if (const auto f = FormatFromCode(extension)) {
        std::int32_t& c = counters_[static_cast<std::size_t>(*f)];
        // Stops at the top value, as signed overflow is undefined.
        if (c < INT32_MAX) ++c;
    }
}

// Adds up highest numbers, not files: a format holding only finds 1 and 5 adds 5. The sum is
// 64-bit because several large counters would overflow 32 bits.
std::int64_t Store::TotalFinds() const {
    std::int64_t total = 0;
    for (std::int32_t c : counters_) total += c;
    return total;
}

std::string Store::FindSubfolderFromCounter(std::int64_t number) {
    std::string name;
    AppendSubfolderName(name, number);
    return name;
}

void Store::AppendSubfolderName(std::string& out, std::int64_t number) {
    // Rounds up to a block counted from 1: 200 gives 399 / 200 = 1, so 1_200, and 201 gives 400 /
    // 200 = 2, so 201_400.
    const std::int64_t b = number <= 0 ? 1 : (number + kFilesPerSubfolder - 1) / kFilesPerSubfolder;
    AppendNumber(out, kFilesPerSubfolder * (b - 1) + 1);
    out += '_';
    AppendNumber(out, kFilesPerSubfolder * b);
}

void Store::SetCounter(Format f, std::int32_t value) {
    counters_[static_cast<std::size_t>(f)] = value;
    lastSeen_ = nullptr;
    // SubfolderKey is index * kFormatCount + format, so the remainder recovers the format and the
    // other formats keep their entries.
    std::erase_if(seenSubfolders_, [f](const auto& entry) { return entry.first % kFormatCount == static_cast<std::size_t>(f); });
}


// Answers from lastSeen_, then from the map, and only then from the disk. The pointer returned is
// good until the entry is erased.
const Store::Subfolder* Store::SeenSubfolder(Format f, std::int64_t number, bool relist) {
    const std::uint64_t key = SubfolderKey(f, number);
    if (!relist) {
        if (lastSeen_ && lastSeenKey_ == key) return lastSeen_;
        if (const auto it = seenSubfolders_.find(key); it != seenSubfolders_.end()) {
            lastSeenKey_ = key;
            return lastSeen_ = &it->second;
        }
    }
    // Cleared before the entry can be erased or replaced; a failed relist would otherwise leave it
    // dangling.
    lastSeen_ = nullptr;
    const FolderTimer timer(folderSeconds_);
    Subfolder seen;
    seen.path = FormatFolder(f) + FindSubfolderFromCounter(number) + fs::kSeparator;
    if (!fs::CreateFolders(seen.path)) {
        // What was known of the subfolder is dropped, so a later call tries to make it again.
        seenSubfolders_.erase(key);
        return nullptr;
    }
    // Numbers used by the finds of the format in the subfolder. A folder named like a find takes
    // its number too: no find could be written under that name.
    const std::int64_t first = FirstOfSubfolder(number);
    const std::string tail = "." + std::string(Info(f).code);
    for (const fs::Entry& e : fs::List(seen.path)) {
        if (!EndsWithNoCase(e.name, tail)) continue;
        const auto n = LeadingFindNumber(e.name);
        // The range test keeps the bit index valid: in 201_400, number 201 is bit 0 and 400 is bit
        // 199, while a stray 5_x.PNG is ignored.
        if (n && *n >= first && *n < first + kFilesPerSubfolder) seen.numbersInUse.set(static_cast<std::size_t>(*n - first));
    }
    // lastSeen_ stays null here; the next call for this key finds the entry in the map and sets
    // it.
    return &(seenSubfolders_[key] = std::move(seen));
}

std::optional<Store::NextFind> Store::MakeNextSavedFilePath(Format f, const std::string& sourceName,
                                                            ScanHost& host, const ScanTexts& texts,
                                                            std::int32_t after, bool* noNumberLeft,
                                                            std::string* folderNotMade,
                                                            const std::set<std::int32_t>* mayTake) {
    // noNumberLeft and folderNotMade are written only on failure, so the caller must set their
    // starting values.
    const std::optional<std::int32_t> number =
        MakeNextSavedNumber(f, host, texts, after, noNumberLeft, folderNotMade, mayTake);
    if (!number) return std::nullopt;
    return NextFind{.path = FindPath(f, *number, sourceName), .number = *number};
}

std::optional<std::int32_t> Store::MakeNextSavedNumber(Format f, ScanHost& host, const ScanTexts& texts,
                                                       std::int32_t after, bool* noNumberLeft,
                                                       std::string* folderNotMade,
                                                       const std::set<std::int32_t>* mayTake) {
    // Widened before adding 1, so a counter at INT32_MAX gives a number the loop can refuse
    // instead of overflowing.
    std::int64_t n = std::int64_t{std::max(Counter(f), after)} + 1;
    if (after == 0) {
        // The shortcut trusts the cached listing, so it is skipped when `after` says that a chosen
        // path was taken.
        if (const std::int32_t usual = UsualNextNumber(f)) return usual;
    }
    const Subfolder* subfolder = nullptr;
    for (;;) {
        if (n > INT32_MAX) {
            if (noNumberLeft) *noNumberLeft = true;
            return std::nullopt;
        }
        // Looked up on the first turn and again when n enters a new subfolder, such as from 400 to
        // 401; in between the same bitmap serves.
        if (!subfolder || n == FirstOfSubfolder(n)) {
            subfolder = SeenSubfolder(f, n, after != 0);
            if (!subfolder) {
                const std::string folder = FormatFolder(f) + FindSubfolderFromCounter(n) + fs::kSeparator;
                if (folderNotMade) *folderNotMade = folder;
                // Once a scan: every later find would ask the same of a store that takes nothing.
                if (!std::exchange(toldFolderNotMade_, true)) {
                    host.ShowCriticalMessage(texts.cantCreateDirectory + " '" + folder.substr(0, folder.size() - 1) +
                                             "'");
                }
                return std::nullopt;
            }
        }
        // `mayTake` lifts only the hold: a number in use on disk is passed over even when listed
        // there.
        if (!subfolder->numbersInUse.test(static_cast<std::size_t>(n - FirstOfSubfolder(n))) &&
            (heldNumbers_.empty() || !heldNumbers_.contains(NumberKey(f, n)) ||
             (mayTake && mayTake->contains(static_cast<std::int32_t>(n))))) {
            return static_cast<std::int32_t>(n);
        }
        ++n;
    }
}

std::string Store::FindPath(Format f, std::int32_t number, const std::string& sourceName) const {
    const std::string_view code = Info(f).code;
    std::string path;
    path.reserve(appFolder_.size() + sourceName.size() + 48);  // the rest: code, folder, number
    if (lastSeen_ && lastSeenKey_ == SubfolderKey(f, number)) {
        path += lastSeen_->path;  // the same folder path, made when the subfolder was seen
    } else {
        path += appFolder_;
        path += code;
        path += fs::kSeparator;
        AppendSubfolderName(path, number);
        path += fs::kSeparator;
    }
    // Measured after the trailing separator, as the path limit counts it.
    const std::size_t folder = path.size();
    AppendNumber(path, number);
    const std::size_t digits = path.size() - folder;
    path += '_';
    AppendFitSourceName(path, folder, digits, sourceName, code);
    path += '.';
    path += code;
    return path;
}

std::uint64_t Store::NumberKey(Format f, std::int64_t number) {
    // The format is below kFormatCount, so each pair of number and format has its own key.
    return static_cast<std::uint64_t>(number) * kFormatCount + static_cast<std::size_t>(f);
}

// While any number is held, of whatever format, UsualNextNumber answers 0 and the full search
// runs.
void Store::HoldNumber(Format f, std::int32_t number) { heldNumbers_.insert(NumberKey(f, number)); }

void Store::GiveBackNumber(Format f, std::int32_t number) { heldNumbers_.erase(NumberKey(f, number)); }

void Store::KeepFind(Format f, std::int32_t number) {
    if (!heldNumbers_.empty()) heldNumbers_.erase(NumberKey(f, number));
    std::int32_t& c = counters_[static_cast<std::size_t>(f)];
    // A find without a usable number only moves the counter by one; there is no bit to set for it.
    if (number < 1) {
        if (c < INT32_MAX) ++c;
        return;
    }
    // A find kept after one numbered higher (written behind the scan, the other under another
    // name) leaves the counter at the highest.
    c = std::max(c, number);
    const std::uint64_t key = SubfolderKey(f, number);
    Subfolder* seen = lastSeen_ && lastSeenKey_ == key ? lastSeen_ : nullptr;
    if (!seen) {
        // A subfolder not in the cache is not listed here; SeenSubfolder reads it from disk when
        // it is first needed.
        if (const auto it = seenSubfolders_.find(key); it != seenSubfolders_.end()) seen = &it->second;
    }
    if (seen) seen->numbersInUse.set(static_cast<std::size_t>(number - FirstOfSubfolder(number)));
}

std::int32_t Store::FindMegalyteroNumberFromFiles(const std::vector<std::string>& names) {
    std::int32_t best = 0;
    for (const std::string& name : names) {
        if (const auto n = LeadingFindNumber(name)) best = std::max(best, *n);
    }
    return best;
}

bool Store::CheckForValidCounterfolder(const std::string& folder, std::int32_t start, std::int32_t end) {
    if (start > end) return false;
    const std::vector<fs::Entry> entries = fs::List(folder);
    // k is 64-bit so that the loop ends even when `end` is INT32_MAX.
    for (std::int64_t k = start; k <= end; ++k) {
        const std::string prefix = std::to_string(k);
        for (const fs::Entry& e : entries) {
            if (!e.isFolder && e.name.compare(0, prefix.size(), prefix) == 0) return true;
        }
    }
    return false;
}

// Picks the subfolder with the highest start that holds a fitting file, then takes the highest
// number in it. With 201_400 empty and 57_b.PNG the highest in 1_200, the counter becomes 57.
void Store::LoadCacheFiles(std::string_view extension) {
    const auto f = FormatFromCode(extension);
    if (!f) return;
    const std::string folder = FormatFolder(*f);
    std::vector<std::string> subfolders;
    for (const fs::Entry& e : fs::List(folder)) {
        if (e.isFolder) subfolders.push_back(e.name);
    }
    if (subfolders.empty()) {
        SetCounter(*f, 0);
        return;
    }
    std::int32_t bestStart = 0;
    // Read when no subfolder passes the check below.
    std::string chosen = subfolders.front();
    for (const std::string& name : subfolders) {
        const auto s = LeadingFindNumber(name);
        // The last test keeps *s + 199 within 32 bits. Starts not above the best are skipped
        // before their folder is listed.
        if (!s || *s <= bestStart || *s > INT32_MAX - 199) continue;
        if (CheckForValidCounterfolder(folder + name, *s, *s + 199)) {
            bestStart = *s;
            chosen = name;
        }
    }
    std::vector<std::string> finds;
    const std::string tail = "." + std::string(Info(*f).code);
    for (const fs::Entry& e : fs::List(folder + chosen)) {
        if (!e.isFolder && EndsWithNoCase(e.name, tail)) finds.push_back(e.name);
    }
    // Goes through SetCounter so that the cached listings of the format are dropped with the old
    // count; the counter may also go down.
    SetCounter(*f, FindMegalyteroNumberFromFiles(finds));
}

}  // namespace scan
