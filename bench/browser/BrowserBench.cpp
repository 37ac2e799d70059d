// Times the saved-finds browser under Wine: a page of 200 picture thumbnails of each picture
// format (finds of mixed sizes), and a page change in a store of 20,000 finds of one format.
// Usage: browser_bench <BrowserHost.form> <fixtures-folder> <work-folder>
//        browser_bench <BrowserHost.form> <fixtures-folder> <store-folder> --store [dump-file]
// The second form times the first page and a page change of every format in a store made by
// bench/make-thumb-store.py, prints the peak memory and writes each thumbnail's caption and a
// hash of its pixels to the dump file.
//        browser_bench <BrowserHost.form> <fixtures-folder> <work-folder> --picture <file>
// The third shows a page of one find, a copy of the picture, twice (as a page is shown again
// after a scan or a deletion) and prints the most private memory above the level before and
// what is still held after.

#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BitmapFile.h"
#include "PrivateMemory.h"
#include "browser/Browser.h"
#include "controls/button/ZelButton.h"
#include "controls/sidebar/KelvoraBar.h"
#include "forms/DoEvents.h"
#include "forms/Form.h"
#include "forms/Graphics.h"
#include "forms/ImageList.h"
#include "forms/ListControls.h"
#include "forms/ListView.h"
#include "forms/PictureBox.h"
#include "pictures/win/FreeImageApi.h"
#include "pictures/win/PictureLoader.h"
#include "pictures/win/ThumbnailLoader.h"
#include "base/BinaryFile.h"
#include "scan/FileSystem.h"
#include "scan/Formats.h"
#include "scan/Store.h"

namespace {

// Seed makes a new folder every kPage finds, and the loader passes below read the folder 1_200 by
// its literal name, so this value and those literals must change together.
constexpr int kPage = 200;
constexpr int kBigStore = 20000;

// The page variables the browser works on through BenchHost::Page. BenchHost keeps only references
// to this and to the store, so both must outlive the browser that owns the host; main declares
// them first for that reason.
struct State {
    std::string CurrentFormat, PageFolder, PageFormat;
    std::vector<std::string> PageFiles;
    std::int32_t PageFirstNumber = 0, PageCount = 0;
    // The 80 x 60 here is repeated as plain text in main's result line, which does not follow a
    // change made here.
    std::int16_t PageKind = 0, SelectedIndex = 0, ThumbWidth = 80, ThumbHeight = 60;
};

class BenchHost : public browser::BrowserHost {
public:
    BenchHost(State& s, scan::Store& store) : s_(s), store_(store) {}
    browser::PageState Page() override {
        // The values are matched by position, not by name: PageKind goes before PageCount here,
        // the other way round from their order in State.
        return {s_.CurrentFormat, s_.PageFiles, s_.PageFolder,    s_.PageFormat,
                s_.PageFirstNumber, s_.PageKind, s_.PageCount,     s_.SelectedIndex,
                s_.ThumbWidth,      s_.ThumbHeight};
    }
    std::string AppFolder() override { return store_.AppFolder(); }
    // Answered by the real store, so the browser pages over the finds that Seed copied or that the
    // made store holds.
    std::int32_t FindCounterFromExtension(std::string_view code) override {
        return store_.FindCounterFromExtension(code);
    }
    void LoadCacheFiles(std::string_view code) override { store_.LoadCacheFiles(code); }
    // Reports success without creating anything: the folders come from Seed or are already in the
    // made store.
    bool EnsureFormatFolders() override { return true; }
    // The browser is told that no scan is running, and SetScanIdle below changes nothing, so the
    // answer stays the same through the run.
    bool ScanIdle() override { return true; }
    void SetScanIdle() override {}
    void SetMainViewMode(int) override {}
    std::string LanguageMessage(int) override { return {}; }
    std::int16_t ImageItemCount() override { return 14; }
    std::int16_t MediaItemCount() override { return 10; }

private:
    State& s_;
    scan::Store& store_;
};

// Read as binary, so line ends arrive unchanged. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A 24-bit bitmap file of w x h with a gradient.
std::string Bmp(int w, int h) {
    // The integer division keeps each channel within a byte: with w = 1024, x = 512 gives 127 and
    // the last column, 1023, gives 254.
    return testing_support::BitmapFile24(w, h, [&](int x, int y) {
        return testing_support::Bgr{static_cast<std::uint8_t>(x * 255 / w), 0, static_cast<std::uint8_t>(y * 255 / h)};
    });
}

// Ticks since `from`, divided by ticks a second. The clock is read anew at each call, so one start
// can serve several measurements, each including the ones before it.
double Seconds(LARGE_INTEGER from) {
    LARGE_INTEGER now{}, freq{};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&freq);
    return static_cast<double>(now.QuadPart - from.QuadPart) / static_cast<double>(freq.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER t{};
    QueryPerformanceCounter(&t);
    return t;
}

// Finds 1 .. count of a format, cycling over the sample files.
void Seed(const scan::Store& store, const std::string& code, const std::vector<std::string>& samples,
          int count) {
    // Finds are numbered from 1, as the store's counters are used throughout this bench.
    for (int n = 1; n <= count; ++n) {
        const std::string folder = store.AppFolder() + code + "\\" +
                                   scan::Store::FindSubfolderFromCounter(n) + "\\";
        // True for n = 1, 201, 401 and so on: the first find of each folder creates it, and the
        // next 199 copies rely on it being there.
        if (n % kPage == 1) scan::fs::CreateFolders(folder);
        const std::string target = folder + std::to_string(n) + "_bench." + code;
        // n - 1 makes find 1 take the first sample; with four samples, find 5 takes the first
        // again. `samples` must not be empty, as its size is the divisor. FALSE lets a rerun in
        // the same work folder overwrite the earlier copies.
        CopyFileA(samples[static_cast<std::size_t>(n - 1) % samples.size()].c_str(), target.c_str(),
                  FALSE);
    }
}

// The peak working set since the process started, so it includes the form, the libraries and every
// page shown so far, not just the last step.
double PeakMemoryMiB() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.PeakWorkingSetSize) / 1048576.0;
}

