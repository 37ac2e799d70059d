/*
 * Turns one store folder into an ordered page of finds and removes files that repeat a number.
 * ListPageFiles filters the entries with IsFindOfFormat, collects them by number, and starts over
 * whenever a duplicate has been deleted. The caller hears of deletions through optional events.
 */
#include "browser/rules/PageListing.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "scan/FileSystem.h"
#include "scan/Store.h"

namespace browser {

std::string PageSubfolder(std::string_view appFolder, std::string_view code, std::int64_t number) {
    return std::string(appFolder) + std::string(code) + scan::fs::kSeparator +
           scan::Store::FindSubfolderFromCounter(number) + scan::fs::kSeparator;
}

bool IsFindOfFormat(std::string_view name, std::string_view code) {
    // The length test comes first so that the index of the point cannot fall below zero; a name as
    // short as the code has no room for a point.
    if (name.size() <= code.size() || name[name.size() - code.size() - 1] != '.') {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - code.size());
    // Compared as unsigned char, because toupper is undefined for negative char values.
    return std::equal(tail.begin(), tail.end(), code.begin(), [](unsigned char a, unsigned char b) {
        return std::toupper(a) == std::toupper(b);
    });
}

std::vector<std::string> ListPageFiles(const std::string& folder, std::string_view code,
                                       const PageListingEvents& events) {
    std::map<std::int32_t, std::string> byNumber;
    bool again = true;
    while (again) {
        again = false;
        // Names from the interrupted pass are dropped, since the folder is read afresh.
        byNumber.clear();
        for (const scan::fs::Entry& e : scan::fs::List(folder)) {
            if (e.isFolder || !IsFindOfFormat(e.name, code)) {
                continue;
            }
            const auto number = scan::LeadingFindNumber(e.name);
            if (!number || *number < 1) {
                continue;
            }
            // emplace does not replace an entry already there, so the file listed first keeps the
            // number.
            if (byNumber.emplace(*number, e.name).second) {
                continue;
            }
            if (events.warnDuplicate) {
                events.warnDuplicate(*number, e.name);
            }
            // Only a file that is really gone restarts the listing: one still listed (held open
            // elsewhere) would otherwise be found again and again.
            const std::string path = scan::fs::Join(folder, e.name);
            scan::fs::DeleteFile(path);
            if (!scan::fs::FileExists(path)) {
                if (events.duplicateDeleted) {
                    events.duplicateDeleted();
                }
                again = true;
                // Leaves the pass over the outdated list; each restart follows a file that is
                // gone.
                break;
            }
        }
    }
    std::vector<std::string> names;
    names.reserve(byNumber.size());
    // The map is sorted by number, so 2 comes before 10, which an order by name would not give.
    for (auto& [number, name] : byNumber) {
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace browser
