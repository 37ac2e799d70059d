#include "scan/PictureChecksAhead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace scan {
namespace {

base::ByteView View(const std::string& s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

// A check that answers by the find's first byte ('y' loads, 't' throws, anything else does not
// load), counts the checks it finished, and holds every check while the gate is shut.
struct GatedCheck {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    int started = 0;
    int finished = 0;

    PictureChecksAhead::Check Function() {
        return [this](base::ByteView find, Format) -> std::optional<bool> {
            std::unique_lock lock(mutex);
            ++started;
            changed.notify_all();
            changed.wait(lock, [&] { return open; });
            ++finished;
            changed.notify_all();
            if (find[0] == 't') throw std::runtime_error("check failed");
            return find[0] == 'y';
        };
    }
    void WaitFinished(int n) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return finished >= n; });
    }
    void WaitStarted(int n) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started >= n; });
    }
    void SetOpen(bool o) {
        const std::lock_guard lock(mutex);
        open = o;
        changed.notify_all();
    }
};

// An answer made ahead is given only for exactly the bytes and format offered; a failed check
// gives none, and a dropped find none.
TEST(PictureChecksAhead, AnswersOnlyExactlyTheOfferedBytesInTheirFormat) {
    const std::string loads = "y" + std::string(300, '\x11');
    const std::string refused = "n" + std::string(300, '\x22');
    std::string flipped = loads;
    flipped[200] ^= 0x01;
    const struct {
        const char* what;
        std::string offered;
        std::string asked;
        Format askedFormat;
        bool dropped;
        std::optional<bool> answer;
    } cases[] = {
        {"the same bytes", loads, loads, Format::JPG, false, true},
        {"the same refused bytes", refused, refused, Format::JPG, false, false},
        {"another format", loads, loads, Format::PNG, false, std::nullopt},
        {"one bit flipped", loads, flipped, Format::JPG, false, std::nullopt},
        {"cut by a byte", loads, loads.substr(0, loads.size() - 1), Format::JPG, false, std::nullopt},
        {"a byte more", loads, loads + "\n", Format::JPG, false, std::nullopt},
        {"a check that failed", "t" + loads, "t" + loads, Format::JPG, false, std::nullopt},
        {"dropped (a new block)", loads, loads, Format::JPG, true, std::nullopt},
    };
    for (const auto& c : cases) {
        GatedCheck check;
        PictureChecksAhead ahead(check.Function(), {.threads = 2});
        ASSERT_TRUE(ahead.Offer(View(c.offered), Format::JPG)) << c.what;
        check.WaitFinished(1);
        if (c.dropped) ahead.Drop();
        EXPECT_EQ(ahead.Take(View(c.asked), c.askedFormat), c.answer) << c.what;
    }
}

// Taking a find lets go of the finds offered before it; a find whose check has not started
// when it is asked for is left to the engine.
TEST(PictureChecksAhead, TakingAFindLetsTheEarlierOnesGoAndNeverWaitsForAQueuedOne) {
    const std::string first = "y" + std::string(100, 'a');
    const std::string second = "y" + std::string(100, 'b');
    const std::string third = "n" + std::string(100, 'c');
    {
        GatedCheck check;
        PictureChecksAhead ahead(check.Function(), {.threads = 2});
        ASSERT_TRUE(ahead.Offer(View(first), Format::JPG));
        ASSERT_TRUE(ahead.Offer(View(second), Format::JPG));
        ASSERT_TRUE(ahead.Offer(View(second), Format::JPG));  // not queued twice
        EXPECT_EQ(ahead.Offered(), 2u);
        check.WaitFinished(2);
        EXPECT_EQ(ahead.Take(View(second), Format::JPG), true);
        EXPECT_EQ(ahead.Take(View(first), Format::JPG), std::nullopt);
        EXPECT_EQ(ahead.Offered(), 0u);
    }
    {
        GatedCheck check;
        check.SetOpen(false);
        PictureChecksAhead ahead(check.Function(), {.threads = 1});
        ASSERT_TRUE(ahead.Offer(View(first), Format::JPG));
        check.WaitStarted(1);
        ASSERT_TRUE(ahead.Offer(View(third), Format::JPG));  // queued behind the held check
        EXPECT_EQ(ahead.Take(View(third), Format::JPG), std::nullopt);
        EXPECT_EQ(ahead.Offered(), 0u);
        check.SetOpen(true);
    }
}

