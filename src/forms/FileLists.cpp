/*
 * Lists folders through the wide Win32 calls and gives the names back as ANSI strings, for callers
 * and for two list boxes. Both boxes work the same way: setting the path checks the folder, stores
 * it, reads the listing into a vector member and then copies that vector into the window. The
 * vector is the real state and the window only mirrors it, so a box can be filled before it has a
 * window; Place shows the stored names once the window exists. Events are raised last, when path
 * and list already agree.
 */
#include "forms/FileLists.h"

#include <windows.h>

#include <algorithm>

#include "base/LongPath.h"
#include "base/RuntimeError.h"
#include "forms/Values.h"

namespace forms {
namespace {

// Uses the same locale and flag as SameNoCase, so names that compare equal end up side by side
// after sorting.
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
    // An empty folder stays empty instead of becoming the root "\", and "C:\" is not given a
    // second separator.
    if (!f.empty() && f.back() != '\\') {
        f += '\\';
    }
    return f;
}

// Each attribute needs its own option: an entry that is both hidden and system is listed only when
// both are on.
bool Listed(DWORD attributes, const ListingOptions& o) {
    if ((attributes & FILE_ATTRIBUTE_HIDDEN) && !o.hidden) {
        return false;
    }
    return !(attributes & FILE_ATTRIBUTE_SYSTEM) || o.system;
}

// A name with a character Windows forbids (as Wine lists Linux names) opens by its short name.
std::optional<std::string> OpenableName(const WIN32_FIND_DATAW& d) {
    // The entry's own name wins if it has no forbidden character and survives the code page;
    // otherwise the short name must pass the same two tests.
    if (!base::IsForbiddenFileName(d.cFileName)) {
        if (auto own = LosslessAnsi(d.cFileName)) {
            return own;
        }
    }
    if (d.cAlternateFileName[0] == L'\0' || base::IsForbiddenFileName(d.cAlternateFileName)) {
        return std::nullopt;
    }
    return LosslessAnsi(d.cAlternateFileName);
}

// Calls `take(name, attributes)` for every entry matching `pattern` in `folder` that has a name
// the ANSI calls can open.
template <class F>
void ForEachEntry(const std::string& folder, const std::string& pattern, F take) {
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW(base::WidePath(WithSeparator(folder) + pattern).c_str(), &d);
    // A missing folder and a pattern without matches both end here, so callers just get an empty
    // list.
    if (h == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        if (const auto name = OpenableName(d)) {
            take(*name, d.dwFileAttributes);
        }
    } while (FindNextFileW(h, &d));
    FindClose(h);
}

// unique only drops neighbours, so the sort must come first. With "*.jpg;*.*" a file a.jpg is
// found twice and kept once.
void SortUnique(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), LessNoCase);
    names.erase(std::unique(names.begin(), names.end(), SameNoCase), names.end());
}

bool FolderExists(std::string_view folder) {
    return base::KindOfPath(std::string(folder)) == base::PathKind::Folder;
}

// Adds the items in vector order, which FileName relies on when it uses the list index to look up
// names_.
void Show(ListBox& box, const std::vector<std::string>& items) {
    if (!box.Hwnd()) {
        return;
    }
    // Redrawing is off while the items change, so a long list does not repaint for each one; the
    // InvalidateRect below then paints the result once.
    SendMessageA(box.Hwnd(), WM_SETREDRAW, FALSE, 0);
    box.Clear();
    for (const std::string& s : items) {
        box.AddItem(s);
    }
    SendMessageA(box.Hwnd(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(box.Hwnd(), nullptr, TRUE);
}

}  // namespace

std::optional<std::string> LosslessAnsi(std::wstring_view text) {
    // WideCharToMultiByte returns 0 for zero length, which would look like a failure below.
    if (text.empty()) {
        return std::string();
    }
    const int length = static_cast<int>(text.size());
    // The first call only measures. The length is passed explicitly, so no terminating null is
    // counted in n.
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        return std::nullopt;
    }
    std::string ansi(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), length, ansi.data(), n, nullptr, nullptr);
    // A character the code page lacks is replaced by a similar one or a default, so only the trip
    // back to wide text shows the loss.
    if (base::WideFromAnsi(ansi) != text) {
        return std::nullopt;
    }
    return ansi;
}

std::optional<std::string> ListedName(std::string_view path) {
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW(base::WidePath(std::string(path)).c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    FindClose(h);
    return OpenableName(d);
}

std::vector<std::string> ListFiles(std::string_view folder, std::string_view patterns,
                                   const ListingOptions& options) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= patterns.size()) {
        // A missing ";" gives npos, cut to the text's length. For "*.jpg;*.gif" (11 characters)
        // the pieces are 0 to 5 and 6 to 11; start then becomes 12 and the loop ends.
        const std::size_t end = std::min(patterns.find(';', start), patterns.size());
        const std::string pattern(patterns.substr(start, end - start));
        if (!pattern.empty()) {
            ForEachEntry(std::string(folder), pattern,
                         [&](const std::string& name, DWORD attributes) {
                             if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                                 Listed(attributes, options)) {
                                 names.push_back(name);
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
    ForEachEntry(std::string(folder), "*", [&](const std::string& name, DWORD attributes) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != ".." &&
            Listed(attributes, options)) {
            names.push_back(name);
        }
    });
    SortUnique(names);
    return names;
}

void FileListBox::SetPath(std::string_view folder) {
    // Checked before anything is stored, so a failed call leaves the old path and list in place.
    if (!FolderExists(folder)) {
        throw base::RuntimeError(76, "FileListBox", "Path not found");
    }
    // Compared before path_ is overwritten. A path differing only in case is stored and listed
    // again but raises no event.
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
    // Without a path nothing is listed; an empty folder passed on would search the current
    // directory.
    names_ = path_.empty() ? std::vector<std::string>{} : ListFiles(path_, pattern_, options_);
    Show(*this, names_);
}

std::string FileListBox::FileName() const {
    const int i = ListIndex();
    // The range test covers both no selection and an index beyond the stored names.
    return i >= 0 && i < static_cast<int>(names_.size()) ? names_[static_cast<std::size_t>(i)]
                                                         : std::string();
}

bool FileListBox::Place(const PlaceArgs& args) {
    if (!ListBox::Place(args)) {
        return false;
    }
    // Names read before the window existed were not shown then, so they go in now.
    Show(*this, names_);
    return true;
}

bool FileListBox::ApplyProperty(std::string_view key, std::string_view value, std::string& error) {
    if (key == "Pattern") {
        // Only stores the value, as do the flags below; the listing changes at the next Fill.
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
    // Hidden and system folders are always included here. All entries get the same prefix, so the
    // order by name still holds for the full paths.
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
