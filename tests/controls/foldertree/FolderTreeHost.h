/*
 * Gives the folder tree tests a real form with one tree on it, fed by a folder source that answers
 * with fixed drives and with special folders below a temporary folder. A test constructs the host,
 * makes its folders, then calls Load, which builds the tree and hooks its events to a shared text
 * log. After that it drives the tree by code or by keys, and compares the log and the node keys
 * with what it expects.
 */
#pragma once
// A hidden window holding one folder tree whose drives and special folders lie in a temp folder
// of the test's own, with an event log.

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "controls/foldertree/FolderSource.h"
#include "controls/foldertree/ZelkViewFolder.h"
#include "forms/DoEvents.h"
#include "forms/Form.h"

namespace controls::foldertree::testing {

// The real C: drive and a CD drive without a disc; special folders under the test's folder.
class FakeSource : public FolderSource {
   public:
    // The root comes without a trailing backslash, since the special folders are formed by
    // appending one and a name.
    explicit FakeSource(std::string root) : root_(std::move(root)) {}
    std::vector<DriveEntry> Drives() override {
        // C: is the one drive marked ready here, so walking to the host's own folders needs the
        // temporary folder to lie on C:.
        DriveEntry c;
        c.path = "C:";
        c.kind = DriveKind::Fixed;
        c.ready = true;
        DriveEntry q;
        q.path = "Q:";
        q.kind = DriveKind::CdRom;
        return {c, q};
    }
    std::string SpecialFolder(int id) override {
        switch (id) {
            case kPersonalFolder:
                return root_ + "\\Docs";
            case kFavoritesFolder:
                return root_ + "\\Favs";
            case kNetworkFolder:
                return root_ + "\\Net";
            case kDesktopDirectory:
                return root_ + "\\Desk";
            default:
                // An id outside the four gives an empty path.
                return {};
        }
    }
    std::string WindowsFolder() override { return system_.WindowsFolder(); }
    std::string SystemFolder() override { return system_.SystemFolder(); }

   private:
    std::string root_;
    SystemFolderSource system_;
};

// The long form of the test's folder, as the tree's listings spell it.
inline std::string LongPath(const std::filesystem::path& p) {
    char buffer[MAX_PATH + 1] = {};
    // A temporary path may be spelled with short 8.3 names, which would not equal the tree's keys.
    // The call returns 0 on failure and the size it needs when the buffer is too small, so in both
    // cases the path is used as it came.
    const DWORD n = GetLongPathNameA(p.string().c_str(), buffer, sizeof buffer);
    std::string s = n > 0 && n < sizeof buffer ? std::string(buffer, n) : p.string();
    while (!s.empty() && s.back() == '\\') {
        s.pop_back();
    }
    return s;
}

class FolderTreeHost {
   public:
    // `properties`: description lines of the tree's stored properties.
    explicit FolderTreeHost(const std::string& properties = "    path = \"C:\\\"\n",
                            bool systemSource = false)
        : root_(LongPath(temp_.Path())),
          source_(root_),
          scope_(systemSource ? static_cast<FolderSource&>(system_) : source_),
          form_("TreeHost") {
        // Made before the form loads, so the special folders exist when the tree is first built.
        for (const char* d : {"Docs", "Favs", "Net", "Desk"}) {
            MakeFolder(d);
        }
        ZelkViewFolder::Register();
        // The properties land inside the tree's own block, just before its End, so each line in
        // them has to finish with a newline.
        form_.SetDescription("TreeHost.form",
                             "Form TreeHost\n    ClientWidth = 4000\n"
                             "    ClientHeight = 5000\n"
                             "    Begin ZelkViewFolder Dir1\n"
                             "        Left = 120\n        Top = 120\n"
                             "        Width = 3495\n        Height = 4760\n" +
                                 properties + "    End\nEnd\n");
    }
    // Runs before any member is destroyed, so the folder source, the log and the temporary folder
    // still exist while the tree is taken down.
    ~FolderTreeHost() { form_.Unload(); }

    // Loads the window; folders made before this show in the first build.
    ZelkViewFolder& Load() {
        // The handlers are attached after loading, so events from the first build are not logged
        // and the log starts empty.
        form_.Load();
        ZelkViewFolder& t = Tree();
        t.onChange = [this] { log.push_back("Change"); };
        t.onDriveClick = [this](const std::string& s) { log.push_back("DriveClick " + s); };
        t.onFolderClick = [this](const std::string& s) { log.push_back("FolderClick " + s); };
        t.onFolderExpand = [this](const std::string& s) { log.push_back("FolderExpand " + s); };
        t.onFolderCollapse = [this](const std::string& s) { log.push_back("FolderCollapse " + s); };
        t.onDriveNotReady = [this](const std::string& s) { log.push_back("DriveNotReady " + s); };
        t.onRootClick = [this](int type) { log.push_back("RootClick " + std::to_string(type)); };
        return t;
    }

    ZelkViewFolder& Tree() { return form_.Get<ZelkViewFolder>("Dir1"); }
    forms::TreeView& Nodes() { return Tree().FolderNodes(); }
    // The native tree window is found as the control's first child window.
    HWND TreeWindow() { return GetWindow(Tree().Hwnd(), GW_CHILD); }
    const std::string& Root() const { return root_; }
    std::string Folder(const std::string& relative) const { return root_ + "\\" + relative; }
    void MakeFolder(const std::string& relative) const {
        std::filesystem::create_directories(Folder(relative));
    }
    void Key(WPARAM key) {
        // Sent straight to the tree, so it needs no keyboard focus and has been handled on return;
        // anything the tree posts in answer still needs a message pump.
        SendMessageA(TreeWindow(), WM_KEYDOWN, key, 0);
        SendMessageA(TreeWindow(), WM_KEYUP, key, 0);
    }
    // Keys of a node's children in order.
    std::vector<std::string> ChildKeys(const std::string& key) {
        std::vector<std::string> keys;
        forms::TreeNode* n = Nodes().Node(key);
        // An unknown key gives an empty list, the same as a node without children.
        for (forms::TreeNode* c = n ? n->Child() : nullptr; c; c = c->Next()) {
            keys.push_back(c->Key());
        }
        return keys;
    }

    std::vector<std::string> log;

   private:
    ::testing_support::TempDir temp_;
    // Members are built in declared order and destroyed in reverse: the root needs the temporary
    // folder, the scope refers to one of the two sources, and the form goes first.
    std::string root_;
    FakeSource source_;
    SystemFolderSource system_;
    ScopedFolderSource scope_;
    forms::Form form_;
};

}  // namespace controls::foldertree::testing
