/*
 * Drives the format side bar and the choice of what the list shows. Control events are wired to
 * methods at construction; a click on a side-bar item ends in ShowFormatGroup, which loads page 1
 * of that item's format and then runs the list's own click handler for the first find. Captions
 * are built from the host's counters per format, so a recount has to come before a caption update.
 * The page state lives outside this class: page_ holds references, and writing to it changes the
 * owner's fields.
 */
#include "browser/Browser.h"

#include <windows.h>

#include "browser/BrowserSupport.h"
#include "controls/button/ZelButton.h"
#include "controls/sidebar/KelvoraBar.h"
#include "forms/DoEvents.h"
#include "forms/Form.h"
#include "forms/Graphics.h"
#include "forms/ImageList.h"
#include "forms/ListView.h"
#include "forms/PictureBox.h"
#include "forms/Screen.h"
#include "forms/StatusBar.h"
#include "scan/Formats.h"

namespace browser {
namespace {

using detail::Hourglass;
using detail::LockedBar;
using detail::Step;

// The side bar's icon of a format: EMF and PPM show TGA's.
std::string_view SideBarIconKey(std::string_view code) {
    return code == "EMF" || code == "PPM" ? std::string_view("TGA") : code;
}

// Thousands separator of the user's locale.
base::NumberSymbols LocaleSymbols() {
    base::NumberSymbols symbols;
    char text[8] = {};
    // The returned length includes the terminating zero, so more than 1 means at least one
    // character; on failure (0) or an empty separator the default ',' stays. The decimal sign is
    // not read from the locale.
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, text, sizeof text) > 1) {
        symbols.thousands = text[0];
    }
    return symbols;
}

}  // namespace

// host_ is declared before page_ in the class, so it already owns the host when page_ takes its
// references from it.
Browser::Browser(forms::Form& form1, std::unique_ptr<BrowserHost> host)
    : form_(form1), host_(std::move(host)), page_(host_->Page()) {
    Wire();
}

Browser::~Browser() = default;

controls::KelvoraBar& Browser::Bar() const { return form_.Get<controls::KelvoraBar>("KelvoraBar1"); }

forms::ListView& Browser::List() const { return form_.Get<forms::ListView>("ListView1"); }

forms::ImageList& Browser::Thumbs() const { return form_.Get<forms::ImageList>("ImageList1"); }

// A control or menu that is not found is skipped here, and so is a control of another type. The
// handlers capture this, so they must not fire once the Browser is gone.
void Browser::Wire() {
    if (auto* bar = dynamic_cast<controls::KelvoraBar*>(form_.Find("KelvoraBar1"))) {
        bar->onItemClick = [this](std::int16_t index, std::int16_t item) {
            KelvoraBar1_ItemClick(index, item);
        };
    }
    if (auto* button = dynamic_cast<controls::ZelButton*>(form_.Find("ZelButton1"))) {
        button->onClick = [this] { ZelButton1_Click(); };
    }
    if (auto* button = dynamic_cast<controls::ZelButton*>(form_.Find("ZelButton5"))) {
        button->onClick = [this] { ZelButton5_Click(); };
    }
    if (auto* menu = form_.Menus().Find("clear_cache_menu")) {
        menu->onClick = [this] { clear_cache_menu_Click(); };
    }
    for (const ThumbSize& size : kThumbSizes) {
        if (auto* menu = form_.Menus().Find(size.menu)) {
            // The handler keeps its own copy of the menu field, because the loop's reference ends
            // with the round.
            menu->onClick = [this, name = size.menu] { ThumbSizeMenuClick(name); };
        }
    }
    WireLinks();
}

forms::Picture Browser::FormatIcon(std::string_view code) const {
    const auto& icons = form_.Get<forms::ImageList>("ImageList2");
    const int index = icons.IndexOf(code);
    // Positions start at 1; a lower result counts as not found and gives an empty picture.
    return index > 0 ? icons.ExtractIcon(index) : forms::Picture();
}

void Browser::BuildSideBarGroups() {
    controls::KelvoraBar& bar = Bar();
    LockedBar lock(bar);
    const char* titles[] = {"Images / Icons", "Music / Video"};
    for (int group = 0; group < 2; ++group) {
        const std::int16_t index = bar.AddNormalGroup(titles[group]);
        for (const scan::FormatInfo& info : scan::kFormats) {
            // Items are added in kFormats order within their group, while the caption updates
            // address them by sideBarItem, so the two have to agree.
            if (info.sideBarGroup != group) {
                continue;
            }
            // The caption starts as label, tab and "0" until the counters are read.
            bar.AddItem(index, std::string(info.sideBarLabel) + "\t0", info.code, {}, true,
                        FormatIcon(SideBarIconKey(info.code)));
        }
    }
}

