// Pages of saved finds: listing a store subfolder, the thumbnail and entry pages, the paging
// bar and the thumbnail sizes.

#include <windows.h>

#include <algorithm>
#include <cctype>

#include "base/RuntimeError.h"
#include "browser/Browser.h"
#include "browser/BrowserSupport.h"
#include "browser/rules/PageListing.h"
#include "forms/DoEvents.h"
#include "forms/Form.h"
#include "forms/Gdi.h"
#include "forms/Graphics.h"
#include "forms/ImageList.h"
#include "forms/ListView.h"
#include "forms/MsgBox.h"
#include "forms/PictureBox.h"
#include "pictures/win/ThumbnailLoader.h"
#include "scan/FileSystem.h"
#include "scan/Store.h"

namespace browser {
namespace {

using detail::Hourglass;
using detail::Step;

constexpr forms::Color kLinkColor = forms::Rgb(0, 0, 255);
constexpr forms::Color kOtherLinkColor = forms::Rgb(0, 0, 0);

// The colour is set on each call, but the font is cloned and replaced only when its underline
// differs from `current`, so restyling a row of links that has not changed creates no fonts.
void StyleLink(forms::Label& link, bool current) {
    link.SetForeColor(current ? kLinkColor : kOtherLinkColor);
    if (link.Font().Description().underline != current) {
        forms::Font font = link.Font().Clone();
        font.SetUnderline(current);
        link.SetFont(font);
    }
}

// The four one-pixel lines of a thumbnail's frame, in the box's fore colour.
void DrawFrame(forms::Surface& box, int w, int h) {
    // Pixels run from 0 to w - 1 and from 0 to h - 1: in a box of 100 by 80 the right line stands
    // at x = 99 and the bottom one at y = 79. At w or h they would fall outside the box.
    box.Line(0, 0, w, 0);
    box.Line(0, 0, 0, h);
    box.Line(w - 1, 0, w - 1, h);
    box.Line(0, h - 1, w, h - 1);
}

// The box's drawing copied into a bitmap without an alpha channel, one bitmap for every
// thumbnail of a page: an icon drawn into the box leaves alpha only on its own pixels, and the
// image list would take every other pixel as transparent.
class OpaqueCopy {
public:
    OpaqueCopy(int w, int h) : w_(w), h_(h), dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        // At 24 bits a pixel has no room for alpha, and the negative height makes the rows run
        // from the top down.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    }