// Each thumbnail of the page shown: its entry's caption and an FNV-1a hash of its pixels as
// the image list draws them.
void DumpPage(forms::Form& form, const std::string& label, std::FILE* out) {
    // No dump was asked for, or its file could not be opened.
    if (!out) return;
    auto& list = form.Get<forms::ListView>("ListView1");
    auto& thumbs = form.Get<forms::ImageList>("ImageList1");
    const int w = thumbs.ImageWidth(), h = thumbs.ImageHeight();
    BITMAPINFO info{};
    // The negative height puts the top row first. At 32 bits a pixel the rows need no padding, so
    // the pixels are exactly w * h * 4 bytes, 19,200 for 80 x 60.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    // The bitmap first held by the context is kept, to be put back at the end: a bitmap cannot be
    // deleted while it is selected into a context.
    HGDIOBJ old = SelectObject(dc, dib);
    for (int i = 0; i < ImageList_GetImageCount(thumbs.Handle()); ++i) {
        // A masked image leaves its transparent pixels undrawn. Without clearing, they would keep
        // the previous thumbnail's pixels and the hash would depend on the order of drawing.
        std::memset(bits, 0, static_cast<std::size_t>(w) * h * 4);
        ImageList_Draw(thumbs.Handle(), i, dc, 0, 0, ILD_NORMAL);
        // GDI may batch its drawing, so it must be flushed before the pixels are read straight
        // from memory.
        GdiFlush();
        std::uint64_t hash = 14695981039346656037ull;
        const auto* p = static_cast<const std::uint8_t*>(bits);
        // All four bytes of each pixel go into the hash, the one that holds no colour included;
        // the product wraps at 64 bits.
        for (std::size_t n = 0; n < static_cast<std::size_t>(w) * h * 4; ++n) {
            hash = (hash ^ p[n]) * 1099511628211ull;
        }
        // Images count from 0 and list entries from 1, so image 0 goes with entry 1. An image with
        // no entry is written with a dash for its caption.
        const std::string text = i < list.Count() ? list.Text(i + 1) : std::string("-");
        std::fprintf(out, "%s %d %s %016llx\n", label.c_str(), i + 1, text.c_str(),
                     static_cast<unsigned long long>(hash));
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
}

// The first page and a page change of every format in a made store.
int RealStore(forms::Form& form, browser::Browser& browser, scan::Store& store, const char* dumpPath) {
    std::FILE* dump = dumpPath ? std::fopen(dumpPath, "w") : nullptr;
    double worstPage = 0, worstChange = 0;
    for (const char* code : {"PNG", "BMP", "JPG", "GIF", "ICO", "ANI", "CUR", "TGA"}) {
        // Called before the clock starts, so this load is not part of the page's time.
        store.LoadCacheFiles(code);
        const std::int32_t finds = store.FindCounterFromExtension(code);
        // A format with no finds in the store gets no output line and does not touch the worst
        // times.
        if (finds <= 0) continue;
        LARGE_INTEGER start = Now();
        browser.ShowFormatGroup(code);
        const double page = Seconds(start);
        forms::PumpPendingMessages();
        // Measured from the same start as `page`, so it is that time plus the handling of the
        // waiting window messages, painting among them.
        const double painted = Seconds(start);
        // The thumbnail loader on its own on the first page's files, after the page.
        start = Now();
        {
            auto& load = form.Get<forms::PictureBox>("picLoad");
            pictures::ThumbnailLoader thumbnails;
            // Only the first page's files: 35 finds give 35 loads, 20,000 give 200. The names end
            // in _thumb, as in a made store, where Seed writes _bench.
            for (int n = 1; n <= std::min(finds, kPage); ++n) {
                // A picture the loader throws on must not end the run; the time spent on it still
                // counts.
                try {
                    thumbnails.Load(store.AppFolder() + code + "\\1_200\\" + std::to_string(n) +
                                        "_thumb." + code,
                                    load);
                } catch (...) {
                }
            }
        }
        const double loader = Seconds(start);
        auto& list = form.Get<forms::ListView>("ListView1");
        std::printf("%s, %d finds: first page %.3f s (%.3f s painted, thumbnail loader alone %.3f s), "
                    "%d shown", code, finds, page, painted, loader, list.Count());
        DumpPage(form, std::string(code) + "/1", dump);
        worstPage = std::max(worstPage, page);
        // Up to 200 finds fill a single page, so there is no page change to time.
        if (finds > kPage) {
            start = Now();
            browser.Label7_Click(1);
            const double change = Seconds(start);
            forms::PumpPendingMessages();
            std::printf("; page change to %s %.3f s (%.3f s painted), %d shown",
                        form.Get<forms::Label>("Label70").Caption().c_str(), change, Seconds(start),
                        list.Count());
            DumpPage(form, std::string(code) + "/2", dump);
            worstChange = std::max(worstChange, change);
        }
        std::printf("\n");
    }
    if (dump) std::fclose(dump);
    // The targets are only printed beside the results: missing one does not change the exit code.
    // The peak also includes the loader's separate passes and the dumps.
    std::printf("slowest first page %.3f s (target: 1 s), slowest page change %.3f s (target: 0.5 s), "
                "peak memory %.1f MiB (target: under 100 MiB)\n",
                worstPage, worstChange, PeakMemoryMiB());
    form.Unload();
    return 0;
}

// A page of one find, a copy of `picture`, shown twice as the program shows it.
int OnePicturePage(browser::Browser& browser, scan::Store& store, const std::string& picture) {
    // The extension in capitals is the format's code: cat.jpg gives JPG. The path needs an
    // extension, as the code also names the folder and the copied file.
    std::string code = picture.substr(picture.find_last_of('.') + 1);
    // Through unsigned char, because toupper is undefined for negative values, which a plain char
    // above 127 can be.
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Seed(store, code, {picture}, 1);
    store.LoadCacheFiles(code);
    // Taken after the copy and the cache load, so neither counts as memory of the page. MostAbove
    // takes a level of its own; this one serves the figure held after.
    const std::uint64_t before = bench::PrivateBytes();
    const std::uint64_t most = bench::MostAbove([&] {
        // The second showing tells whether the first page's memory is let go or adds up with the
        // new page's.
        for (int shown = 0; shown < 2; ++shown) {
            browser.ShowFormatGroup(code);
            forms::PumpPendingMessages();
        }
    });
    const double mib = 1048576.0;
    // Both levels become doubles before the subtraction, because the process may end below its
    // starting level: 50 MiB before and 48 after prints -2.0, where unsigned values would wrap.
    std::printf("page   %-32s peak %6.1f MiB, held after %6.1f MiB\n",
                picture.substr(picture.find_last_of("/\\") + 1).c_str(), static_cast<double>(most) / mib,
                (static_cast<double>(bench::PrivateBytes()) - static_cast<double>(before)) / mib);
    return 0;
}

}  // namespace

