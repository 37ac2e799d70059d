/*
 * Empties the subfolders of a format folder of their finds and reports progress through optional
 * callbacks. Each subfolder is listed into a vector, its files are deleted in that order, and then
 * the folder itself is removed if it is empty. Both public functions go through DeleteListed,
 * which carries the remaining figure and the last file name from one subfolder to the next.
 */
#include "browser/rules/StoreDeletion.h"

#include <algorithm>

#ifdef _WIN32
#include <direct.h>
#else
#include <unistd.h>
#endif

#include "browser/rules/PageListing.h"
#include "scan/FileSystem.h"

namespace browser {
namespace {

// The system call refuses a folder that still holds something, and this refusal is what keeps a
// subfolder with other files in it.
void RemoveEmptyFolder(const std::string& path) {
#ifdef _WIN32
    _rmdir(path.c_str());
#else
    ::rmdir(path.c_str());
#endif
}

// The paths are gathered before the caller removes the first folder, so its loop does not walk a
// listing that changes under it.
std::vector<std::string> Subfolders(const std::string& formatFolder) {
    std::vector<std::string> names;
    for (const scan::fs::Entry& e : scan::fs::List(formatFolder)) {
        if (e.isFolder) {
            names.push_back(scan::fs::Join(formatFolder, e.name));
        }
    }
    return names;
}

std::vector<std::string> FindsIn(const std::string& subfolder, std::string_view code) {
    std::vector<std::string> names;
    for (const scan::fs::Entry& e : scan::fs::List(subfolder)) {
        if (!e.isFolder && IsFindOfFormat(e.name, code)) {
            names.push_back(e.name);
        }
    }
    return names;
}

void Call(const std::function<void()>& f) {
    if (f) {
        f();
    }
}

void ShowValues(const DeletionView& view, const std::string& code, std::int64_t remaining,
                const std::string& name) {
    if (view.showValues) {
        view.showValues(code, remaining, name);
    }
}

// The yield comes after the box is shown, giving the message loop a turn before the first file
// goes. It happens even when showBox is not set.
void ShowBox(const DeletionView& view, const std::string& code) {
    if (view.showBox) {
        view.showBox(code);
    }
    Call(view.yield);
}

// Deletes the listed finds of one subfolder; `remaining` and `lastName` follow each file.
void DeleteListed(const std::string& subfolder, const std::vector<std::string>& names,
                  const std::string& code, std::int64_t& remaining, std::string& lastName,
                  const DeletionView& view) {
    for (std::size_t j = 0; j < names.size(); ++j) {
        scan::fs::DeleteFile(scan::fs::Join(subfolder, names[j]));
        // The counter can be lower than the number of files found: from 2, three files show 1, 0
        // and 0.
        remaining = std::max<std::int64_t>(remaining - 1, 0);
        lastName = names[j];
        ShowValues(view, code, remaining, lastName);
        // The position starts again at 0 in each subfolder, so even one with a single find yields
        // once.
        if (j % kYieldEveryFiles == 0) {
            Call(view.yield);
        }
    }
}

std::string FormatFolder(std::string_view appFolder, const std::string& code) {
    // The code is appended directly, so appFolder must already end in a separator.
    return std::string(appFolder) + code + scan::fs::kSeparator;
}

}  // namespace

void DeleteAllFinds(std::string_view appFolder, const std::vector<std::string>& codes,
                    const std::function<std::int32_t(const std::string&)>& counterOf,
                    const DeletionView& view) {
    std::string lastName;
    for (const std::string& code : codes) {
        // Without a counterOf function each format counts as 0 and nothing is deleted.
        std::int64_t remaining = counterOf ? counterOf(code) : 0;
        if (remaining > 0) {
            for (const std::string& subfolder : Subfolders(FormatFolder(appFolder, code))) {
                const std::vector<std::string> names = FindsIn(subfolder, code);
                if (!names.empty()) {
                    ShowBox(view, code);
                }
                DeleteListed(subfolder, names, code, remaining, lastName, view);
                RemoveEmptyFolder(subfolder);
            }
        }
        // Skipped formats report 0 as well. The name shown may then come from an earlier format,
        // since lastName lives across the whole loop.
        ShowValues(view, code, 0, lastName);
    }
}

void DeleteFindsOfFormat(std::string_view appFolder, const std::string& code,
                         std::int32_t counter, const DeletionView& view) {
    std::string lastName;
    std::int64_t remaining = counter;
    for (const std::string& subfolder : Subfolders(FormatFolder(appFolder, code))) {
        const std::vector<std::string> names = FindsIn(subfolder, code);
        // This figure is the subfolder's own, but DeleteListed goes on with the format's: with a
        // counter of 450 and 200 finds here, the box shows 200, then 449.
        ShowValues(view, code, static_cast<std::int64_t>(names.size()), " - ");
        if (!names.empty()) {
            ShowBox(view, code);
        }
        DeleteListed(subfolder, names, code, remaining, lastName, view);
        RemoveEmptyFolder(subfolder);
    }
    ShowValues(view, code, 0, lastName);
    Call(view.yield);
}

}  // namespace browser