    // Adds the box's drawing to the list; its 1-based index.
    int AddTo(forms::ImageList& list, forms::Surface& box) {
        // Without the bitmap or its device context the box's own image goes into the list, so the
        // find still gets a thumbnail.
        if (!bitmap_ || !dc_.get()) {
            return list.Add(box.Image());
        }
        {
            // The block ends the selection before the bitmap goes to the list: Windows does not
            // let an image list take a bitmap that is still selected into a device context.
            forms::SelectGuard keep(dc_.get(), bitmap_.get());
            BitBlt(dc_.get(), 0, 0, w_, h_, box.hDC(), 0, 0, SRCCOPY);
        }
        return list.AddBitmap(bitmap_.get());
    }

private:
    int w_, h_;
    // Declared before dc_ and so destroyed after it: the device context is gone before the bitmap
    // is deleted.
    forms::GdiObject<HBITMAP> bitmap_;
    forms::MemoryDc dc_;
};

// Turns the list's drawing off for a bulk fill (inserting into a drawn icon view costs a
// repaint per entry, and drawing it part-filled costs as much again); it is drawn once at the
// end.
class QuietList {
public:
    explicit QuietList(forms::ListView& list) : list_(list) { Set(false); }
    // Runs on every way out of the filling routine. Turning drawing back on does not repaint what
    // changed meanwhile, hence the Refresh.
    ~QuietList() {
        Set(true);
        list_.Refresh();
    }
    // A copy would turn drawing back on when it was destroyed, while the fill was still running.
    QuietList(const QuietList&) = delete;
    QuietList& operator=(const QuietList&) = delete;

private:
    void Set(bool on) {
        if (list_.Hwnd()) {
            SendMessageA(list_.Hwnd(), WM_SETREDRAW, on ? TRUE : FALSE, 0);
        }
    }
    forms::ListView& list_;
};

}  // namespace

// ApplyLinks calls this on each pass; assigning a handler again merely replaces the earlier one. A
// label that the form lacks gives a null pointer and is passed over.
void Browser::WireLinks() {
    for (int i = 0; i < kPageLinkCount; ++i) {
        if (auto* link = dynamic_cast<forms::Label*>(form_.Find("Label7", i))) {
            link->onClick = [this, i] { Label7_Click(i); };
        }
    }
    if (auto* first = dynamic_cast<forms::Label*>(form_.Find("LabelFirst"))) {
        first->onClick = [this] { LabelFirst_Click(); };
    }
    if (auto* last = dynamic_cast<forms::Label*>(form_.Find("LabelLast"))) {
        last->onClick = [this] { LabelLast_Click(); };
    }
}

// The names come from the application folder and `code`, while PageKey builds paths from
// PageFolder. The two must lead to the same subfolder, or the fill routines find no file under the
// names listed here.
void Browser::ListSubfolderFiles(const std::string& code, std::int32_t number) {
    PageListingEvents events;
    events.warnDuplicate = [](std::int32_t id, const std::string& name) {
        forms::MsgBox("There is 2 files with number ID=" + std::to_string(id) + "\rFile: " + name +
                          " will be deleted",
                      MB_OK | MB_ICONEXCLAMATION);
    };
    events.duplicateDeleted = [this, &code] {
        forms::DoEvents();
        host_->LoadCacheFiles(code);
        UpdateSideBarCounts();
    };
    std::vector<std::string> names =
        ListPageFiles(PageSubfolder(host_->AppFolder(), code, number), code, events);
    // The list ends with one empty name, so its size is one more than the number of files: three
    // files give four entries. The fill routines and the viewer's count subtract it again, so it
    // must stay.
    names.emplace_back();
    page_.PageFiles = std::move(names);
}

// The index is zero-based. With three files, 0 to 2 give names, 3 gives the empty name at the end,
// and 4 or a negative index throws.
std::string Browser::GiveToForm3NextPicture(int sIndex) const {
    if (sIndex < 0 || static_cast<std::size_t>(sIndex) >= page_.PageFiles.size()) {
        throw base::RuntimeError(9, "Form1", "Subscript out of range");
    }
    return page_.PageFiles[static_cast<std::size_t>(sIndex)];
}

// Both dimensions must be positive; if either is not, the default size replaces the pair, so a set
// width is never mixed with an unset height.
ThumbSize Browser::BoxSize() const {
    if (page_.ThumbWidth <= 0 || page_.ThumbHeight <= 0) {
        return kUnsetThumbSize;
    }
    return {"", page_.ThumbWidth, page_.ThumbHeight};
}

// The result is both the file's path and the key of its list entry, which the commands on finds
// read back as a path. PageFolder must end with a backslash, since none is added after it.
std::string Browser::PageKey(const std::string& name) const {
    return page_.PageFolder + scan::Store::FindSubfolderFromCounter(page_.PageFirstNumber) + "\\" +
           name;
}

void Browser::SetFormatIconPicture(forms::PictureBox& box, std::string_view code) const {
    box.Surface().Cls();
    box.SetPicture(forms::Picture());
    // No icon is kept for EMF: its finds show TGA's, as on the side bar.
    std::string key(code);
    // Upper case makes "emf" match the test below. The parameter is unsigned because toupper is
    // undefined for negative char values.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    box.SetPicture(FormatIcon(key == "EMF" ? "TGA" : key));
}

// The steps both loaders share; false when the page ends empty or a newer load took over
// while this one yielded.
bool Browser::BeginPage(const std::string& folder, const std::string& code,
                        std::int32_t firstNumber, std::int16_t kind, std::uint64_t& generation) {
    // Each load takes a new number. DoEvents below can run a click that starts another load, and a
    // number that no longer matches tells this one to stop.
    generation = ++pageGeneration_;
    page_.PageFolder = folder;
    page_.PageFormat = code;
    page_.PageFirstNumber = firstNumber;
    page_.PageKind = kind;
    forms::ListView& list = List();
    forms::ImageList& thumbs = Thumbs();
    // The entries go and the icons are detached before the image list is emptied, so no entry is
    // left pointing at an image that has gone.
    list.Clear();
    list.SetIcons(nullptr);
    thumbs.Clear();
    ListSubfolderFiles(code, firstNumber);
    const ThumbSize box = BoxSize();
    // The size is set while the image list is empty, and picThumb gets the same pixel size, so a
    // thumbnail drawn there fits its image exactly.
    thumbs.SetImageSize(box.width, box.height);
    form_.Get<forms::PictureBox>("picThumb").SetPixelBounds({0, 0, box.width, box.height});
    forms::DoEvents();
    // The newer load has already set page_ and filled the list; going on would add this page's
    // entries to that one.
    if (generation != pageGeneration_) {
        return false;
    }
    list.Refresh();
    const std::int32_t highest = host_->FindCounterFromExtension(code);
    // A format without finds gets no links and no indicator, and the list stays as empty as it was
    // made above.
    if (highest <= 0) {
        BuildPageLinks(0);
        return false;
    }
    SetPagingBar(firstNumber, highest);
    form_.Get<forms::PictureBox>("Picture8").Refresh();
    return true;
}

// Only the first page builds the links anew. A later page keeps the links set by the click that
// led to it and changes the indicator alone, using the PageCount worked out when the links were
// built.
void Browser::SetPagingBar(std::int32_t firstNumber, std::int32_t highest) {
    auto& indicator = form_.Get<forms::Label>("Label70");
    if (firstNumber < kFilesPerPage) {
        if (highest > kFilesPerPage) {
            BuildPageLinks(highest);
            indicator.SetCaption(PageIndicator(1, page_.PageCount));
            indicator.SetVisible(true);
        } else {
            // Everything fits on one page, so there is nothing to page through and the indicator
            // goes too.
            links_ = PageLinks{};
            ApplyLinks(true);
            indicator.SetVisible(false);
        }
        return;
    }
    indicator.SetCaption(PageIndicator(PageOfFirstNumber(firstNumber), page_.PageCount));
}

void Browser::BuildPageLinks(std::int32_t highest) {
    // Hidden first, since the caption may belong to another format; SetPagingBar shows it again
    // once it has written the new one.
    form_.Get<forms::Label>("Label70").SetVisible(false);
    page_.PageCount = PageCountFor(highest);
    // The qualifier is needed: the bare name would find this member function instead of the free
    // one.
    links_ = browser::BuildPageLinks(highest);
    ApplyLinks(true);
}

// Shows the links' captions and colours; with `visibility` also which links, First and Last
// are shown.
void Browser::ApplyLinks(bool visibility) {
    WireLinks();
    for (int i = 0; i < kPageLinkCount; ++i) {
        auto* link = dynamic_cast<forms::Label*>(form_.Find("Label7", i));
        if (!link) {
            continue;
        }
        // Only the first `shown` captions are read; the links after them keep their old text.
        if (i < links_.shown) {
            link->SetCaption(std::to_string(links_.captions[static_cast<std::size_t>(i)]));
        }
        StyleLink(*link, i == links_.current);
        if (visibility) {
            link->SetVisible(i < links_.shown);
        }
    }
    if (visibility) {
        form_.Get<forms::Label>("LabelFirst").SetVisible(links_.firstLast);
        form_.Get<forms::Label>("LabelLast").SetVisible(links_.firstLast);
    }
}

void Browser::Label7_Click(int index) {
    if (index < 0 || index >= links_.shown) {
        return;  // a hidden link shows no page
    }
    LoadPageOfLinkClick(ClickPageLink(links_, index, page_.PageCount));
}

void Browser::LabelFirst_Click() { LoadPageOfLinkClick(ClickFirst(links_, page_.PageCount)); }

void Browser::LabelLast_Click() { LoadPageOfLinkClick(ClickLast(links_, page_.PageCount)); }

// A click moves the captions and the highlight but not which links are visible. The new state is
// stored before the page loads, because BeginPage leaves the links alone on later pages.
void Browser::LoadPageOfLinkClick(const PageLinkClick& click) {
    links_ = click.links;
    ApplyLinks(false);
    const std::string folder = host_->AppFolder() + page_.CurrentFormat + "\\";
    const std::int32_t first = FirstNumberOfPage(click.page);
    if (IsSoundOrVideoCode(page_.CurrentFormat, CodeMatch::IgnoreCase)) {
        ShowMediaFilesPage(folder, page_.CurrentFormat, first);
    } else {
        ShowImageFilesPage(folder, page_.CurrentFormat, first);
    }
}

// Kind 1 is kept in page_ so that RefreshCurrentList comes back through here. The list takes no
// input until its thumbnails are in.
void Browser::ShowImageFilesPage(const std::string& folder, const std::string& code,
                                 std::int32_t firstNumber) {
    std::uint64_t generation = 0;
    if (!BeginPage(folder, code, firstNumber, 1, generation)) {
        return;
    }
    forms::ListView& list = List();
    list.SetEnabled(false);
    Hourglass busy;
    FillThumbnails();
    list.SetEnabled(true);
}

void Browser::FillThumbnails() {
    forms::ListView& list = List();
    forms::ImageList& thumbs = Thumbs();
    auto& load = form_.Get<forms::PictureBox>("picLoad");
    auto& thumb = form_.Get<forms::PictureBox>("picThumb");
    forms::Surface& box = thumb.Surface();
    const ThumbSize size = BoxSize();
    // The test for an empty list matters because the size is unsigned: 0 - 1 would wrap to a huge
    // count.
    const std::size_t count = page_.PageFiles.empty() ? 0 : page_.PageFiles.size() - 1;
    bool attached = false;
    thumbs.Reserve(static_cast<int>(count));
    OpaqueCopy copy(size.width, size.height);
    pictures::ThumbnailLoader loader;
    QuietList quiet(list);
    for (std::size_t i = 1; i <= count; ++i) {
        const std::string name = page_.PageFiles[i - 1];
        const std::string path = PageKey(name);
        if (!scan::fs::FileExists(path)) {
            continue;
        }
        // A find that fails here is left out and the page goes on. AddItem comes last, so a
        // failure before it leaves no entry.
        Step([&] {
            box.Cls();
            pictures::ThumbnailPicture loaded;
            // Caught here and not by Step, so that a file that cannot be read gets the format's
            // icon instead of dropping out of the page.
            try {
                loaded = loader.Load(path, load);
            } catch (const std::exception&) {
            }
            if (!loaded.held && load.Picture().IsEmpty()) {
                SetFormatIconPicture(load, page_.PageFormat);
                // The icon's size replaces the picture's, both for placing it and in the entry's
                // text.
                loaded = {false, load.Picture().WidthPixels(), load.Picture().HeightPixels()};
            }
            const int w = loaded.width, h = loaded.height;
            const ThumbRect at = PlaceThumbnail(w, h, size.width, size.height);
            if (loaded.held) {
                // DrawHeld takes edges in pixels, not a width and height: a picture placed at
                // pixel 10, 5 and measuring 80 by 60 gives 10, 5, 90, 65.
                const int x = box.ToPixelsX(at.x), y = box.ToPixelsY(at.y);
                loader.DrawHeld(box.hDC(), {x, y, x + box.ToPixelsX(at.width),
                                            y + box.ToPixelsY(at.height)});
            } else {
                box.PaintPicture(load.Picture(),
                                 {.x = at.x, .y = at.y, .width = at.width, .height = at.height});
            }
            DrawFrame(box, size.width, size.height);
            const int image = copy.AddTo(thumbs, box);
            // BeginPage detached the icons; they are attached once, when the first image is in the
            // list.
            if (!attached) {
                list.SetIcons(&thumbs);
                attached = true;
            }
            list.AddItem(ThumbnailText(NumberFromSavedFileName(name), w, h), path, image);
        });
        // The page keeps its thumbnails only: a picture loaded whole goes before the next.
        load.SetPicture(forms::Picture());
    }
}

void Browser::ShowMediaFilesPage(const std::string& folder, const std::string& code,
                                 std::int32_t firstNumber) {
    std::uint64_t generation = 0;
    if (!BeginPage(folder, code, firstNumber, 2, generation)) {
        return;
    }
    FillEntries();
}

// All entries share one image, the format's icon drawn once, so the files are only checked for
// existence and not opened here. Should drawing the icon fail, the entries are still listed.
void Browser::FillEntries() {
    forms::ListView& list = List();
    forms::ImageList& thumbs = Thumbs();
    auto& load = form_.Get<forms::PictureBox>("picLoad");
    forms::Surface& box = form_.Get<forms::PictureBox>("picThumb").Surface();
    const ThumbSize size = BoxSize();
    Step([&] {
        box.Cls();
        SetFormatIconPicture(load, page_.PageFormat);
        const forms::Picture& icon = load.Picture();
        const ThumbRect at =
            PlaceThumbnail(icon.WidthPixels(), icon.HeightPixels(), size.width, size.height);
        box.PaintPicture(icon, {.x = at.x, .y = at.y, .width = at.width, .height = at.height});
        DrawFrame(box, size.width, size.height);
        OpaqueCopy(size.width, size.height).AddTo(thumbs, box);
    });
    const std::size_t count = page_.PageFiles.empty() ? 0 : page_.PageFiles.size() - 1;
    QuietList quiet(list);
    for (std::size_t i = 1; i <= count; ++i) {
        const std::string path = PageKey(page_.PageFiles[i - 1]);
        if (!scan::fs::FileExists(path)) {
            continue;  // its position still counts
        }
        Step([&] {
            // If the first file is missing, i == 1 never gets this far; the empty list then makes
            // the first entry that is added attach the icons.
            if (i == 1 || list.Count() == 0) {
                list.SetIcons(&thumbs);
            }
            // The number comes from the position, not from the file name as it does for
            // thumbnails: on a page starting at 401 the third name shows 403, even if the second
            // was skipped.
            list.AddItem(std::to_string(page_.PageFirstNumber + static_cast<std::int32_t>(i) - 1),
                         path, 1);
        });
    }
}

// The arguments are page_'s own strings, so BeginPage assigns them to themselves, which
// std::string allows. With any other kind nothing is reloaded.
void Browser::RefreshCurrentList() {
    if (page_.PageKind == 1) {
        ShowImageFilesPage(page_.PageFolder, page_.PageFormat, page_.PageFirstNumber);
    } else if (page_.PageKind == 2) {
        ShowMediaFilesPage(page_.PageFolder, page_.PageFormat, page_.PageFirstNumber);
    }
}

// A name that matches no size leaves the dimensions as they are but clears the check marks.
void Browser::ThumbSizeMenuClick(std::string_view menuName) {
    for (const ThumbSize& size : kThumbSizes) {
        if (size.menu == menuName) {
            page_.ThumbWidth = static_cast<std::int16_t>(size.width);
            page_.ThumbHeight = static_cast<std::int16_t>(size.height);
        }
    }
    for (const ThumbSize& size : kThumbSizes) {
        if (auto* menu = form_.Menus().Find(size.menu)) {
            menu->SetChecked(size.menu == menuName);
        }
    }
    const bool scanPanel = form_.Get<forms::PictureBox>("Picture1").Visible();
    const bool browsePane = form_.Get<forms::PictureBox>("Picture5", 1).Visible();
    // While either pane shows, only the size is stored; BeginPage picks it up at the next load.
    if (!scanPanel && !browsePane) {
        RefreshCurrentList();
    }
}

}  // namespace browser