// All three modes share the setup: store, form, icons, browser and a first paint. Only then does
// --store or --picture branch off; otherwise the mixed pages run, followed by the big GIF store.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: browser_bench <BrowserHost.form> <fixtures> <work> [--store [dump] | --picture <file>]\n");
        return 2;
    }
    const std::string fixtures = std::string(argv[2]) + "\\";
    const std::string work = std::string(argv[3]) + "\\";
    const bool madeStore = argc >= 5 && std::string(argv[4]) == "--store";
    scan::fs::CreateFolders(work);
    pictures::LoadFreeImage();
    controls::KelvoraBar::Register();
    controls::ZelButton::Register();

    scan::Store store(work);
    State state;
    forms::Form form("BrowserHost");
    form.SetDescription("BrowserHost.form", ReadText(argv[1]));
    form.Load();
    // Elements 1 to 19 are added to the form's own Label7, spaced 420 apart from 540 to 8100. The
    // page links clicked later are indices into this row.
    for (int i = 1; i < 20; ++i) form.LoadElement("Label7", i).Move(120 + 420 * i, 30);
    auto& icons = form.Get<forms::ImageList>("ImageList2");
    for (const scan::FormatInfo& info : scan::kFormats) {
        if (info.code != "EMF") {
            // LoadIconA gives a shared system icon, which must not be destroyed, so each picture
            // gets a copy. The format's code is the image's key.
            icons.Add(forms::Picture::FromIcon(CopyIcon(LoadIconA(nullptr, IDI_APPLICATION))),
                      info.code);
        }
    }
    browser::Browser browser(form, std::make_unique<BenchHost>(state, store));
    browser.BuildSideBarGroups();
    form.Show();
    // The window's first painting is handled here, so it does not fall into the first measurement.
    forms::PumpPendingMessages();
    if (madeStore) return RealStore(form, browser, store, argc >= 6 ? argv[5] : nullptr);
    if (argc >= 6 && std::string(argv[4]) == "--picture") return OnePicturePage(browser, store, argv[5]);

    // Mixed sizes: samples of each format, and bitmaps from 16 x 16 to 1024 x 768.
    const std::string big = work + "big.bmp", mid = work + "mid.bmp", small = work + "small.bmp";
    // The temporary stream closes at the end of the statement, so the file is complete before Seed
    // copies it.
    std::ofstream(big, std::ios::binary) << Bmp(1024, 768);
    std::ofstream(mid, std::ios::binary) << Bmp(320, 240);
    std::ofstream(small, std::ios::binary) << Bmp(40, 30);
    const std::vector<std::pair<std::string, std::vector<std::string>>> pages = {
        {"BMP", {big, mid, small, fixtures + "loader\\redblue.bmp"}},
        {"JPG", {fixtures + "detectors\\picture.jpg", fixtures + "loader\\redblue.jpg"}},
        {"GIF", {fixtures + "gif\\photo.gif", fixtures + "detectors\\picture.gif",
                 fixtures + "gif\\anim3.gif"}},
        {"PNG", {fixtures + "detectors\\picture.png", fixtures + "loader\\halfclear.png"}},
        {"ICO", {fixtures + "ico\\im-one-16x16.ico", fixtures + "ico\\im-two-32-16.ico",
                 fixtures + "scan\\icon-8bit.ico"}},
        {"PCX", {fixtures + "detectors\\picture-256.pcx", fixtures + "detectors\\picture-24.pcx"}},
        {"TGA", {fixtures + "detectors\\picture.tga", fixtures + "loader\\redblue.tga"}},
        {"ANI", {fixtures + "ani\\three-frames.ani"}},
    };
    double worst = 0;
    for (const auto& [code, samples] : pages) {
        Seed(store, code, samples, kPage);
        store.LoadCacheFiles(code);
        // The stages on their own first: reading the files, the general picture loader, and
        // the thumbnail loader the page uses.
        auto& load = form.Get<forms::PictureBox>("picLoad");
        // The same paths Seed has just written, so the separate stages work on exactly the files
        // of the page.
        std::vector<std::string> finds;
        for (int n = 1; n <= kPage; ++n) {
            finds.push_back(store.AppFolder() + code + "\\1_200\\" + std::to_string(n) +
                            "_bench." + code);
        }
        // Reading goes first, so the loaders and the page after it find files the system has
        // probably cached, and their times show decoding more than disk.
        LARGE_INTEGER start = Now();
        for (const std::string& find : finds) {
            base::BinaryFile file;
            if (file.Open(find, base::BinaryFile::Mode::Read)) {
                file.ReadBytes(1, static_cast<std::size_t>(file.Length()));
            }
        }
        const double read = Seconds(start);
        start = Now();
        for (const std::string& find : finds) {
            try {
                pictures::LoadPictureFile(find, load);
            } catch (...) {
            }
        }
        const double loader = Seconds(start);
        start = Now();
        {
            // One loader serves the whole page, and the block ends its life before the clock is
            // read, so its setup and cleanup are counted.
            pictures::ThumbnailLoader thumbnails;
            for (const std::string& find : finds) {
                try {
                    thumbnails.Load(find, load);
                } catch (...) {
                }
            }
        }
        const double thumbLoader = Seconds(start);
        start = Now();
        browser.ShowFormatGroup(code);
        // Read before any messages are pumped, so painting is not included, unlike the painted
        // time of the --store mode.
        const double s = Seconds(start);
        worst = std::max(worst, s);
        std::printf("page of %d %s thumbnails (80 x 60): %.3f s, %d shown (on their own: reading "
                    "the files %.3f s, LoadPictureFile %.3f s, the thumbnail loader %.3f s)\n",
                    kPage, code.c_str(), s, form.Get<forms::ListView>("ListView1").Count(), read,
                    loader, thumbLoader);
    }
    std::printf("slowest page of 200 thumbnails: %.3f s (target: under 1 s)\n", worst);

    std::printf("seeding %d GIF finds ...\n", kBigStore);
    // Numbering starts at 1 again, so the 200 GIF finds of the page above are overwritten. 20,000
    // finds make 100 pages.
    Seed(store, "GIF", {fixtures + "gif\\photo.gif", fixtures + "detectors\\picture.gif"}, kBigStore);
    store.LoadCacheFiles("GIF");
    // The first page is shown untimed, so the loop below measures page changes alone.
    browser.ShowFormatGroup("GIF");
    double slowest = 0;
    // Label70's caption, read once the clock has been, tells which page each link led to.
    for (int link : {12, 13, 14, 7, 2}) {
        const LARGE_INTEGER start = Now();
        browser.Label7_Click(link);
        const double s = Seconds(start);
        slowest = std::max(slowest, s);
        std::printf("page change to %s in a store of %d GIF finds: %.3f s\n",
                    form.Get<forms::Label>("Label70").Caption().c_str(), kBigStore, s);
    }
    const LARGE_INTEGER start = Now();
    browser.LabelLast_Click();
    slowest = std::max(slowest, Seconds(start));
    std::printf("page change to the last page (%s): %.3f s\n",
                form.Get<forms::Label>("Label70").Caption().c_str(), Seconds(start));
    std::printf("slowest page change: %.3f s (target: under 1 s)\n", slowest);
    form.Unload();
    return 0;
}