void Browser::UpdateSideBarCounts() {
    controls::KelvoraBar& bar = Bar();
    LockedBar lock(bar);
    const base::NumberSymbols symbols = LocaleSymbols();
    for (const scan::FormatInfo& info : scan::kFormats) {
        Step([&] {
            bar.SetItemCaption(
                static_cast<std::int16_t>(info.sideBarGroup),
                static_cast<std::int16_t>(info.sideBarItem),
                SideBarCaption(info.sideBarLabel, host_->FindCounterFromExtension(info.code),
                               symbols));
        });
    }
}

void Browser::UpdateFormatCountOnSideBar(std::string_view code) {
    // A code that is not in the format table changes nothing.
    const auto format = scan::FormatFromCode(code);
    if (!format) {
        return;
    }
    Step([&] {
        const scan::FormatInfo& info = scan::Info(*format);
        controls::KelvoraBar& bar = Bar();
        LockedBar lock(bar);
        bar.SetItemCaption(
            static_cast<std::int16_t>(info.sideBarGroup),
            static_cast<std::int16_t>(info.sideBarItem),
            SideBarCaption(info.sideBarLabel, host_->FindCounterFromExtension(info.code),
                           LocaleSymbols()));
    });
}

void Browser::SetGroupItemsInactive() {
    controls::KelvoraBar& bar = Bar();
    for (std::int16_t i = 0; i < host_->ImageItemCount(); ++i) {
        bar.SetItemActive(0, i, false);
    }
    for (std::int16_t i = 0; i < host_->MediaItemCount(); ++i) {
        bar.SetItemActive(1, i, false);
    }
}

void Browser::KelvoraBar1_ItemClick(std::int16_t index, std::int16_t item) {
    if (!host_->ScanIdle()) {
        return;
    }
    controls::KelvoraBar& bar = Bar();
    {
        // The inner block ends the lock before Refresh, and before ShowFormatGroup, which
        // processes events and loads a page.
        LockedBar lock(bar);
        SetGroupItemsInactive();
        bar.SetItemActive(index, item, true);
    }
    bar.Refresh();
    ShowFormatGroup(bar.GetItemTag(index, item));
}

void Browser::ShowFormatGroup(const std::string& code) {
    bool stopping = false;
    // A disabled ZelButton7 is taken as a stop in progress; stopping remains false if the lookup
    // does not complete.
    Step([&] { stopping = !form_.Get<controls::ZelButton>("ZelButton7").Enabled(); });
    if (stopping || !host_->ScanIdle()) {
        return;
    }
    Step([&] {
        List().SetVisible(true);
        form_.Get<forms::PictureBox>("Picture1").SetVisible(false);
    });
    // Events handled here still see the previous CurrentFormat, as the new one is stored only
    // afterwards.
    forms::DoEvents();
    page_.CurrentFormat = code;
    Hourglass busy;
    // With the program folder "C:\App\" and the code "EMF" this gives "C:\App\EMF\".
    const std::string folder = host_->AppFolder() + code + "\\";
    Step([&] {
        if (IsSoundOrVideoCode(code, CodeMatch::Exact)) {
            ShowMediaFilesPage(folder, page_.CurrentFormat, 1);
        } else {
            ShowImageFilesPage(folder, page_.CurrentFormat, 1);
        }
    });
    Step([&] {
        auto& status = form_.Get<forms::StatusBar>("StatusBar1");
        status.SetPanelText(1, "");
        status.SetPanelText(2, "");
    });
    Step([&] {
        forms::ListView& list = List();
        // List positions start at 1, and an empty format skips the selection, the click and the
        // focus.
        if (list.Count() >= 1) {
            list.SetSelected(1, true);
            if (list.onClick) {
                list.onClick();
            }
            list.SetFocus();
        }
    });
}

void Browser::ResetResultsView() {
    page_.PageCount = 0;
    BuildPageLinks(0);
    form_.Get<forms::Label>("Label70").SetVisible(false);
    UpdateSideBarCounts();
    // Kind 0 means no page is shown, which turns a later RefreshCurrentList into a no-op.
    page_.PageKind = 0;
}

void Browser::ZelButton1_Click() {
    // Refused during a scan: the pane shows then, and ScanIdle must not be touched.
    if (form_.Get<forms::PictureBox>("Picture5", 0).Visible() || !host_->ScanIdle()) {
        return;
    }
    // Checked before anything is reset, so a failure leaves the current page and view as they
    // were.
    if (!host_->EnsureFormatFolders()) {
        return;
    }
    host_->SetScanIdle();
    Hourglass busy;
    ResetResultsView();
    host_->SetMainViewMode(1);
}

}  // namespace browser
