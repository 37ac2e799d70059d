#pragma once
// The file list box and directory list box: list boxes filled from a folder, and the listing
// they share (names sorted without regard to case).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/ListControls.h"

namespace forms {

struct ListingOptions {
    bool hidden = false;  // list hidden entries too
    bool system = false;  // list system entries too
};

// `text` in the ANSI code page when it comes back unchanged from there; nothing otherwise.
std::optional<std::string> LosslessAnsi(std::wstring_view text);

// The name of the file or folder at `path` as the lists give it: its own name, or its short
// name when the code page cannot hold its own; nothing when it has neither or is not there.
std::optional<std::string> ListedName(std::string_view path);

// The names of the files in `folder` matching any of the ";"-separated wildcard patterns,
// without duplicates, sorted by name without regard to case. Empty when the folder is missing.
// A name is given as the ANSI calls can open it (as ListedName gives it); a file with no such
// name is left out.
std::vector<std::string> ListFiles(std::string_view folder, std::string_view patterns,
                                   const ListingOptions& options = {});
// The names of the subfolders of `folder` ("." and ".." left out), sorted the same way.
std::vector<std::string> ListFolders(std::string_view folder, const ListingOptions& options = {});

class FileListBox : public ListBox {
public:
    const std::string& Path() const { return path_; }
    // Throws base::RuntimeError 76 "Path not found" for a folder that does not exist.
    void SetPath(std::string_view folder);
    const std::string& Pattern() const { return pattern_; }
    void SetPattern(std::string_view patterns);
    void SetHidden(bool on);
    void SetSystem(bool on);
    // Lists the folder again.
    void Refresh();
    // The selected file's name, "" when none.
    std::string FileName() const;
    // The listed names (also while the box has no window, as a hidden list is used).
    const std::vector<std::string>& Names() const { return names_; }

    std::function<void()> onPathChange;

    bool Place(const PlaceArgs& args) override;
    std::string_view TypeName() const override { return "FileListBox"; }

protected:
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;

private:
    void Fill();
    std::string path_;
    std::string pattern_ = "*.*";
    ListingOptions options_;
    std::vector<std::string> names_;
};

// Lists the subfolders of Path as full paths; onChange follows every change of Path.
class DirListBox : public ListBox {
public:
    const std::string& Path() const { return path_; }
    // Throws base::RuntimeError 76 "Path not found" for a folder that does not exist.
    void SetPath(std::string_view folder);
    const std::vector<std::string>& Folders() const { return folders_; }

    std::function<void()> onChange;

    bool Place(const PlaceArgs& args) override;
    std::string_view TypeName() const override { return "DirListBox"; }

private:
    void Fill();
    std::string path_;
    std::vector<std::string> folders_;
};

}  // namespace forms
