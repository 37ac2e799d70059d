// Finds written behind the scan: numbered, listed and counted as finds written at once would be,
// whatever a writing thread, a copy or a check made ahead fails to do.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <new>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "BitmapFile.h"
#include "EngineFixture.h"
#include "base/Text.h"
#include "scan/FindsWrittenBehind.h"
#include "scan/ScanLosses.h"

namespace scan::testing {
namespace {

using Outcome = FindWriter::Outcome;

Bytes Bitmap(int seed) {
    return testing_support::BitmapFile24(6 + seed, 5, [seed](int x, int y) {
        return testing_support::Bgr{static_cast<std::uint8_t>(x * 40 + seed), static_cast<std::uint8_t>(y * 30), 9};
    });
}

Bytes JfifOf(char fill, std::size_t size) {
    return Bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + Bytes(size, fill) + Bytes("\xFF\xD9", 2);
}

const Bytes kCrLf = "\r\n";
const Bytes kJpegs = Padding(7) + JfifOf('a', 300) + JfifOf('b', 500) + JfifOf('c', 70);
const Bytes kMoreThanABlock = Padding(kScanBlockSize);

class WritingBehindTest : public EngineFixture {
protected:
    // The rows' find names, in order.
    std::vector<std::string> RowNames() const {
        std::vector<std::string> names;
        for (const ResultRow& row : host.rows) names.push_back(row.findName);
        return names;
    }
    std::string Told() {
        ReportScanLosses(state);
        return host.messages.empty() ? "" : host.messages.front().substr(0, host.messages.front().find('\r'));
    }
};

// A check made ahead or a copy for a writing thread that cannot be had: every find is checked
// and written by the scan itself, and kept as without them.
TEST_F(WritingBehindTest, AnOfferOrACopyThatFailsLosesNoFind) {
    const struct {
        const char* what;
        Format format;
        Bytes finds;
        bool throwOnOffer;
        bool failCopies;
    } cases[] = {
        {"offer throws, one block", Format::JPG, kJpegs + Padding(9), true, false},
        {"offer throws, written behind", Format::JPG, kJpegs + kMoreThanABlock, true, false},
        {"no memory for the copy", Format::BMP,
         Padding(9) + Bitmap(1) + Padding(9) + Bitmap(2) + Padding(9) + Bitmap(3) + kMoreThanABlock, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int offers = 0;
        host.offerPictureBytes = [&](base::ByteView, Format) {
            ++offers;
            if (c.throwOnOffer) throw std::runtime_error("no thread");
        };
        state.findWriter.failCopies = c.failCopies;
        state.options.ScanFormatFlags = FormatFlags::None().Set(c.format, true);
        Scan(Input("three.bin", c.finds));
        FinishFindWrites(state);
        EXPECT_EQ(host.rows.size(), 3u);
        EXPECT_EQ(Finds(c.format).size(), 3u);
        EXPECT_EQ(store.Counter(c.format), 3);
        EXPECT_EQ(offers > 0, c.throwOnOffer);
        EXPECT_EQ(Told(), "");
        TearDownStore();
        host.messages.clear();
    }
}

// Writes behind the scan held until the scan has numbered every find, so that each find takes
// its number while those before it are still being written; each write is recorded with the
// thread that made it. Writes of `failing` bytes fail with `error`; with `noMemoryAgain`, a
// second write of them throws for want of memory.
struct HeldWrites {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::vector<std::thread::id> writers;
    Bytes failing;
    int error = 0;
    bool noMemoryAgain = false;
    int failed = 0;

    FindWriter::Write Function() {
        return [this](const std::string& path, std::span<const std::uint8_t> bytes, int& err) {
            {
                std::unique_lock lock(mutex);
                writers.push_back(std::this_thread::get_id());
                opened.wait_for(lock, std::chrono::seconds(60), [this] { return open; });  // a guard, not a pause
            }
            if (!failing.empty() && Bytes(bytes.begin(), bytes.end()) == failing) {
                if (++failed > 1 && noMemoryAgain) throw std::bad_alloc();
                err = error;
                return Outcome::Failed;
            }
            return FindWriter::WriteNew(path, bytes, err);
        };
    }
    void Open() {
        const std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
};

// Rows and numbers in the same order, the counter the finds kept, each find written once by a
// writing thread; a find that fails gives its number to the next, and only one that failed for
// lack of room is written again, on the scan's thread, and told with why it failed there. The
// last find, too large to be written behind, is written at once after the others, under the
// number that follows theirs.
TEST_F(WritingBehindTest, RowsAndNumbersKeepTheirOrderWhenAWriteBehindFails) {
    constexpr int kFinds = 5;
    std::vector<Bytes> bitmaps;
    Bytes container;
    for (int i = 0; i < kFinds; ++i) {
        bitmaps.push_back(Bitmap(i));
        container += Padding(50) + bitmaps.back();
    }
    const Bytes large = testing_support::BitmapFile24(1024, 700, [](int x, int y) {
        return testing_support::Bgr{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 1};
    });
    ASSERT_GT(large.size(), FindWriter::kMostBytesOfAFind);
    container += Padding(50) + large;
    const struct {
        const char* what;
        int error;  // of the second find's writes
        bool noMemoryAgain;
        int writtenHere;
        int told;  // the errno told, 0 for none
    } cases[] = {
        {"every write done", 0, false, 0, 0},
        {"the second fails", EACCES, false, 0, EACCES},
        {"the second fails for lack of room", ENOSPC, false, 1, ENOSPC},
        {"... and no memory to write it again", ENOSPC, true, 1, ENOMEM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HeldWrites writes;
        writes.failing = c.error != 0 ? bitmaps[1] + kCrLf : Bytes();
        writes.error = c.error;
        writes.noMemoryAgain = c.noMemoryAgain;
        FindWriter& writer = state.findWriter;
        writer.SetWrite(writes.Function());
        int checks = 0;
        host.isPictureBytes = [&](base::ByteView, Format) {
            if (++checks == kFinds) writes.Open();  // every find has its number now
            return true;
        };
        state.options.ScanFormatFlags = FormatFlags::None().Set(Format::BMP, true);
        Scan(Input("b.bin", container + kMoreThanABlock));
        FinishFindWrites(state);

        std::vector<std::string> expected;
        std::map<std::string, Bytes> stored;
        for (int i = 0; i <= kFinds; ++i) {
            if (c.error != 0 && i == 1) continue;
            const std::string name = std::to_string(expected.size() + 1) + "_b.bin.BMP";
            expected.push_back(base::LowerCase(name));
            stored["1_200/" + name] = (i < kFinds ? bitmaps[static_cast<std::size_t>(i)] : large) + kCrLf;
        }
        EXPECT_EQ(RowNames(), expected);
        const auto finds = Finds(Format::BMP);
        ASSERT_EQ(finds.size(), stored.size());
        for (const auto& [name, bytes] : stored) {
            ASSERT_TRUE(finds.contains(name)) << name;
            EXPECT_TRUE(SameBytes(finds.at(name), bytes)) << name;
        }
        EXPECT_EQ(store.Counter(Format::BMP), static_cast<std::int32_t>(expected.size()));
        const auto here = std::count(writes.writers.begin(), writes.writers.end(), std::this_thread::get_id());
        EXPECT_EQ(here, c.writtenHere);
        EXPECT_EQ(writes.writers.size(), static_cast<std::size_t>(kFinds + c.writtenHere));
        EXPECT_EQ(state.UnwrittenFinds, c.told != 0 ? 1 : 0);
        EXPECT_NE(state.UnwrittenReason.find(c.told != 0 ? std::strerror(c.told) : ""), std::string::npos)
            << state.UnwrittenReason;
        writer.SetWrite(FindWriter::WriteNew);
        TearDownStore();
        state.UnwrittenFinds = 0;
        state.UnwrittenReason.clear();
    }
}

// A find whose row cannot be added (no memory) leaves no file, is told as not saved and gives its
// number to the next find, whether written at once or behind the scan (there the next find is
// already written under its own number when it is taken back).
TEST_F(WritingBehindTest, AFindThatCannotBeListedLeavesNothingAndGivesItsNumberToTheNext) {
    const std::vector<Bytes> bitmaps = {Bitmap(0), Bitmap(1), Bitmap(2)};
    Bytes container;
    for (const Bytes& b : bitmaps) container += Padding(50) + b;
    for (const bool behind : {false, true}) {
        SCOPED_TRACE(behind ? "written behind" : "written at once");
        HeldWrites writes;
        state.findWriter.SetWrite(writes.Function());
        int checks = 0;
        host.isPictureBytes = [&](base::ByteView, Format) {
            if (++checks == 3) writes.Open();  // every find has its number now
            return true;
        };
        int rows = 0;
        host.onAddResultRow = [&](const ResultRow&) {
            if (++rows == 2) throw std::bad_alloc();
        };
        state.options.ScanFormatFlags = FormatFlags::None().Set(Format::BMP, true);
        Scan(Input("b.bin", behind ? container + kMoreThanABlock : container));
        FinishFindWrites(state);

        EXPECT_EQ(writes.writers.size(), behind ? 3u : 0u);
        EXPECT_EQ(RowNames(), (std::vector<std::string>{"1_b.bin.bmp", "2_b.bin.bmp"}));
        const auto finds = Finds(Format::BMP);
        ASSERT_EQ(finds.size(), 2u);
        EXPECT_TRUE(SameBytes(finds.at("1_200/1_b.bin.BMP"), bitmaps[0] + kCrLf));
        EXPECT_TRUE(SameBytes(finds.at("1_200/2_b.bin.BMP"), bitmaps[2] + kCrLf));
        EXPECT_EQ(store.Counter(Format::BMP), 2);
        EXPECT_EQ(state.ExtractedBytes, static_cast<double>(bitmaps[0].size() + bitmaps[2].size()));
        EXPECT_EQ(state.UnwrittenFinds, 1);
        EXPECT_EQ(state.UnwrittenReason, std::strerror(ENOMEM));
        state.findWriter.SetWrite(FindWriter::WriteNew);
        host.onAddResultRow = nullptr;
        TearDownStore();
        state.ExtractedBytes = 0;
        state.UnwrittenFinds = 0;
        state.UnwrittenReason.clear();
    }
}

// The first find's write fails and is taken back while the second is still being written, and
// a third find is numbered meanwhile: rows 1 and 2 in that order, as when written at once.
TEST_F(WritingBehindTest, AFindNumberedAfterAFailedWriteFollowsTheOnesBeforeIt) {
    const Bytes a = Bitmap(0), b = Bitmap(1), c = Bitmap(2);
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    FindWriter& writer = state.findWriter;
    writer.SetWrite([&](const std::string& path, std::span<const std::uint8_t> bytes, int& error) {
        const Bytes written(bytes.begin(), bytes.end());
        if (written == a + kCrLf) {
            error = EACCES;
            return Outcome::Failed;
        }
        if (written == b + kCrLf) {
            std::unique_lock lock(mutex);
            opened.wait_for(lock, std::chrono::seconds(60), [&] { return open; });  // a guard, not a pause
        }
        return FindWriter::WriteNew(path, bytes, error);
    });
    int checks = 0;
    host.isPictureBytes = [&](base::ByteView, Format) {
        ++checks;
        if (checks == 2) writer.WaitForAll();  // the first find's write has failed
        if (checks == 3) {                      // the third find has its number
            const std::lock_guard lock(mutex);
            open = true;
            opened.notify_all();
        }
        return true;
    };
    state.options.ScanFormatFlags = FormatFlags::None().Set(Format::BMP, true);
    Scan(Input("b.bin", Padding(50) + a + Padding(50) + b + Padding(50) + c + kMoreThanABlock));
    FinishFindWrites(state);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"1_b.bin.bmp", "2_b.bin.bmp"}));
    const auto finds = Finds(Format::BMP);
    ASSERT_EQ(finds.size(), 2u);
    EXPECT_TRUE(SameBytes(finds.at("1_200/1_b.bin.BMP"), b + kCrLf));
    EXPECT_TRUE(SameBytes(finds.at("1_200/2_b.bin.BMP"), c + kCrLf));
    EXPECT_EQ(store.Counter(Format::BMP), 2);
    EXPECT_EQ(state.UnwrittenFinds, 1);
    writer.SetWrite(FindWriter::WriteNew);
}

// A find written behind whose row cannot be added is told when it is taken back, as the next
// find is handed in: that find keeps its own answer. Here the next one is refused by the check,
// and the scan goes on inside it to the picture whose end marker it shares.
TEST_F(WritingBehindTest, AnEarlierFindThatCannotBeListedLeavesTheNextFindItsOwnAnswer) {
    const Bytes a = JfifOf('a', 300);
    const Bytes c = JfifOf('c', 70);
    const Bytes b = Bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + Bytes(100, 'b') + c;  // ends with c
    for (const bool rowFails : {false, true}) {
        SCOPED_TRACE(rowFails ? "the first row cannot be added" : "every row added");
        host.isPictureBytes = [](base::ByteView bytes, Format) { return bytes.size() < 12 || bytes[11] != 'b'; };
        host.onDoEvents = [&] { state.findWriter.WaitForAll(); };  // taken back as the next find comes
        int rows = 0;
        host.onAddResultRow = [&](const ResultRow&) {
            if (++rows == 1 && rowFails) throw std::bad_alloc();
        };
        state.options.ScanFormatFlags = FormatFlags::None().Set(Format::JPG, true);
        Scan(Input("j.bin", Padding(7) + a + Padding(9) + b + kMoreThanABlock));
        FinishFindWrites(state);
        const std::vector<std::string> expected =
            rowFails ? std::vector<std::string>{"1_j.bin.jpg"} : std::vector<std::string>{"1_j.bin.jpg", "2_j.bin.jpg"};
        EXPECT_EQ(RowNames(), expected);
        const auto finds = Finds(Format::JPG);
        ASSERT_EQ(finds.size(), expected.size());
        EXPECT_TRUE(SameBytes(finds.at("1_200/" + std::to_string(expected.size()) + "_j.bin.JPG"), c + Padding(1) + kCrLf));
        EXPECT_EQ(state.UnwrittenFinds, rowFails ? 1 : 0);
        host.onAddResultRow = nullptr;
        host.onDoEvents = nullptr;
        TearDownStore();
        state.UnwrittenFinds = 0;
        state.UnwrittenReason.clear();
    }
}

// Something else takes the second find's name while it waits for its number's file: it is
// written again under the lowest number left or free, and rows follow numbers, as when written
// at once.
TEST_F(WritingBehindTest, AFindWhoseNameIsTakenIsWrittenAgainInNumberOrder) {
    const std::vector<Bytes> bitmaps = {Bitmap(0), Bitmap(1), Bitmap(2)};
    const Bytes other = "not a find";
    const struct {
        const char* what;
        bool behind;
        int finds;
        bool firstFails;
        std::vector<std::string> rows;
        std::map<std::string, Bytes> stored;  // beside the other file's
    } cases[] = {
        {"written at once", false, 3, false, {"1_b.bin.bmp", "3_b.bin.bmp", "4_b.bin.bmp"},
         {{"1_200/1_b.bin.BMP", bitmaps[0]}, {"1_200/3_b.bin.BMP", bitmaps[1]}, {"1_200/4_b.bin.BMP", bitmaps[2]}}},
        {"written behind", true, 3, false, {"1_b.bin.bmp", "3_b.bin.bmp", "4_b.bin.bmp"},
         {{"1_200/1_b.bin.BMP", bitmaps[0]}, {"1_200/3_b.bin.BMP", bitmaps[2]}, {"1_200/4_b.bin.BMP", bitmaps[1]}}},
        {"behind, the find before it fails", true, 2, true, {"1_b.bin.bmp"}, {{"1_200/1_b.bin.BMP", bitmaps[1]}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes container;
        for (int i = 0; i < c.finds; ++i) container += Padding(50) + bitmaps[static_cast<std::size_t>(i)];
        HeldWrites writes;
        writes.failing = c.firstFails ? bitmaps[0] + kCrLf : Bytes();
        writes.error = EACCES;
        state.findWriter.SetWrite(writes.Function());
        int checks = 0;
        host.isPictureBytes = [&](base::ByteView, Format) {
            if (++checks == 2) testing_support::WriteFile(store.FormatFolder(Format::BMP) + "1_200/2_b.bin.BMP", other);
            if (checks == c.finds) writes.Open();  // every find has its number now
            return true;
        };
        state.options.ScanFormatFlags = FormatFlags::None().Set(Format::BMP, true);
        Scan(Input("b.bin", c.behind ? container + kMoreThanABlock : container));
        FinishFindWrites(state);

        EXPECT_EQ(RowNames(), c.rows);
        auto finds = Finds(Format::BMP);
        EXPECT_EQ(finds["1_200/2_b.bin.BMP"], other);
        finds.erase("1_200/2_b.bin.BMP");
        ASSERT_EQ(finds.size(), c.stored.size());
        for (const auto& [name, bytes] : c.stored) EXPECT_TRUE(SameBytes(finds[name], bytes + kCrLf)) << name;
        EXPECT_EQ(state.UnwrittenFinds, c.firstFails ? 1 : 0);
        state.findWriter.SetWrite(FindWriter::WriteNew);
        TearDownStore();
        state.UnwrittenFinds = 0;
        state.UnwrittenReason.clear();
    }
}

}  // namespace
}  // namespace scan::testing