// Nothing is offered that the limits leave no room for, and without workers nothing at all.
TEST(PictureChecksAhead, OffersWithinItsLimits) {
    GatedCheck check;
    check.SetOpen(false);
    PictureChecksAhead ahead(check.Function(), {.threads = 1, .mostFinds = 2, .mostBytes = 250, .mostFindBytes = 200});
    EXPECT_FALSE(ahead.Offer(View(std::string(201, 'y')), Format::JPG));
    EXPECT_TRUE(ahead.Offer(View(std::string(200, 'y')), Format::JPG));
    EXPECT_FALSE(ahead.Offer(View(std::string(51, 'n')), Format::JPG));  // past the bytes
    EXPECT_TRUE(ahead.Offer(View(std::string(50, 'n')), Format::JPG));
    EXPECT_FALSE(ahead.Offer(View(std::string(1, 'n')), Format::JPG));  // past the finds
    check.SetOpen(true);
    PictureChecksAhead none(check.Function(), {.threads = 0});
    EXPECT_FALSE(none.Offer(View("y"), Format::JPG));
}

}  // namespace

namespace testing {
namespace {

Bytes Jfif(char fill, std::size_t size) {
    return Bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + Bytes(size, fill) + Bytes("\xFF\xD9", 2);
}

// A GIF of 4 x 4 pixels, one image of one sub-block.
Bytes SmallGif() {
    return Bytes("GIF89a\x04\x00\x04\x00\x00\x00\x00", 13) + Bytes("\x2C\0\0\0\0\x04\x00\x04\x00\x00\x08", 11) +
           Bytes("\x03\x01\x02\x03\x00\x3B", 6);
}

// The engine offers the JPEG finds of a block as it will ask for them, from the block's first
// one, before the passes of the rows before the JPEG rows: every find asked for was offered
// before, byte for byte, and once; the answers stay the host's.
class PicturesAheadTest : public EngineFixture {};

TEST_F(PicturesAheadTest, OffersTheNextFindsAsTheyWillBeAskedFor) {
    const struct {
        const char* what;
        Bytes file;
        std::size_t asked;
        std::size_t offeredAndAsked;
        bool withGif = false;
    } cases[] = {
        {"pictures in a row", Padding(7) + Jfif('a', 300) + Jfif('b', 500) + Jfif('c', 70) + Jfif('d', 900) +
                                  Jfif('e', 40) + Jfif('f', 1000) + Padding(9),
         6, 6},
        {"a match without JFIF between", Padding(7) + Jfif('a', 300) + Bytes("\xFF\xD8\xFF\xE0", 4) + Padding(30) +
                                             Jfif('b', 500) + Padding(3),
         2, 2},
        // The piece with a Photoshop block ends before the whole picture after it, found too.
        {"a Photoshop block: measured in its turn",
         Padding(7) + Jfif('a', 300) + Bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00PHOTOSHOP", 20) + Jfif('p', 10) +
             Jfif('c', 20),
         4, 3},
        // The GIF pass comes first; its check leaves the JPEG finds offered as they were.
        {"a GIF checked before the JPEG pass",
         Padding(7) + Jfif('a', 300) + Padding(5) + SmallGif() + Padding(3) + Jfif('b', 40) + Jfif('c', 90), 4, 3,
         true},
        // The piece is cut before the picture after it, which its end marker holds: the pictures
        // are offered, the piece is not.
        {"a piece cut before a picture", Padding(7) + Jfif('a', 300) + Bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) +
                                              Bytes(50, 'x') + Jfif('b', 500) + Padding(3),
         3, 2},
    };
    for (const auto& c : cases) {
        std::vector<Bytes> offered;
        std::vector<Bytes> asked;
        std::size_t offeredAndAsked = 0;
        host.offerPictureBytes = [&](base::ByteView find, Format f) {
            EXPECT_EQ(f, Format::JPG);
            offered.emplace_back(find.begin(), find.end());
        };
        host.isPictureBytes = [&](base::ByteView find, Format) {
            asked.emplace_back(find.begin(), find.end());
            if (std::find(offered.begin(), offered.end(), asked.back()) != offered.end()) ++offeredAndAsked;
            return true;
        };
        state.options.ScanFormatFlags = FormatFlags::None().Set(Format::JPG, true).Set(Format::GIF, c.withGif);
        Scan(Input("ahead.bin", c.file));
        EXPECT_EQ(asked.size(), c.asked) << c.what;
        EXPECT_EQ(offeredAndAsked, c.offeredAndAsked) << c.what;
        for (const Bytes& o : offered) {
            EXPECT_NE(std::find(asked.begin(), asked.end(), o), asked.end()) << c.what << ": offered, never asked";
            EXPECT_EQ(std::count(offered.begin(), offered.end(), o), 1) << c.what << ": offered twice";
        }
        EXPECT_EQ(host.rows.size(), c.asked) << c.what;
        TearDownStore();
    }
}

}  // namespace
}  // namespace testing
}  // namespace scan
