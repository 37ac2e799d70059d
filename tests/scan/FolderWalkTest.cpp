#include "scan/FolderWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "EngineFixture.h"
#include "base/Text.h"
#include "scan/FolderWalkListing.h"

#ifdef _WIN32
#include <windows.h>

#include "base/LongPath.h"
#endif

namespace scan {
namespace {

using testing::Bytes;
using testing::EngineFixture;

Bytes Fixture(const std::string& name) {
    return testing_support::ReadFile(std::string(KG_FIXTURE_DIR) + "/scan/" + name);
}

Bytes Padded(const Bytes& inner) { return testing::Padding(700) + inner + testing::Padding(900); }

// A link to a folder; false where the platform cannot make one (the test then says so).
bool MakeFolderLink(const std::string& target, const std::string& link) {
    std::error_code ec;
    std::filesystem::create_directory_symlink(target, link, ec);
    return !ec && std::filesystem::is_directory(link);
}

// The program folder is scanned: its own files and its subfolders, but not the store in it.
class FolderWalkTest : public EngineFixture {
protected:
    FolderWalkTest() {
        EXPECT_TRUE(store.EnsureFormatFolders(host, state.texts));
        const std::string app = store.AppFolder();
        std::filesystem::create_directories(app + "sub/deeper");
        std::filesystem::create_directories(app + "ICO/1_200");
        testing_support::WriteFile(app + "a.dll", Padded(Fixture("cursor.cur")));
        testing_support::WriteFile(app + "sub/b.exe", Padded(Fixture("bitmap-8bit.bmp")));
        testing_support::WriteFile(app + "sub/deeper/c.bin", Padded(Fixture("icon-8bit.ico")));
        testing_support::WriteFile(app + "ICO/1_200/1_old.dll.ICO", Padded(Fixture("icon-8bit.ico")));
        store.LoadCacheFiles("ICO");
    }

    std::vector<std::string> RowTexts() const {
        std::vector<std::string> out;
        for (const ResultRow& r : host.rows) out.push_back(r.findName + " " + r.size);
        return out;
    }

    std::vector<std::string> ScannedFiles() const {
        std::vector<std::string> out;
        for (const ResultRow& r : host.rows) {
            if (out.empty() || out.back() != r.file) out.push_back(r.file);
        }
        return out;
    }
};

TEST_F(FolderWalkTest, ScansDepthFirstAndLeavesTheExpectedStore) {
    ASSERT_TRUE(RunFolderScan(state, store.AppFolder()));
    // Each file once: the images of the cursor and the icon are not found again as raw ones.
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"1_a.dll.cur 326 Bytes", "1_b.exe.bmp 2 KB", "2_c.bin.ico 2 KB"}));
    EXPECT_EQ(Finds(Format::CUR).size(), 1u);
    EXPECT_EQ(Finds(Format::BMP).size(), 1u);
    const auto icons = Finds(Format::ICO);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_TRUE(testing::SameBytes(icons.at("1_200/2_c.bin.ICO"), Fixture("icon-8bit.ico") + "\r\n"));
    EXPECT_EQ(store.Counter(Format::ICO), 2);
    EXPECT_EQ(store.Counter(Format::CUR), 1);
    EXPECT_EQ(store.Counter(Format::BMP), 1);
    EXPECT_EQ(host.labels[PanelLabel::FilesFound], "3 files found.");
    EXPECT_EQ(host.labels[PanelLabel::Status], "Scan Finished.");
    EXPECT_EQ(host.progressMax[0], 25);  // 24 store folders and "sub" under the start folder
    EXPECT_EQ(host.progressValue[0], 25);
    EXPECT_TRUE(state.ScanIdle);
}

