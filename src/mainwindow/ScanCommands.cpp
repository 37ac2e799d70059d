#include "mainwindow/ScanCommands.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "controls/button/ZelButton.h"
#include "controls/progressbar/ZelkBar.h"
#include "controls/sidebar/KelvoraBar.h"
#include "forms/DoEvents.h"
#include "forms/FileLists.h"
#include "forms/Graphics.h"
#include "forms/ListView.h"
#include "forms/MsgBox.h"
#include "forms/PictureBox.h"
#include "forms/Screen.h"
#include "forms/StatusBar.h"
#include "mainwindow/BrowsePane.h"
#include "mainwindow/Form8.h"
#include "mainwindow/Form9.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/core/FileLabel.h"
#include "scan/FolderWalk.h"
#include "scan/ScanStop.h"
#include "scan/Scanner.h"
#include "scan/ScanLosses.h"
#include "services/Shell.h"
#include "services/LanguageText.h"
#include "services/Text.h"

namespace mainwindow {
namespace {

// Label10 stands this far right of Label6, and Label11 this far right of Label10.
constexpr int kTotalsGap = 240;
constexpr int kDetailsGap = 360;
// While a scan adds to them, the results list, the side bar, the panel's labels and its bars
// are drawn at most this often: drawing them at every find costs more than the scan itself (the
// list most of all; a label is measured and its part of the panel painted again at each new
// caption, a bar painted at each new value).
constexpr DWORD kRowsDrawMs = 1000;
constexpr DWORD kSideBarDrawMs = 500;
constexpr DWORD kPanelDrawMs = 250;
constexpr std::size_t kPanelLabels = static_cast<std::size_t>(scan::PanelLabel::Megabytes) + 1;

const char* LabelName(scan::PanelLabel label) {
    switch (label) {
        case scan::PanelLabel::CurrentFile: return "Label1";
        case scan::PanelLabel::FileCounter: return "Label2";
        case scan::PanelLabel::Status: return "Label3";
        case scan::PanelLabel::FilesFound: return "Label6";
        case scan::PanelLabel::Megabytes: return "Label10";
    }
    return "Label3";
}

std::string WithBackslash(std::string folder) {
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

}  // namespace

// The scan panel's part of the engine's host: labels, bars, the results list, side-bar
// captions and the Stop button's state. The engine sets a label or a bar several times for every
// file it reads: a setting only keeps the value, and the panel draws what is due at the yields.
class ScanCommands::PanelHost : public scan::ScanHost {
public:
    explicit PanelHost(MainWindow& form) : form_(form) {}

    void SetLabel(scan::PanelLabel label, const std::string& text) override {
        Pending& pending = pendingLabels_[static_cast<std::size_t>(label)];
        pending.text.assign(text);  // keeps its buffer from one file to the next
        pending.set = true;
        panelPending_ = true;
    }
    void SetProgressMax(scan::ProgressBar bar, std::int32_t max) override {
        auto& control = Bar(bar);
        if (control.Max() != max) barStale_[static_cast<std::size_t>(bar)] = true;
        control.SetMax(max);
    }
    void SetProgressValue(scan::ProgressBar bar, std::int32_t value) override {
        pendingValues_[static_cast<std::size_t>(bar)] = value;
        panelPending_ = true;
    }
    void AddResultRow(const scan::ResultRow& row) override {
        auto& list = *Panel().results;
        if (!rowsPaused_) {
            list.PauseDrawing();
            rowsPaused_ = true;
        }
        const int k = list.AddItem(row.file);
        if (k == 0) return;
        list.SetSubItem(k, 1, row.type);
        list.SetSubItem(k, 2, row.size);
        list.SetSubItem(k, 3, row.findName);
        list.SetSubItem(k, 4, row.containsFile);
        list.SetTag(k, row.findPath);
        lastRow_ = k;
    }
    int ResultRowCount() const override { return Panel().results->Count(); }
    void SetSideBarCaption(int group, int item, const std::string& caption) override {
        auto& bar = *Panel().sideBar;
        bar.SetLocked(true);
        bar.SetItemCaption(static_cast<std::int16_t>(group), static_cast<std::int16_t>(item), caption);
        barPending_ = true;  // unlocking repaints the whole bar
    }
    bool StopButtonEnabled() const override { return Panel().stop->Enabled(); }

    // The yield itself is MainScanHost's; the panel draws what is due before it.
    void DoEvents() override { DrawIfDue(); }

