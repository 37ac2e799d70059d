// The window answers while a detector walks a long structure: the engine lets the host yield
// from inside the walk, and a stop asked there ends the scan with nothing half written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "scan/ScanStop.h"

namespace scan::testing::answer {
namespace {

using testing::Bytes;
using testing::EngineFixture;
using testing::Padding;
using testing::PutLe;

Bytes Le16(int v) {
    Bytes b;
    PutLe(b, 0, static_cast<std::uint64_t>(v), 2);
    return b;
}

// A 1x1 GIF whose one image holds `blocks` sub-blocks of 255 bytes.
Bytes LongGif(std::size_t blocks) {
    Bytes g = "GIF89a" + Le16(1) + Le16(1) + Bytes("\x80\0\0", 3) + Bytes(6, '\0');
    g += "\x2C" + Bytes(4, '\0') + Le16(1) + Le16(1) + Bytes(1, '\0') + "\x02";
    for (std::size_t i = 0; i < blocks; ++i) g += Bytes(1, '\xFF') + Bytes(255, '\x01');
    return g + Bytes(1, '\0') + ";";
}

Bytes Be32(std::uint32_t v) {
    return Bytes{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A 1x1 PNG of `chunks` chunks of 1 KiB before its end.
Bytes LongPng(std::size_t chunks) {
    Bytes p = "\x89PNG\r\n\x1A\n" + Be32(13) + "IHDR" + Be32(1) + Be32(1) + Bytes("\x08\0\0\0\0", 5) + Be32(0);
    for (std::size_t i = 0; i < chunks; ++i) p += Be32(1024) + "IDAT" + Bytes(1024, '\x01') + Be32(0);
    return p + Be32(0) + "IEND" + Be32(0xAE426082);
}

struct LongStructure {
    const char* name;
    Format format;
    Bytes bytes;
};

class AnswerTest : public EngineFixture {};

TEST_F(AnswerTest, TheHostYieldsInsideTheWalkOfALongStructure) {
    const std::vector<LongStructure> cases = {
        {"GIF of 6 MiB of sub-blocks", Format::GIF, LongGif(6 * 4112)},
        {"PNG of 6 MiB of chunks", Format::PNG, LongPng(6 * 1024)},
    };
    for (const LongStructure& c : cases) {
        SCOPED_TRACE(c.name);
        long long insideWalks = 0;
        host.onKeepAnswering = [&] {
            if (state.MatchRow) ++insideWalks;
        };
        Scan(Input("long.bin", Padding(1001) + c.bytes + Padding(3000)));
        EXPECT_GT(insideWalks, 0);
        const auto finds = Finds(c.format);
        ASSERT_EQ(finds.size(), 1u);
        EXPECT_TRUE(SameBytes(finds.begin()->second, c.bytes + "\r\n"));  // as the writer ends pictures
        host.onKeepAnswering = nullptr;
        TearDownStore();
    }
}

TEST_F(AnswerTest, AStopAskedInsideAWalkEndsTheScanWithWholeFindsOnly) {
    const Bytes gif = LongGif(6 * 4112);
    bool stopped = false;
    host.onKeepAnswering = [&] {
        if (state.MatchRow && !stopped) {
            stopped = true;
            StopByUser(state);
        }
    };
    // A small picture before the long one, and another after it that the stop leaves unread.
    const Bytes small = LongGif(1);
    Scan(Input("stop.bin", small + Padding(99) + gif + Padding(5000) + small));
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(StoppedEarly(state));
    for (const auto& [name, bytes] : Finds(Format::GIF)) {
        EXPECT_TRUE(bytes == small + "\r\n" || bytes == gif + "\r\n") << name << " is " << bytes.size() << " bytes";
    }
    EXPECT_LE(Finds(Format::GIF).size(), 2u);
}

}  // namespace
}  // namespace scan::testing::answer
