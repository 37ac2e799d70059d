// Deletion of the store of finds: the question of "Delete Saved Files", the deletion of every
// find or of one format's, and the progress box Frame1.

#include <windows.h>

#include <algorithm>
#include <cctype>

#include "browser/Browser.h"
#include "browser/BrowserSupport.h"
#include "controls/button/ZelButton.h"
#include "forms/Buttons.h"
#include "forms/DoEvents.h"
#include "forms/Form.h"
#include "forms/Graphics.h"
#include "forms/ImageList.h"
#include "forms/ListControls.h"
#include "forms/ListView.h"
#include "forms/MsgBox.h"
#include "forms/StatusBar.h"

namespace browser {
namespace {

using detail::Step;

// Clears the running flag however the deletion ends.
class DeletionGuard {
public:
    // The guard holds a reference, so the flag must outlive it. Callers test the flag before
    // creating one: a nested guard would clear it while the outer deletion still runs.
    explicit DeletionGuard(bool& running) : running_(running) { running_ = true; }
    ~DeletionGuard() { running_ = false; }
    DeletionGuard(const DeletionGuard&) = delete;
    DeletionGuard& operator=(const DeletionGuard&) = delete;

private:
    bool& running_;
};

// A side-bar tag in upper case against a format code.
bool SameCode(std::string tag, const std::string& code) {
    // Only the tag is converted, so the code has to be in upper case already: tag "emf" matches
    // "EMF", but no tag matches the code "emf". The unsigned char parameter keeps bytes above 127
    // from reaching toupper as negative values.
    std::transform(tag.begin(), tag.end(), tag.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return tag == code;
}

}  // namespace

void Browser::ZelButton5_Click() {
    if (deleting_) {
        return;
    }
    // "No" is the default button, and any answer but Yes leaves the store alone.
    if (forms::MsgBox(host_->LanguageMessage(14), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
        IDYES) {
        return;
    }
    DeleteAllSavedFiles();
    // The deletion has emptied the list, so the page state and its links are dropped to match.
    ResetResultsView();
    auto& status = form_.Get<forms::StatusBar>("StatusBar1");
    status.SetPanelText(1, "");
    status.SetPanelText(2, "");
}

void Browser::clear_cache_menu_Click() {
    // The menu entry obeys the button's enabled state, so disabling the button blocks both ways
    // in.
    if (form_.Get<controls::ZelButton>("ZelButton5").Enabled()) {
        ZelButton5_Click();
    }
}

// The callbacks capture this, so the view must not be used after the Browser is gone.
DeletionView Browser::MakeDeletionView() {
    DeletionView view;
    view.showBox = [this](const std::string& code) {
        Step([&] {
            const forms::Picture icon = FormatIcon(code);
            // A format without an icon leaves the picture already in Image4.
            if (!icon.IsEmpty()) {
                form_.Get<forms::Image>("Image4").SetPicture(icon);
            }
        });
        Step([&] {
            auto& box = form_.Get<forms::Frame>("Frame1");
            box.SetVisible(true);
            box.ZOrder();  // over the saved-finds pane
        });
    };
    view.showValues = [this](const std::string& code, std::int64_t remaining,
                             const std::string& name) {
        Step([&] {
            const std::pair<const char*, std::string> values[] = {
                {"Label13", code}, {"Label15", std::to_string(remaining)}, {"Label16", name}};
            for (const auto& [label, text] : values) {
                auto& l = form_.Get<forms::Label>(label);
                l.SetCaption(text);
                l.Refresh();
            }
        });
    };
    // Events run in the middle of a deletion through this callback, which is why deleting_ must
    // refuse a second one and the list is disabled meanwhile.
    view.yield = [] { forms::DoEvents(); };
    return view;
}

// Steps 1 and 2 of both deletions: empty values, the title, the list disabled.
void Browser::BeginDeletion() {
    Step([&] {
        for (const char* label : {"Label13", "Label15", "Label16"}) {
            form_.Get<forms::Label>(label).SetCaption("");
        }
        form_.Get<forms::Label>("Label12").SetCaption(host_->LanguageMessage(20));
    });
    Step([&] { List().SetEnabled(false); });
}

// The list ends enabled and empty, without its thumbnails.
void Browser::EndDeletion() {
    Step([&] {
        forms::ListView& list = List();
        list.SetEnabled(true);
        list.Clear();
        // The list lets go of the image list before its thumbnails are cleared.
        list.SetIcons(nullptr);
        Thumbs().Clear();
    });
}

void Browser::DeleteAllSavedFiles() {
    if (deleting_) {
        return;
    }
    DeletionGuard running(deleting_);
    BeginDeletion();
    // The codes are copied out of List3 first, so the deletion and the recount below work on the
    // same set even if events change the list box in between.
    std::vector<std::string> codes;
    Step([&] {
        auto& list3 = form_.Get<forms::ListBox>("List3");
        for (int i = 0; i < list3.ListCount(); ++i) {
            codes.push_back(list3.List(i));
        }
    });
    DeleteAllFinds(
        host_->AppFolder(), codes,
        [this](const std::string& code) { return host_->FindCounterFromExtension(code); },
        MakeDeletionView());
    EndDeletion();
    forms::DoEvents();
    for (const std::string& code : codes) {
        // The recount from disk precedes UpdateSideBarCounts, which only reads the counters; the
        // other way round the captions would show the old numbers.
        Step([&] { host_->LoadCacheFiles(code); });
    }
    Step([&] { UpdateSideBarCounts(); });
    Step([&] { form_.Get<forms::Frame>("Frame1").SetVisible(false); });
    forms::DoEvents();
}

void Browser::DeleteSavedFilesOfFormat(const std::string& code) {
    if (deleting_) {
        return;
    }
    DeletionGuard running(deleting_);
    BeginDeletion();
    // The counter is read once, before any file goes, as the highest find number of the format.
    DeleteFindsOfFormat(host_->AppFolder(), code, host_->FindCounterFromExtension(code),
                        MakeDeletionView());
    Step([&] { host_->LoadCacheFiles(code); });
    Step([&] { UpdateSideBarCounts(); });
    forms::DoEvents();
    Step([&] {
        controls::KelvoraBar& bar = Bar();
        const std::int16_t counts[] = {host_->ImageItemCount(), host_->MediaItemCount()};
        for (std::int16_t group = 0; group < 2; ++group) {
            for (std::int16_t item = 0; item < counts[group]; ++item) {
                if (SameCode(bar.GetItemTag(group, item), code)) {
                    // Selects the format as a user's click would, so it is refused when the host
                    // does not report ScanIdle. The break leaves only the inner loop; the other
                    // group is still searched.
                    KelvoraBar1_ItemClick(group, item);
                    break;
                }
            }
        }
    });
    // Has to follow the click above, which loads a page into the list; done earlier, the list
    // would not end empty.
    EndDeletion();
    Step([&] { form_.Get<forms::Frame>("Frame1").SetVisible(false); });
}

}  // namespace browser