    // The platform's part is MainScanHost's; these are never asked of the panel.
    void ShowCriticalMessage(const std::string&) override {}
    void RestoreDefaultPointer() override {}
    std::optional<std::uint64_t> FreeBytesOfProgramDrive() override { return std::nullopt; }
    std::string ShortcutTarget(const std::string& linkPath) override { return linkPath; }
    bool IsPicture(const std::string&) override { return false; }
    std::optional<bool> IsPictureBytes(base::ByteView, scan::Format) override { return false; }
    bool RefusedByHead(base::ByteView, std::uint64_t, scan::Format) override { return false; }
    std::optional<std::uint64_t> ReencodedPcxLength(base::ByteView, std::uint64_t) override { return std::nullopt; }

    // A new scan's first labels, values and rows are drawn at once.
    void StartScan() {
        controls_.reset();
        panelDrawn_ = rowsDrawn_ = barDrawn_ = GetTickCount() - kRowsDrawMs;
    }
    // Draws the labels, bar values, rows and side-bar captions set since they were last drawn:
    // the last row is scrolled into view. Also ends the pause of a scan's drawing.
    void DrawPending() {
        DrawPanel();
        DrawRows();
        DrawSideBar();
    }

private:
    struct Pending {
        std::string text;
        bool set = false;
    };
    // The controls the engine's calls reach, found by name once a scan starts.
    struct Controls {
        std::array<forms::Label*, kPanelLabels> labels{};
        std::array<controls::ZelkBar*, 2> bars{};
        forms::ListView* results = nullptr;
        controls::KelvoraBar* sideBar = nullptr;
        controls::ZelButton* stop = nullptr;
    };

    const Controls& Panel() const {
        if (!controls_) {
            Controls c;
            for (std::size_t k = 0; k < kPanelLabels; ++k) {
                c.labels[k] = &form_.Get<forms::Label>(LabelName(static_cast<scan::PanelLabel>(k)));
            }
            c.bars = {&form_.Get<controls::ZelkBar>("ZelkBar1"), &form_.Get<controls::ZelkBar>("ZelkBar2")};
            c.results = &form_.Get<forms::ListView>("ListView2");
            c.sideBar = &form_.Get<controls::KelvoraBar>("KelvoraBar1");
            c.stop = &form_.Get<controls::ZelButton>("ZelButton7");
            controls_ = c;
        }
        return *controls_;
    }
    void DrawIfDue() {
        if (!rowsPaused_ && !barPending_ && !panelPending_) return;
        const DWORD now = GetTickCount();
        if (rowsPaused_ && now - rowsDrawn_ >= kRowsDrawMs) DrawRows();
        if (barPending_ && now - barDrawn_ >= kSideBarDrawMs) DrawSideBar();
        if (panelPending_ && now - panelDrawn_ >= kPanelDrawMs) DrawPanel();
    }
    void DrawPanel() {
        panelDrawn_ = GetTickCount();
        if (!panelPending_) return;
        panelPending_ = false;
        DrawLabels();
        DrawBars();
    }
    void DrawLabels() {
        bool totals = false;
        for (std::size_t k = 0; k < pendingLabels_.size(); ++k) {
            Pending& pending = pendingLabels_[k];
            if (!pending.set) continue;
            pending.set = false;
            const auto label = static_cast<scan::PanelLabel>(k);
            forms::Label& control = *Panel().labels[k];
            if (control.Caption() != pending.text) {
                control.SetCaption(pending.text);
                totals = totals || label == scan::PanelLabel::FilesFound || label == scan::PanelLabel::Megabytes;
            }
        }
        if (totals) PlaceTotals();
    }
    void DrawBars() {
        // The file bar is set to 100 at least twice for every small file: drawing the same value
        // again costs a paint and an invalidation each time.
        for (std::size_t k = 0; k < pendingValues_.size(); ++k) {
            if (!pendingValues_[k]) continue;
            auto& control = Bar(static_cast<scan::ProgressBar>(k));
            if (barStale_[k] || control.Value() != *pendingValues_[k]) control.SetValue(*pendingValues_[k]);
            barStale_[k] = false;
            pendingValues_[k].reset();
        }
    }
    void DrawRows() {
        rowsDrawn_ = GetTickCount();
        if (rowsPaused_) {
            auto& list = *Panel().results;
            // The last row scrolled into view; the new rows (or all when it scrolled) are painted
            // at the next yield, not the whole list with its header and scroll bars.
            list.ResumeDrawing(lastRow_ > 0 && lastRow_ <= list.Count() ? lastRow_ : 0);
            rowsPaused_ = false;
        }
        lastRow_ = 0;
    }
    void DrawSideBar() {
        barDrawn_ = GetTickCount();
        if (barPending_) {
            barPending_ = false;
            Panel().sideBar->SetLocked(false);
        }
    }
    controls::ZelkBar& Bar(scan::ProgressBar bar) const {
        return *Panel().bars[bar == scan::ProgressBar::Overall ? 0 : 1];
    }
    void PlaceTotals() {
        const forms::Label& found = *Panel().labels[static_cast<std::size_t>(scan::PanelLabel::FilesFound)];
        forms::Label& megabytes = *Panel().labels[static_cast<std::size_t>(scan::PanelLabel::Megabytes)];
        megabytes.Move(found.Left() + found.Width() + kTotalsGap, megabytes.Top());
    }

