/*
 * Maps type names to factories, so a control can be created from the name in a description. The
 * table fills itself on first use, RegisterControlType can extend it, and MakeControl looks a name
 * up and returns a new, unplaced object.
 */
#include "forms/ControlTypes.h"

#include <map>

#include "forms/Buttons.h"
#include "forms/FileLists.h"
#include "forms/Graphics.h"
#include "forms/ImageList.h"
#include "forms/ListControls.h"
#include "forms/ListView.h"
#include "forms/PictureBox.h"
#include "forms/PropertyBag.h"
#include "forms/StatusBar.h"
#include "forms/TextBox.h"
#include "forms/Timer.h"
#include "forms/TreeView.h"

namespace forms {
namespace {

using Registry = std::map<std::string, ControlFactory, CaseInsensitiveLess>;

template <class T>
void Add(Registry& r, const char* name) {
    r.emplace(name, [] { return std::make_unique<T>(); });
}

// Built inside a function so that it is ready even for a registration made during static
// initialisation.
Registry& Types() {
    static Registry registry = [] {
        Registry r;
        Add<PictureBox>(r, "PictureBox");
        Add<CommandButton>(r, "CommandButton");
        Add<CheckBox>(r, "CheckBox");
        Add<OptionButton>(r, "OptionButton");
        Add<Frame>(r, "Frame");
        Add<TextBox>(r, "TextBox");
        Add<ListBox>(r, "ListBox");
        Add<ComboBox>(r, "ComboBox");
        Add<Label>(r, "Label");
        Add<Image>(r, "Image");
        Add<Shape>(r, "Shape");
        Add<LineControl>(r, "Line");
        Add<Timer>(r, "Timer");
        Add<ImageList>(r, "ImageList");
        Add<ListView>(r, "ListView");
        Add<TreeView>(r, "TreeView");
        Add<StatusBar>(r, "StatusBar");
        Add<FileListBox>(r, "FileListBox");
        Add<DirListBox>(r, "DirListBox");
        return r;
    }();
    return registry;
}

}  // namespace

void RegisterControlType(std::string type, ControlFactory factory) {
    // Assignment replaces an existing entry, so registering a built-in name again overrides it;
    // emplace would keep the old factory.
    Types()[type] = std::move(factory);
}

std::unique_ptr<Item> MakeControl(std::string_view type) {
    const auto it = Types().find(type);
    // An unknown name gives nullptr, which the caller must check.
    return it == Types().end() ? nullptr : it->second();
}

}  // namespace forms