TEST_F(FolderWalkTest, WithoutSubfoldersOnlyTheFolderItselfAndAFullOverallBar) {
    state.options.ScanSubFolders = false;
    ASSERT_TRUE(RunFolderScan(state, store.AppFolder()));
    EXPECT_EQ(host.rows.size(), 1u);
    EXPECT_EQ(host.progressMax[0], 10);
    EXPECT_EQ(host.progressValue[0], 10);
}

TEST_F(FolderWalkTest, AStoreFolderItselfScansNothing) {
    ASSERT_TRUE(RunFolderScan(state, store.FormatFolder(Format::ICO)));
    EXPECT_TRUE(host.rows.empty());
}

// The user's Stop: the walk ends after the current file, and its end says that it stopped and
// what it left, as for any other stop.
TEST_F(FolderWalkTest, TheStopButtonEndsTheWalkAfterTheCurrentFileAndSaysWhatItLeft) {
    testing_support::WriteFile(store.AppFolder() + "z.dll", Padded(Fixture("cursor.cur")));
    host.stopButtonEnabled = false;
    ASSERT_TRUE(RunFolderScan(state, store.AppFolder()));
    EXPECT_EQ(ScannedFiles(), std::vector<std::string>{"a.dll"});
    EXPECT_EQ(host.labels[PanelLabel::Status], "Scan stopped.");
    EXPECT_EQ(host.messages, std::vector<std::string>{"Scan stopped.\rNot scanned: 1 more file and 1 folder"});
    // The next scan is told afresh.
    host.messages.clear();
    host.stopButtonEnabled = true;
    ASSERT_TRUE(RunFolderScan(state, store.AppFolder()));
    EXPECT_EQ(host.labels[PanelLabel::Status], "Scan Finished.");
    EXPECT_TRUE(host.messages.empty());
}

// A Stop that leaves nothing unscanned is told by the panel alone.
TEST_F(FolderWalkTest, AStopThatLeftNothingIsToldByThePanelAlone) {
    state.options.ScanSubFolders = false;
    host.stopButtonEnabled = false;
    ASSERT_TRUE(RunFolderScan(state, store.AppFolder()));
    EXPECT_EQ(ScannedFiles(), std::vector<std::string>{"a.dll"});
    EXPECT_EQ(host.labels[PanelLabel::Status], "Scan stopped.");
    EXPECT_TRUE(host.messages.empty());
}

// A store that takes no new subfolder, as on a read-only disk: the walk stops at the first find
// it cannot save and its end says that it stopped, and what it left, instead of finishing.
TEST_F(FolderWalkTest, AStoreThatTakesNoMoreStopsTheWalkAndSaysWhatItLeft) {
    const std::string app = TrimTrailingSeparator(store.AppFolder());
    testing_support::WriteFile(app + "/sub/z.bin", Padded(Fixture("icon-8bit.ico")));
    const std::string bitmaps = store.FormatFolder(Format::BMP) + "1_200";
    testing_support::WriteFile(bitmaps, "blocks the folder");
    ASSERT_TRUE(RunFolderScan(state, store.AppFolder()));
    EXPECT_EQ(ScannedFiles(), std::vector<std::string>{"a.dll"});
    EXPECT_EQ(host.labels[PanelLabel::Status], "Scan stopped.");
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0], "Can't create directory '" + bitmaps + "'");
    const std::string told = "Scan stopped. The store of finds could not take more.\rNot scanned: the rest of " +
                             fs::Join(fs::Join(app, "sub"), "b.exe") + ", 1 more file and 1 folder\r" +
                             "Files found but not saved: ";
    EXPECT_EQ(host.messages[1].substr(0, told.size()), told);
    // The next scan is told afresh: it finishes.
    TearDownStore();
    host.messages.clear();
    std::filesystem::remove(bitmaps);
    ASSERT_TRUE(RunFolderScan(state, store.AppFolder()));
    EXPECT_EQ(host.labels[PanelLabel::Status], "Scan Finished.");
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(FolderWalkTest, TheFileFilterChoosesWhatIsScanned) {
    const std::string app = store.AppFolder();
    testing_support::WriteFile(app + "sub/letter.DOC", Padded(Fixture("cursor.cur")));
    testing_support::WriteFile(app + "sub/notes.txt", Padded(Fixture("cursor.cur")));
    struct Case {
        std::string_view patterns;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"*.exe;*.dll;*.ocx", {"a.dll", "b.exe"}},
        {"*.exe", {"b.exe"}},
        {"*.do?;*.xl?;*.pp?;*.md?", {"letter.doc"}},
        {"*.*", {"a.dll", "b.exe", "letter.doc", "notes.txt", "c.bin"}},
    };
    for (const Case& c : cases) {
        TearDownStore();
        ASSERT_TRUE(RunFolderScan(state, app, c.patterns));
        EXPECT_EQ(ScannedFiles(), c.files) << c.patterns;
    }
}

