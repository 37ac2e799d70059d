#pragma once
// Deletes the saved finds of the store, of every format or of one, from listings of its own
// (never from the scratch lists that a recount running meanwhile also points elsewhere). The
// format folders stay; a subfolder stays while anything is left in it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace browser {

// What the deletion box shows, and the yields to the message loop.
struct DeletionView {
    // The box appears with the format's icon; the deletion then yields.
    std::function<void(const std::string& code)> showBox;
    // Type, remaining figure and file name, painted at once.
    std::function<void(const std::string& code, std::int64_t remaining, const std::string& name)>
        showValues;
    std::function<void()> yield;
};

// Yields after deleting the files at these positions of a subfolder: 0, 100, 200, ...
constexpr std::size_t kYieldEveryFiles = 100;

// Every format in `codes` order whose counter is above 0: each subfolder's finds are deleted
// (read-only, hidden and system ones too) and the emptied subfolder removed. The remaining
// figure starts at the counter and drops by one per listed file, not below 0.
void DeleteAllFinds(std::string_view appFolder, const std::vector<std::string>& codes,
                    const std::function<std::int32_t(const std::string&)>& counterOf,
                    const DeletionView& view);

// One format, whatever its counter: before each subfolder the box shows its number of finds.
void DeleteFindsOfFormat(std::string_view appFolder, const std::string& code,
                         std::int32_t counter, const DeletionView& view);

}  // namespace browser
