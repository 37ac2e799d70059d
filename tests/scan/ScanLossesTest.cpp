// Every place where a find the detectors give is not kept, one row each: the end of the scan tells
// it once, under its format, with its reason, and every find given is either kept or told.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "scan/FindBound.h"
#include "scan/FindsWrittenBehind.h"
#include "scan/ScanLosses.h"

namespace scan::testing {
namespace {

class ScanLossesTest : public EngineFixture {
protected:
    static Bytes Case(const std::string& name) {
        return testing_support::ReadFile(std::string(KG_PICTURE_CASES) + "/" + name);
    }
    // The GIF folder's path as the store tells it, without its separator.
    std::string GifFolder() const {
        std::string folder = store.FormatFolder(Format::GIF);
        folder.pop_back();
        return folder;
    }
};

// The finds given and the reason each row's drop point tells; the scan then reports the count of
// those not kept and the reason, once. Where the bound, the store or a check drops a find is in
// ScanState.cpp (ExtractWithin), Writer.cpp, FindsWrittenBehind.cpp and PictureFindCheck.cpp.
TEST_F(ScanLossesTest, EveryDropPointTellsItsFindsOnceUnderTheirFormat) {
    const Bytes gif = Case("gif-89a-a.gif");  // as ImageMagick writes it
    const Bytes trailerless = gif.substr(0, gif.size() - 1);
    // 20,000 GIFs of one pixel without their trailer, back to back: one find each, of 28 bytes and
    // the 64 the bound counts for each, more than half of four times the file and a megabyte.
    const Bytes pixel("GIF87a\x01\x00\x01\x00\x00\x00\x00\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00", 28);
    Bytes flood;
    for (int i = 0; i < 20000; ++i) flood += pixel;
    // A GIF whose blocks run past the longest find a detector takes, its screen as a writer makes it.
    Bytes huge = Bytes("GIF89a\x64\x00\x64\x00\x00\x00\x00", 13) + Bytes("\x2C\0\0\0\0\x64\x00\x64\x00\x00\x08", 11);
    for (int i = 0; i < 62000; ++i) huge += '\xFF' + Padding(255);
    huge += Bytes("\x00\x3B", 2);
    // A bitmap whose file header states more bytes than its file holds: cut at the file's end.
    Bytes cutBitmap = Case("bmp-bmp3.bmp");
    PutLe(cutBitmap, 2, 13376310, 4);
    const auto notLoaded = [this] { host.isPictureBytes = [](base::ByteView, Format) { return false; }; };
    const auto storedNotLoaded = [this] { host.isPicture = [](const std::string&) { return false; }; };
    const struct {
        const char* what;
        Bytes file;
        std::function<void()> setUp;
        std::function<std::string()> told;  // the reason line; empty: kept, nothing told
        std::int64_t given = 1;             // finds the detectors give
    } rows[] = {
        {"checked in memory, does not load", gif, notLoaded, [] { return "GIF: a picture that does not load"; }},
        {"checked as a stored file, does not load", gif, storedNotLoaded,
         [] { return "GIF: a picture that does not load"; }},
        {"without its trailer, does not load", trailerless, notLoaded,
         [] { return "GIF: a picture that does not load"; }},
        {"checked in memory, too large", gif,
         [&] {
             notLoaded();
             host.pictureTooLarge = [](base::ByteView, std::uint64_t, Format) { return true; };
         },
         [] { return "GIF: a picture too large to be checked"; }},
        {"checked as a stored file, too large", gif,
         [&] {
             storedNotLoaded();
             host.pictureFileTooLarge = [](const std::string&) { return true; };
         },
         [] { return "GIF: a picture too large to be checked"; }},
        {"checked in memory, a kind the loader cannot decode", gif,
         [&] {
             notLoaded();
             host.kindNotDecoded = [](base::ByteView, Format) { return std::string("12 bits a sample"); };
         },
         [] { return "GIF: a picture of a kind the loader cannot decode (12 bits a sample)"; }},
        {"checked as a stored file, a kind the loader cannot decode", gif,
         [&] {
             storedNotLoaded();
             host.fileKindNotDecoded = [](const std::string&) { return std::string("12 bits a sample"); };
         },
         [] { return "GIF: a picture of a kind the loader cannot decode (12 bits a sample)"; }},
        {"longer than the detector takes", huge,
         [&] {
             host.pictureHeaderLooksWritten = [](const FindRead&, std::uint64_t, Format) { return true; };
         },
         [] { return "GIF: a picture too large to be checked"; }},
        {"a piece cut at the file's end that does not load", cutBitmap,
         [&] {
             notLoaded();
             state.options.ScanFormatFlags = FormatFlags::None().Set(Format::BMP, true);
         },
         [] { return "BMP: a picture cut short by the end of its file that does not load"; }},
        {"refused whole, then kept to its end marker", gif,
         [&] {
             host.isPictureBytes = [calls = 0](base::ByteView, Format) mutable { return ++calls > 1; };
         },
         [] { return ""; }},
        {"no number left", gif, [&] { store.SetCounter(Format::GIF, 2147483647); },
         [&] { return GifFolder() + ": no number is left for a new find"; }},
        {"past the bound on a file's finds", flood, [] {},
         [] { return "GIF: the finds of one file would take more than four times its size"; }, 20000},
        {"a store subfolder that cannot be made", gif,
         [&] {
             std::filesystem::create_directories(store.FormatFolder(Format::GIF));
             testing_support::WriteFile(store.FormatFolder(Format::GIF) + "1_200", "blocks the folder");
         },
         [&] { return store.FormatFolder(Format::GIF) + "1_200: Can't create directory"; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        state.options.ScanFormatFlags = FormatFlags::None().Set(Format::GIF, true);
        row.setUp();
        Scan(Input("given.bin", Padding(101) + row.file + Padding(99)));
        FinishFindWrites(state);
        ReportScanLosses(state);
        if (row.told().empty()) {
            EXPECT_TRUE(host.messages.empty());
            EXPECT_EQ(static_cast<std::int64_t>(host.rows.size()), row.given);
            host = HeadlessHost{};
            TearDownStore();
            continue;
        }
        ASSERT_FALSE(host.messages.empty());
        const std::string& text = host.messages.back();  // after a stop's own message
        const std::string head = "Files found but not saved: ";
        const std::size_t at = text.find(head);
        ASSERT_NE(at, std::string::npos) << text;
        const std::size_t end = text.find('\r', at);
        std::string count = text.substr(at + head.size(), end - at - head.size());
        std::erase(count, ',');  // "#,##0"
        const std::int64_t told = std::stoll(count);
        EXPECT_EQ(text.substr(end + 1), row.told());
        EXPECT_EQ(static_cast<std::int64_t>(host.rows.size()) + told, row.given);
        host = HeadlessHost{};
        TearDownStore();
    }
}

// Reasons told again and again, in a seeded order, against a plain model: each reason, the code,
// ": " and the text, is listed once in the order first told, and every find is counted. Codes and
// texts that differ in one character, hold ": " themselves or split one line in two ways ("A" and
// ": B", "A: " and "B") are told apart where their lines differ and alike where they are the same.
TEST_F(ScanLossesTest, EachReasonIsListedOnceInTheOrderFirstTold) {
    const std::vector<std::string> codes = {"A", "B", "A:", "A: ", "AB", "BA", "GIF", "GIX", "PNG"};
    const std::vector<std::string> texts = {"B", "x", " x", ": B", "B: x", "x: B", "", "the finds"};
    std::mt19937 random(20261218);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> model;
        std::int64_t count = 0;
        const int calls = 1 + static_cast<int>(random() % 60);
        for (int k = 0; k < calls; ++k) {
            std::string line;
            if (random() % 4 == 0) {  // a whole find not loaded, under its format's code
                const Format f = random() % 2 == 0 ? Format::GIF : Format::PNG;
                state.texts.pictureNotLoaded = texts[random() % texts.size()];
                PictureNotLoaded(state, f, 100 * round + k + 1);  // each at its own start
                line = std::string(Info(f).code) + ": " + state.texts.pictureNotLoaded;
            } else {  // past the bound, under any name
                const std::string& code = codes[random() % codes.size()];
                state.texts.pastFindBound = texts[random() % texts.size()];
                PastFindBound(state, code);
                line = code + ": " + state.texts.pastFindBound;
            }
            ++count;
            if (std::find(model.begin(), model.end(), line) == model.end()) model.push_back(line);
        }
        ReportScanLosses(state);
        ASSERT_EQ(host.messages.size(), 1u);
        std::string expected = state.texts.findsNotSaved + " " + std::to_string(count);
        for (const std::string& line : model) expected += "\r" + line;
        EXPECT_EQ(host.messages.back(), expected);
        host.messages.clear();
    }
}

}  // namespace
}  // namespace scan::testing
