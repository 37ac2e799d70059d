#include "forms/FileLists.h"

#include <windows.h>

#include <algorithm>

#include "base/RuntimeError.h"
#include "forms/Values.h"

namespace forms {
namespace {

bool LessNoCase(const std::string& a, const std::string& b) {
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) ==
           CSTR_LESS_THAN;
}

bool SameNoCase(const std::string& a, const std::string& b) {
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) ==
           CSTR_EQUAL;
}

std::string WithSeparator(std::string_view folder) {
    std::string f(folder);
    if (!f.empty() && f.back() != '\\') {
        f += '\\';
    }
    return f;
}

bool Listed(const WIN32_FIND_DATAA& d, const ListingOptions& o) {
    if ((d.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) && !o.hidden) {
        return false;
    }
    return !(d.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) || o.system;
}

// Calls `take` for every entry matching `pattern` in `folder`.
template <class F>
void ForEachEntry(const std::string& folder, const std::string& pattern, F take) {
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA((WithSeparator(folder) + pattern).c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        take(d);
    } while (FindNextFileA(h, &d));
    FindClose(h);
}

void SortUnique(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), LessNoCase);
    names.erase(std::unique(names.begin(), names.end(), SameNoCase), names.end());
}

bool FolderExists(std::string_view folder) {
    const DWORD a = GetFileAttributesA(std::string(folder).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

void Show(ListBox& box, const std::vector<std::string>& items) {
    if (!box.Hwnd()) {
        return;
    }
    SendMessageA(box.Hwnd(), WM_SETREDRAW, FALSE, 0);
    box.Clear();
    for (const std::string& s : items) {
        box.AddItem(s);
    }
    SendMessageA(box.Hwnd(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(box.Hwnd(), nullptr, TRUE);
}

}  // namespace

std::vector<std::string> ListFiles(std::string_view folder, std::string_view patterns,
                                   const ListingOptions& options) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= patterns.size()) {
        const std::size_t end = std::min(patterns.find(';', start), patterns.size());
        const std::string pattern(patterns.substr(start, end - start));
        if (!pattern.empty()) {
            ForEachEntry(std::string(folder), pattern, [&](const WIN32_FIND_DATAA& d) {
                if (!(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && Listed(d, options)) {
                    names.emplace_back(d.cFileName);
                }
            });
        }
        start = end + 1;
    }
    SortUnique(names);
    return names;
}

std::vector<std::string> ListFolders(std::string_view folder, const ListingOptions& options) {
    std::vector<std::string> names;
    ForEachEntry(std::string(folder), "*", [&](const WIN32_FIND_DATAA& d) {
        const std::string name = d.cFileName;
        if ((d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != ".." &&
            Listed(d, options)) {
            names.push_back(name);
        }
    });
    SortUnique(names);
    return names;
}

void FileListBox::SetPath(std::string_view folder) {
    if (!FolderExists(folder)) {
        throw base::RuntimeError(76, "FileListBox", "Path not found");
    }
    const bool changed = !SameNoCase(path_, std::string(folder));
    path_ = std::string(folder);
    Fill();
    if (changed) {
        RaiseEvent(onPathChange);
    }
}

void FileListBox::SetPattern(std::string_view patterns) {
    pattern_ = std::string(patterns);
    Fill();
}

void FileListBox::SetHidden(bool on) {
    options_.hidden = on;
    Fill();
}

void FileListBox::SetSystem(bool on) {
    options_.system = on;
    Fill();
}

void FileListBox::Refresh() { Fill(); }

void FileListBox::Fill() {
    names_ = path_.empty() ? std::vector<std::string>{} : ListFiles(path_, pattern_, options_);
    Show(*this, names_);
}

std::string FileListBox::FileName() const {
    const int i = ListIndex();
    return i >= 0 && i < static_cast<int>(names_.size()) ? names_[static_cast<std::size_t>(i)]
                                                         : std::string();
}

bool FileListBox::Place(const PlaceArgs& args) {
    if (!ListBox::Place(args)) {
        return false;
    }
    Show(*this, names_);
    return true;
}

bool FileListBox::ApplyProperty(std::string_view key, std::string_view value, std::string& error) {
    if (key == "Pattern") {
        pattern_ = Unquote(value);
        return true;
    }
    if (key == "Hidden" || key == "System") {
        const auto v = ParseBool(value);
        if (!v) {
            return ValueError(error, "True or False", key, value);
        }
        (key == "Hidden" ? options_.hidden : options_.system) = *v;
        return true;
    }
    return ListBox::ApplyProperty(key, value, error);
}

void DirListBox::SetPath(std::string_view folder) {
    if (!FolderExists(folder)) {
        throw base::RuntimeError(76, "DirListBox", "Path not found");
    }
    const bool changed = !SameNoCase(path_, std::string(folder));
    path_ = std::string(folder);
    Fill();
    if (changed) {
        RaiseEvent(onChange);
    }
}

void DirListBox::Fill() {
    folders_.clear();
    for (const std::string& name : ListFolders(path_, {.hidden = true, .system = true})) {
        folders_.push_back(WithSeparator(path_) + name);
    }
    Show(*this, folders_);
}

bool DirListBox::Place(const PlaceArgs& args) {
    if (!ListBox::Place(args)) {
        return false;
    }
    Show(*this, folders_);
    return true;
}

}  // namespace forms
