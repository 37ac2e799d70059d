#pragma once
// Lists one store subfolder of a format as a page: its finds in ascending order of their
// numbers. A second file that claims a number already in use is deleted after a warning.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace browser {

struct PageListingEvents {
    // Told before a second file with a number in use is deleted.
    std::function<void(std::int32_t number, const std::string& name)> warnDuplicate;
    // After that file is gone, before the listing starts again.
    std::function<void()> duplicateDeleted;
};

// The store subfolder that holds find `number` of a format: appFolder, code, "1_200" and a
// separator. `appFolder` ends with a separator.
std::string PageSubfolder(std::string_view appFolder, std::string_view code, std::int64_t number);

// Whether a file name is a find of the format: it ends in a point and the code (any case).
bool IsFindOfFormat(std::string_view name, std::string_view code);

// The names (without folder) of the finds in `folder` with a number of at least 1, in ascending
// order of number. Of two files with one number the first in name order keeps it and the other
// is deleted, and the listing starts again; one that cannot be deleted is left out. Names
// without a number are left out and stay. Empty when the folder cannot be listed.
std::vector<std::string> ListPageFiles(const std::string& folder, std::string_view code,
                                       const PageListingEvents& events = {});

}  // namespace browser