// Files of a large folder are opened ahead of their turn: each is still scanned as its own (its
// finds are of the fixture it holds), in name order, and an excluded one is not opened.
TEST_F(FolderWalkTest, FilesOpenedAheadAreEachScannedAsTheirOwn) {
    const std::string folder = store.AppFolder() + "many/";
    std::filesystem::create_directories(folder);
    const char* fixtures[] = {"cursor.cur", "bitmap-8bit.bmp", "icon-8bit.ico"};
    const char* types[] = {"cur", "bmp", "ico"};
    std::vector<std::string> expected;
    std::vector<std::string> expectedTypes;
    for (int k = 0; k < 20; ++k) {
        const std::string name = "f" + std::to_string(10 + k) + (k == 7 ? ".dll" : ".bin");
        testing_support::WriteFile(folder + name, testing::Padding(700 + 37 * k) + Fixture(fixtures[k % 3]) + testing::Padding(900));
        if (k == 7) continue;
        expected.push_back(name);
        expectedTypes.push_back(types[k % 3]);
    }
    state.options.EnableExclude = true;
    state.exclusionList = "#dll#";
    ASSERT_TRUE(RunFolderScan(state, folder));
    EXPECT_EQ(ScannedFiles(), expected);
    for (const ResultRow& r : host.rows) {
        const auto at = std::find(expected.begin(), expected.end(), r.file);
        ASSERT_NE(at, expected.end()) << r.file;
        EXPECT_EQ(base::LowerCase(r.type), expectedTypes[static_cast<std::size_t>(at - expected.begin())]) << r.file;
    }
    EXPECT_EQ(state.UnopenedFiles, 0);
}

TEST_F(FolderWalkTest, TheFileCounterCountsTheFilesOfEachFolder) {
    const std::string app = store.AppFolder();
    testing_support::WriteFile(app + "sub/notes.txt", "x");
    std::vector<std::string> seen;
    host.onDoEvents = [&] {
        const std::string& text = host.labels[PanelLabel::FileCounter];
        if (!text.empty() && (seen.empty() || seen.back() != text)) seen.push_back(text);
    };
    ASSERT_TRUE(RunFolderScan(state, app + "sub"));
    EXPECT_EQ(seen, (std::vector<std::string>{"File: 1 / 2", "File: 2 / 2", "File: 1 / 1"}));  // sub, then deeper
    EXPECT_EQ(host.labels[PanelLabel::FileCounter], "");
}