    MainWindow& form_;
    mutable std::optional<Controls> controls_;
    std::array<Pending, kPanelLabels> pendingLabels_;
    std::array<std::optional<std::int32_t>, 2> pendingValues_;
    std::array<bool, 2> barStale_{};  // the bar's maximum changed since it was drawn
    bool panelPending_ = false;
    DWORD panelDrawn_ = 0;
    bool rowsPaused_ = false;
    int lastRow_ = 0;
    DWORD rowsDrawn_ = 0;
    bool barPending_ = false;
    DWORD barDrawn_ = 0;
};

ScanCommands::ScanCommands(MainWindow& form)
    : HtmlExporter(form.Scan.store.AppFolder()),
      form_(form),
      panel_(std::make_unique<PanelHost>(form)),
      browse_(std::make_unique<BrowsePane>(form)) {
    form_.ScanHost.SetPanel(panel_.get());
    auto wire = [this](const char* name, void (ScanCommands::*handler)()) {
        if (auto* button = dynamic_cast<controls::ZelButton*>(form_.Find(name))) {
            button->onClick = [this, handler] { (this->*handler)(); };
        }
    };
    wire("ZelButton2", &ScanCommands::ZelButton2_Click);
    wire("ZelButton3", &ScanCommands::ZelButton3_Click);
    wire("ZelButton7", &ScanCommands::ZelButton7_Click);
    wire("ZelButton8", &ScanCommands::ZelButton8_Click);
    wire("ZelButton9", &ScanCommands::ZelButton9_Click);
    if (auto* details = dynamic_cast<forms::Label*>(form_.Find("Label11"))) {
        details->onClick = [this] { Label11_Click(); };
    }
    // The folder is a path: shortened in its middle, keeping its drive and its end, never wrapped
    // onto a line the panel does not show. The file's label keeps its size and the end of its
    // name whole.
    if (auto* folder = dynamic_cast<forms::Label*>(form_.Find("Label3"))) {
        folder->fitCaption = FitFolderLabel;
    }
    if (auto* file = dynamic_cast<forms::Label*>(form_.Find("Label1"))) file->fitCaption = FitFileLabel;
}

ScanCommands::~ScanCommands() { form_.ScanHost.SetPanel(nullptr); }

void ScanCommands::PumpOnce() { forms::DoEvents(); }

bool ScanCommands::Visible(const char* name, int index) const {
    const forms::Item* item = index < 0 ? form_.Find(name) : form_.Find(name, index);
    return item && item->Visible();
}

void ScanCommands::ResetProgressBars() {
    form_.Get<controls::ZelkBar>("ZelkBar1").SetValue(0);
    form_.Get<controls::ZelkBar>("ZelkBar2").SetValue(0);
}

bool ScanCommands::CommonStart(bool checkedFilesOnly) {
    // A scan's panel or the saved finds are showing: a second scan cannot start. The panel lies
    // in the saved-finds pane, and Back hides the pane, not the panel: the pane tells both.
    if (Visible("Picture5", 0)) return false;
    if (!form_.Scan.store.EnsureFormatFolders(form_.ScanHost, form_.Scan.texts)) return false;
    auto& results = form_.Get<forms::ListView>("ListView2");
    form_.Get<forms::ListView>("ListView1").Clear();
    results.Clear();
    results.SetEnabled(false);
    form_.Get<forms::Label>("Label6").SetCaption("");
    form_.Get<forms::Label>("Label10").SetCaption("");
    form_.Get<forms::Label>("Label11").SetVisible(false);
    form_.Scan.ExtractedBytes = 0;
    if (checkedFilesOnly) {
        const auto& files = form_.Get<forms::ListView>("lvDir");
        bool any = false;
        for (int i = 1; i <= files.Count() && !any; ++i) any = files.Checked(i);
        if (!any) return false;
    }
    // The scan counts as running from here: the next two steps yield, and a close or a second
    // command let through there would pull the window from under the scan.
    form_.Scan.ScanIdle = false;
    panel_->StartScan();
    form_.Browser().ResetResultsView();
    form_.SetMainViewMode(1);
    scan::BuildSignatureTable(form_.Scan);
    form_.Get<forms::PictureBox>("Picture1").SetVisible(true);
    form_.Get<forms::ListView>("ListView1").SetVisible(false);

    auto& stop = form_.Get<controls::ZelButton>("ZelButton7");
    stop.SetCaption("  " + form_.CancelButtonCaption);
    stop.SetIcon(form_.Get<forms::Image>("Image2").Picture());
    stop.SetEnabled(true);
    form_.Get<controls::ZelButton>("ZelButton8").SetVisible(false);
    form_.Get<controls::ZelButton>("ZelButton9").SetVisible(true);

    form_.Scan.ScanIdle = false;
    form_.Get<forms::StatusBar>("StatusBar1").SetPanelText(2, form_.LanguageMessages[16]);
    PumpOnce();
    for (const char* name : {"ZelButton4", "ZelButton5", "ZelButton6"}) {
        form_.Get<controls::ZelButton>(name).SetEnabled(false);
    }
    form_.LastScanFolder = form_.Get<forms::FileListBox>("File1").Path();
    return true;
}

void ScanCommands::CommonEnd() {
    panel_->DrawPending();
    form_.Scan.ScanIdle = true;
    for (const char* name : {"ZelButton4", "ZelButton5", "ZelButton6"}) {
        form_.Get<controls::ZelButton>(name).SetEnabled(true);
    }
    auto& stop = form_.Get<controls::ZelButton>("ZelButton7");
    stop.SetCaption("&OK");
    stop.SetIcon(form_.Get<forms::Image>("Image3").Picture());
    stop.SetEnabled(true);
    stop.SetTag("ok");
    form_.Get<controls::ZelButton>("ZelButton8").SetVisible(true);
    form_.Get<controls::ZelButton>("ZelButton9").SetVisible(false);

    form_.Get<forms::Label>("Label3").SetCaption(scan::StoppedEarly(form_.Scan) ? form_.Scan.texts.scanStopped
                                                                               : form_.LanguageMessages[21]);
    form_.Get<forms::Label>("Label1").SetCaption("");
    form_.Get<forms::Label>("Label2").SetCaption("");
    form_.Get<controls::ZelkBar>("ZelkBar2").SetValue(0);
    auto& overall = form_.Get<controls::ZelkBar>("ZelkBar1");
    overall.SetValue(overall.Max());

    if (!form_.Get<forms::Label>("Label6").Caption().empty()) {
        const auto& size = form_.Get<forms::Label>("Label10");
        auto& details = form_.Get<forms::Label>("Label11");
        details.Move(size.Left() + size.Width() + kDetailsGap, size.Top());
        details.SetVisible(true);
    }
    auto& results = form_.Get<forms::ListView>("ListView2");
    results.SetEnabled(true);
    form_.Get<forms::StatusBar>("StatusBar1").SetPanelText(2, std::to_string(results.Count()) + " files found.");
    scan::ReportScanLosses(form_.Scan);
}

void ScanCommands::ZelButton2_Click() {
    if (!CommonStart(true)) return;
    SearchCheckedFiles();
    CommonEnd();
}

void ScanCommands::SearchCheckedFiles() {
    // The list as it stood when the scan began: the scan yields, and the list could be refilled.
    const auto& files = form_.Get<forms::ListView>("lvDir");
    std::vector<std::pair<std::string, bool>> items;
    for (int i = 1; i <= files.Count(); ++i) items.emplace_back(files.Text(i), files.Checked(i));
    const auto ticked = std::count_if(items.begin(), items.end(), [](const auto& item) { return item.second; });
    const std::string folder = WithBackslash(form_.Get<forms::FileListBox>("File1").Path());
    auto& overall = form_.Get<controls::ZelkBar>("ZelkBar1");
    overall.SetMax(static_cast<std::int32_t>(ticked));
    std::int32_t k = 0;
    for (const auto& [name, checked] : items) {
        if (checked) {
            if (form_.Scan.ScanIdle) {
                scan::NoteNotScanned(form_.Scan, ticked - k, 0);
                break;
            }
            overall.SetValue(++k);
            form_.Get<forms::Label>("Label2").SetCaption(form_.LanguageMessages[3] + ": " + std::to_string(k) + " / " +
                                                         std::to_string(ticked));
            ScanSingleFile(folder + name);
        }
        PumpOnce();
    }
    overall.SetValue(overall.Max());
    PumpOnce();
}

void ScanCommands::ZelButton3_Click() {
    const auto& files = form_.Get<forms::FileListBox>("File1");
    // A folder deleted since it was listed is not scanned: the panes move to what is there.
    if (!Visible("Picture5", 0) && browse_->LeftGoneFolder(files.Path())) return;
    if (!CommonStart(false)) return;
    form_.Get<forms::PictureBox>("Picture1").SetVisible(true);
    form_.Get<forms::ListView>("ListView1").SetVisible(false);
    scan::ScanFolder(form_.Scan, files.Path(), files.Pattern());
    CommonEnd();
}

void ScanCommands::ScanSingleFile(const std::string& path) {
    form_.Get<forms::Label>("Label3").SetCaption(form_.Get<forms::FileListBox>("File1").Path());
    form_.Get<controls::ZelkBar>("ZelkBar2").SetValue(0);
    PumpOnce();
    scan::ScanFile(form_.Scan, path);
}

void ScanCommands::ZelButton7_Click() {
    auto& stop = form_.Get<controls::ZelButton>("ZelButton7");
    if (stop.Tag() != "ok") {
        scan::StopByUser(form_.Scan);
        stop.SetEnabled(false);
        PumpOnce();
        form_.Get<controls::ZelButton>("ZelButton8").SetVisible(true);
        form_.Get<controls::ZelButton>("ZelButton9").SetVisible(false);
        return;
    }
    form_.Get<forms::ListView>("ListView1").SetVisible(true);
    form_.Get<forms::PictureBox>("Picture1").SetVisible(false);
    stop.SetTag("");
}

void ScanCommands::ZelButton9_Click() {
    panel_->DrawPending();  // the paused panel shows where the scan stands
    Form9::ShowPaused({.cancelIcon = form_.Get<controls::ZelButton>("ZelButton7").Icon(),
                       .gradientColor = form_.DialogGradientColor,
                       .stopScan = [this] { ZelButton7_Click(); },
                       .yield = [this] { PumpOnce(); }});
}

void ScanCommands::Label11_Click() {
    const auto& bar = form_.Get<controls::KelvoraBar>("KelvoraBar1");
    const std::string languageFile = form_.LanguageFile;
    auto category = [&](std::string_view code) {
        const auto k = static_cast<std::int16_t>(std::find(kDetailsOrder.begin(), kDetailsOrder.end(), code) -
                                                 kDetailsOrder.begin());
        const std::int16_t group = k < form_.ImageItemCount ? 0 : 1;
        const std::int16_t item = group == 0 ? k : static_cast<std::int16_t>(k - form_.ImageItemCount);
        return bar.GetItemTag(group, item) + " - " +
               services::ReadLanguageText(std::string(code), languageFile);
    };
    const auto rows =
        SummariseScan(DetailsInputOf(form_.Get<forms::ListView>("ListView2")), category, UserNumberSymbols());
    Form8::ShowDetails(form_.Get<forms::Label>("Label11").Caption(), rows, form_.DialogGradientColor);
}

void ScanCommands::ZelButton8_Click() {
    const std::string filter = std::string("Web Pages (*.html)") + '\0' + "*.html";
    // The button's access key is no part of the dialog's caption.
    const std::string title = WithoutAccessKeys(form_.Get<controls::ZelButton>("ZelButton8").Caption());
    std::string path = services::ShowSaveDialog(form_.Hwnd(), filter, title, OFN_EXPLORER);
    if (path.find_first_not_of(' ') == std::string::npos) return;
    path = WithHtmlExtension(path);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        const std::string prompt = "File\r" + path + "\ralready exist. Replace file?";
        if (forms::MsgBox(prompt, MB_YESNO | MB_ICONQUESTION, "Replace File") == IDNO) return;
    }
    auto& results = form_.Get<forms::ListView>("ListView2");
    forms::Screen::SetMousePointer(forms::MousePointer::Hourglass);
    results.SetVisible(false);
    results.AddColumn("Preview", 1440);
    HtmlExporter.Export_LisviewToHTML(results, path, "Scan Results for [" + form_.LastScanFolder + "]",
                                      form_.Scan.store.AppFolder() + "normal.css");
    results.RemoveColumn(results.ColumnCount());
    results.SetVisible(true);
    forms::Screen::SetMousePointer(forms::MousePointer::Default);
}

}  // namespace mainwindow
