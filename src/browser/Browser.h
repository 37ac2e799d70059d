#pragma once
// The saved-finds browser on the main window: the format side bar and the Saved Files button,
// pages of finds as thumbnails or numbered entries with their paging bar and thumbnail sizes,
// and the deletion of the store of finds with its progress box.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "browser/BrowserHost.h"
#include "browser/rules/PageRules.h"
#include "browser/rules/StoreDeletion.h"
#include "forms/Picture.h"

namespace controls {
class KelvoraBar;
}

namespace forms {
class Form;
class ImageList;
class ListView;
class PictureBox;
}  // namespace forms

namespace browser {

class Browser {
public:
    // Wires its handlers onto Form1's controls: KelvoraBar1, ZelButton1, ZelButton5,
    // clear_cache_menu, the page links and the six size menus.
    Browser(forms::Form& form1, std::unique_ptr<BrowserHost> host);
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // The page state (held by the main window).
    PageState& Page() { return page_; }

    // ---- Side bar and format selection ----
    // The two groups and their 24 items; once, at start-up.
    void BuildSideBarGroups();
    // All 24 captions from the counters.
    void UpdateSideBarCounts();
    // One format's caption from its counter.
    void UpdateFormatCountOnSideBar(std::string_view code);
    // KelvoraBar1's ItemClick: refused while a scan runs.
    void KelvoraBar1_ItemClick(std::int16_t index, std::int16_t item);
    // The first page of a format. Runs ListView1's onClick for the first find it selects.
    void ShowFormatGroup(const std::string& code);
    // Forgets the page (PageKind 0, no page links) and refreshes the counts.
    void ResetResultsView();
    // "Saved Files": the saved-finds pane; nothing while it shows or a scan runs.
    void ZelButton1_Click();

    // ---- Pages ----
    void ShowImageFilesPage(const std::string& folder, const std::string& code,
                            std::int32_t firstNumber);
    void ShowMediaFilesPage(const std::string& folder, const std::string& code,
                            std::int32_t firstNumber);
    // Lists the store subfolder that holds `number` into PageFiles.
    void ListSubfolderFiles(const std::string& code, std::int32_t number);
    // Sets PageCount and the page links of a first page; 0 clears the paging bar.
    void BuildPageLinks(std::int32_t highest);
    // Loads the current page again (after a find was deleted, renamed or moved); nothing while
    // no page is shown.
    void RefreshCurrentList();
    // PageFiles(sIndex); base::RuntimeError 9 outside 0 .. N.
    std::string GiveToForm3NextPicture(int sIndex) const;
    // The Click of Label7(index), LabelFirst and LabelLast.
    void Label7_Click(int index);
    void LabelFirst_Click();
    void LabelLast_Click();
    // The Click of a size menu ("menu80x60", ...), also run by the settings at start-up.
    void ThumbSizeMenuClick(std::string_view menuName);

    // ---- Deletion of the store ----
    // "Delete Saved Files": asks, then deletes every find.
    void ZelButton5_Click();
    void clear_cache_menu_Click();
    // Without a question (also when the window closes with Delete Saved Files on Exit).
    void DeleteAllSavedFiles();
    // Every find of one format; then the format is selected again and the list left empty.
    void DeleteSavedFilesOfFormat(const std::string& code);
    // While a deletion runs, another one is refused.
    bool DeletionRunning() const { return deleting_; }

private:
    controls::KelvoraBar& Bar() const;
    forms::ListView& List() const;
    forms::ImageList& Thumbs() const;
    void Wire();
    void WireLinks();
    void SetGroupItemsInactive();
    forms::Picture FormatIcon(std::string_view code) const;

    // Pages (BrowserPages.cpp).
    bool BeginPage(const std::string& folder, const std::string& code, std::int32_t firstNumber,
                   std::int16_t kind, std::uint64_t& generation);
    void SetPagingBar(std::int32_t firstNumber, std::int32_t highest);
    void ApplyLinks(bool visibility);
    void LoadPageOfLinkClick(const PageLinkClick& click);
    void FillThumbnails();
    void FillEntries();
    std::string PageKey(const std::string& name) const;
    void SetFormatIconPicture(forms::PictureBox& box, std::string_view code) const;
    ThumbSize BoxSize() const;

    // Deletion (BrowserDeletion.cpp).
    void BeginDeletion();
    void EndDeletion();
    DeletionView MakeDeletionView();

    forms::Form& form_;
    std::unique_ptr<BrowserHost> host_;
    PageState page_;
    PageLinks links_;
    std::uint64_t pageGeneration_ = 0;
    bool deleting_ = false;
};

}  // namespace browser