TEST(FolderWalkPatterns, MatchLikeThePlatformListing) {
    struct Case {
        std::string_view name;
        std::string_view pattern;
        bool matches;
    };
    const Case cases[] = {
        {"setup.EXE", "*.exe", true},   {"setup.exe.txt", "*.exe", false}, {"readme", "*.*", true},
        {"a.doc", "*.do?", true},       {"a.do", "*.do?", true},           {"a.docx", "*.do?", false},
        {"a.d", "*.do?", false},        {"abc.x", "a?c.*", true},          {"ac.x", "a?c.*", false},
        {"x.tar.gz", "*.gz", true},     {"", "*.exe", false},              {"EXE", "exe", true},
    };
    for (const Case& c : cases) EXPECT_EQ(walk::MatchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
    EXPECT_TRUE(walk::MatchesAnyPattern("x.ocx", "*.exe;*.dll;*.ocx"));
    EXPECT_FALSE(walk::MatchesAnyPattern("x.ocx", "*.exe;;*.dll"));
}

// The one listing that serves the walk gives what the listing of files and the listing of
// entries give, whatever the filter.
TEST_F(FolderWalkTest, OneListingGivesTheFilesAndSubfoldersOfTheTwo) {
    const std::string app = store.AppFolder();
    for (const char* name : {"README", "Zeta.BIN", "alpha.bin", "mid.exe", "x.y.z"}) testing_support::WriteFile(app + name, "x");
    std::filesystem::create_directories(app + "folder.with.point");
    const bool linked = MakeFolderLink(app + "sub", app + "linked");
    for (const std::string_view patterns : {"*.*", "*", "*.*;*", "*.exe;*.dll", "*.bin", "", "nothing"}) {
        const walk::FolderListing listing = walk::ListFolder(app, patterns);
        std::size_t unreachable = 99;
        EXPECT_EQ(listing.files, walk::ListMatchingFiles(app, patterns, &unreachable)) << patterns;
        EXPECT_EQ(listing.unreachable, unreachable) << patterns;
        std::vector<std::string> subfolders;
        for (const walk::Entry& e : walk::ListEntries(app)) {
            if (e.isFolder && !e.isLink) subfolders.push_back(e.name);
        }
        EXPECT_EQ(listing.subfolders, subfolders) << patterns;
        EXPECT_NE(std::find(subfolders.begin(), subfolders.end(), "folder.with.point"), subfolders.end());
        if (linked) {
            EXPECT_EQ(std::find(subfolders.begin(), subfolders.end(), "linked"), subfolders.end());
        }
    }
    const walk::FolderListing all = walk::ListFolder(app, kAllFiles);
    EXPECT_NE(std::find(all.files.begin(), all.files.end(), "README"), all.files.end());  // no point, still a match
    EXPECT_TRUE(walk::ListFolder(app + "missing", kAllFiles).files.empty());
}

TEST(FolderWalkRules, StartDepthAndTheTrailingSeparator) {
    EXPECT_EQ(StartDepthOf("C:\\"), 1);
    EXPECT_EQ(StartDepthOf("C:\\Tools"), 2);
    EXPECT_EQ(StartDepthOf("C:\\Tools\\Sub"), 3);
    EXPECT_EQ(TrimTrailingSeparator("C:\\"), "C:\\");
    EXPECT_EQ(TrimTrailingSeparator("C:\\Tools\\"), "C:\\Tools");
    EXPECT_EQ(TrimTrailingSeparator("C:"), "C:");
}

// Links to folders: two links back to the parent and one into the store. The walk ends, scans
// every file once and writes no find of a find.
TEST_F(FolderWalkTest, LinksToFoldersAreNotFollowed) {
    const std::string app = store.AppFolder();
    if (!MakeFolderLink(app, app + "sub/up") || !MakeFolderLink(app + "sub", app + "sub/deeper/again") ||
        !MakeFolderLink(app + "ICO", app + "sub/icons")) {
        GTEST_SKIP() << "no folder links here";
    }
    ASSERT_TRUE(RunFolderScan(state, app));
    EXPECT_EQ(ScannedFiles(), (std::vector<std::string>{"a.dll", "b.exe", "c.bin"}));
    EXPECT_EQ(host.rows.size(), 3u);
    EXPECT_EQ(host.progressMax[0], 25);
}

// The store reached by other spellings of the program folder: "//", "sub/..", a linked root.
TEST_F(FolderWalkTest, TheStoreIsKnownWhateverItsSpelling) {
    const std::string app = store.AppFolder();
    std::vector<std::string> spellings = {dir.File("app//"), dir.File("app/sub/..")};
    if (MakeFolderLink(dir.File("app"), dir.File("linked"))) spellings.push_back(dir.File("linked"));
    for (const std::string& spelling : spellings) {
        Store other(spelling);
        ScanState otherState(host, other);
        for (const FormatInfo& info : kFormats) other.LoadCacheFiles(info.code);
        host.rows.clear();
        ASSERT_TRUE(RunFolderScan(otherState, app));
        EXPECT_EQ(ScannedFiles(), (std::vector<std::string>{"a.dll", "b.exe", "c.bin"})) << spelling;
        EXPECT_TRUE(IsStoreFolder(otherState, app + "ICO", false)) << spelling;
        EXPECT_TRUE(IsStoreFolder(otherState, app + "ICO/1_200", true)) << spelling;
        EXPECT_FALSE(IsStoreFolder(otherState, app + "sub", true)) << spelling;
    }
}

// Scanning from the linked root: the start folder is followed (it was chosen), the store below
// it is still passed over.
TEST_F(FolderWalkTest, AScanThatStartsAtALinkStillPassesOverTheStore) {
    if (!MakeFolderLink(dir.File("app"), dir.File("linked"))) GTEST_SKIP() << "no folder links here";
    ASSERT_TRUE(RunFolderScan(state, dir.File("linked")));
    EXPECT_EQ(ScannedFiles(), (std::vector<std::string>{"a.dll", "b.exe", "c.bin"}));
}

TEST_F(FolderWalkTest, TheWalkedFoldersSkipLinksAndRepeats) {
    const std::string app = store.AppFolder();
    const bool linked = MakeFolderLink(app, app + "sub/up");
    std::vector<std::string> seen;
    ForEachWalkedFolder(app + "sub", [&](const std::string& f) { seen.push_back(f); });
    EXPECT_EQ(seen.size(), 2u) << (linked ? "with a link to the parent" : "without links");
    EXPECT_EQ(seen.at(0), app + "sub");
}

TEST_F(FolderWalkTest, AFileThatVanishesDuringTheScanIsPassedOver) {
    const std::string app = store.AppFolder();
    // Listed, then gone before its turn comes.
    host.onDoEvents = [&] {
        const std::string& folder = host.labels[PanelLabel::Status];
        if (folder.ends_with("\\sub") || folder.ends_with("/sub")) std::filesystem::remove(app + "sub/b.exe");
    };
    ASSERT_TRUE(RunFolderScan(state, app));
    EXPECT_EQ(ScannedFiles(), (std::vector<std::string>{"a.dll", "c.bin"}));
}

// Folders and files made at full paths of any length, and removed again in reverse order (the
// runtime's own calls stop at 259 characters on Windows).
class LongPaths {
public:
    void Folder(const std::string& path) {
#ifdef _WIN32
        ASSERT_TRUE(CreateDirectoryW(LongForm(path).c_str(), nullptr)) << path.size();
#else
        ASSERT_TRUE(std::filesystem::create_directory(path)) << path;
#endif
        made_.push_back(path);
    }
    void File(const std::string& path, const Bytes& bytes) {
#ifdef _WIN32
        const HANDLE h = CreateFileW(LongForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << path.size();
        DWORD written = 0;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(h);
#else
        testing_support::WriteFile(path, bytes);
#endif
        made_.push_back(path);
    }
    ~LongPaths() {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
#ifdef _WIN32
            if (!DeleteFileW(LongForm(*it).c_str())) RemoveDirectoryW(LongForm(*it).c_str());
#else
            std::filesystem::remove(*it);
#endif
        }
    }

private:
#ifdef _WIN32
    static std::wstring LongForm(const std::string& path) {
        const std::wstring wide(path.begin(), path.end());  // the test's paths are plain ASCII
        return L"\\\\?\\" + wide;
    }
#endif
    std::vector<std::string> made_;
};

// Containers at full paths of every length around the ANSI calls' limit are all scanned, and
// one that cannot be opened is counted as unopened, not passed over as gone.
TEST_F(FolderWalkTest, FilesPastTheShortPathLimitAreScannedOrCounted) {
    const std::string root = dir.File("long");
    const char sep = fs::kSeparator;
    LongPaths made;
    made.Folder(root);
    const std::size_t lengths[] = {200, 255, 259, 260, 261, 270, 300, 409};
    std::vector<std::string> files;
    for (const std::size_t length : lengths) {
        std::string folder = root + sep + "c" + std::to_string(length);
        made.Folder(folder);
        // Long folders, and a short name: the finds' own names in the store stay short.
        while (length - folder.size() - 1 > 25) {
            folder += sep + std::string(std::min<std::size_t>(150, length - folder.size() - 12), 'd');
            made.Folder(folder);
        }
        const std::string path = folder + sep + std::string(length - folder.size() - 5, 'f') + ".bin";
        ASSERT_EQ(path.size(), length);
        made.File(path, Padded(Fixture("bitmap-8bit.bmp")));
        files.push_back(path);
    }
    ASSERT_TRUE(RunFolderScan(state, root));
    EXPECT_EQ(host.rows.size(), std::size(lengths));
    EXPECT_EQ(Finds(Format::BMP).size(), std::size(lengths));
    EXPECT_TRUE(host.messages.empty());
#ifdef _WIN32
    // Held open by another with no sharing: listed, not opened, and told.
    const HANDLE held = CreateFileW(base::WidePath(files.back()).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    TearDownStore();
    ASSERT_TRUE(RunFolderScan(state, root));
    CloseHandle(held);
    EXPECT_EQ(host.rows.size(), std::size(lengths) - 1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].rfind(state.texts.filesNotOpened + " 1\r" + files.back() + ": ", 0), 0u)
        << host.messages[0];
    // The folder named in the long form.
    TearDownStore();
    host.messages.clear();
    ASSERT_TRUE(RunFolderScan(state, "\\\\?\\" + root));
    EXPECT_EQ(host.rows.size(), std::size(lengths));
    EXPECT_TRUE(host.messages.empty());
#endif
}

// Names that the plain path rules read as devices, or whose trailing dot or blank they drop, are
// opened by the names the listing gave: every one of them is scanned.
TEST_F(FolderWalkTest, NamesThePlainRulesRewriteAreScannedAsListed) {
    const std::string root = dir.File("names");
    const char sep = fs::kSeparator;
    LongPaths made;
    made.Folder(root);
    const std::string devices = root + sep + "devnames";
    made.Folder(devices);
    std::vector<std::string> expected;
    for (const char* name : {"con.bin", "aux.bin", "nul.bin", "com1.bin", "com9.bin", "lpt1.bin", "prn.bin",
                             "clock$.bin", "CONIN$", "conout$.bin", "ok.bin"}) {
        made.File(devices + sep + name, Padded(Fixture("bitmap-8bit.bmp")));
        expected.push_back(base::LowerCase(name));  // as the results name a source
    }
    std::string dotted = root + sep + "ddot40.";
    made.Folder(dotted);
    made.File(dotted + sep + "in-dot.bin", Padded(Fixture("bitmap-8bit.bmp")));
    const std::string spaced = root + sep + "dsp ";
    made.Folder(spaced);
    made.File(spaced + sep + "in-space.bin", Padded(Fixture("bitmap-8bit.bmp")));
    made.File(spaced + sep + "trailing.bin.", Padded(Fixture("bitmap-8bit.bmp")));
    // Past the limit as well.
    while (dotted.size() < 290) {
        dotted += sep + std::string(40, 'd') + ".";
        made.Folder(dotted);
    }
    made.File(dotted + sep + "deep.bin", Padded(Fixture("bitmap-8bit.bmp")));
    expected.insert(expected.end(), {"in-dot.bin", "deep.bin", "in-space.bin", "trailing.bin."});

    ASSERT_TRUE(RunFolderScan(state, root));
    std::vector<std::string> scanned = ScannedFiles();
    std::sort(scanned.begin(), scanned.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(scanned, expected);
    EXPECT_EQ(Finds(Format::BMP).size(), expected.size());
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
}

#ifdef KG_FORBIDDEN_NAMES
// Files whose names hold characters Windows forbids (\ * ? < > | " and a tab), which only a Linux
// file system holds, made by make-forbidden-names.sh. Under Wine each is scanned by its short
// name or told as not opened, never passed over without a word; natively each is scanned.
TEST_F(FolderWalkTest, NamesWindowsForbidsAreScannedByTheirShortNamesOrTold) {
    const std::string root = KG_FORBIDDEN_NAMES;
    if (!std::filesystem::exists(std::filesystem::path(root) / "made")) GTEST_SKIP() << "no such names here";
    constexpr std::size_t kFiles = 7;
    ASSERT_TRUE(RunFolderScan(state, root + "/names"));
    const std::size_t scanned = ScannedFiles().size();
    std::size_t told = 0;
    const std::string notOpened = state.texts.filesNotOpened + " ";
    for (const std::string& m : host.messages) {
        if (m.rfind(notOpened, 0) != 0) continue;
        told = std::stoul(m.substr(notOpened.size()));
        EXPECT_NE(m.find(state.texts.nameNotAllowed), std::string::npos) << m;
        // The file is named, not only its folder.
        const std::size_t named = m.find("names\\");
        ASSERT_NE(named, std::string::npos) << m;
        const std::string name = m.substr(named + 6, 4);
        EXPECT_TRUE(name == "star" || name == "ask?" || name == "less" || name == "pipe" || name == "quot" ||
                    name == "back" || name == "tab\t") << m;
    }
#ifdef _WIN32
    EXPECT_EQ(scanned + told, kFiles);
    EXPECT_GE(scanned, 5u) << "the names whose short names Windows allows";
#else
    EXPECT_EQ(scanned, kFiles);
    EXPECT_EQ(told, 0u);
    EXPECT_TRUE(host.messages.empty());
#endif
}
#endif

#ifdef KG_LINK_ROOT
// Under Wine the links that make-folder-links.sh made look like plain folders: the walk knows the
// folders they reach by identity, and the store whatever way it is reached.
TEST(FolderWalkWineLinks, LoopsAndTheStoreThroughLinksAreWalkedOnce) {
    const std::string root = KG_LINK_ROOT;
    testing_support::WriteFile(root + "/tree/a/x.bin", Padded(Fixture("icon-8bit.ico")));
    testing_support::WriteFile(root + "/app/y.dll", Padded(Fixture("cursor.cur")));
    HeadlessHost host;
    Store store(root + "/app");
    ScanState state(host, store);
    ASSERT_TRUE(RunFolderScan(state, root + "/tree"));
    ASSERT_FALSE(host.rows.empty());
    for (const ResultRow& r : host.rows) EXPECT_EQ(r.file, "x.bin");
    EXPECT_EQ(host.rows.size(), 1u);  // the icon, once

    Store linked(root + "/linked-app");
    ScanState linkedState(host, linked);
    host.rows.clear();
    ASSERT_TRUE(RunFolderScan(linkedState, root + "/app"));
    ASSERT_FALSE(host.rows.empty());
    for (const ResultRow& r : host.rows) EXPECT_EQ(r.file, "y.dll");
    EXPECT_TRUE(IsStoreFolder(linkedState, root + "/app/ICO", false));
    EXPECT_TRUE(IsStoreFolder(state, root + "/tree/icons", false));
}
#endif

}  // namespace
}  // namespace scan
