// Small crafted inputs, each the whole scanned file, with the finds every format's rules give.

#include <gtest/gtest.h>

#include "DetectorHarness.h"
#include "Samples.h"
#include "scan/SignatureTable.h"

namespace scan::testing {
namespace {

std::string FromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    }
    return bytes;
}

std::string Zeros(std::size_t n) { return std::string(n, '\0'); }

struct ExpectedFind {
    std::int64_t start;
    std::int64_t length;
};

TEST(SmallInputs, EachGivesTheFindsOfItsRules) {
    const std::string mp3Head = FromHex("fffb900c00");
    const std::string twoMidis = MakeMid(1) + MakeMid(2);
    struct Case {
        const char* name;
        Format format;
        std::string content;
        std::vector<ExpectedFind> finds;
    } cases[] = {
        // Frame headers and tags with no frame followed are no song, however they lie.
        {"MP3, two rows before one tag", Format::MP3, FromHex("00fffb940c00fffb900c00544147"), {}},
        {"MP3, a header after an ID3 version 2.3 tag at the start", Format::MP3,
         FromHex("4944330300") + Zeros(15) + "TAG" + Zeros(135) + FromHex("fffb940c00") + Zeros(10) + "TAG" +
             Zeros(125),
         {}},
        {"MP3, an ID3 version 2.3 tag inside the tag after another", Format::MP3,
         FromHex("4944330300") + Zeros(15) + "TAG" + Zeros(10) + FromHex("4944330300") + Zeros(15) + "TAG" +
             Zeros(125),
         {}},
        {"MIDI at the start, another header inside", Format::MID,
         FromHex("4d54686400ff2f004d54686400ff2f00"), {{1, 16}}},
        {"two MIDI files back to back: the scanned file whole", Format::MID, twoMidis,
         {{1, static_cast<std::int64_t>(twoMidis.size())}}},
        {"PPM dimensions with a trailing non-digit", Format::PPM,
         FromHex("50360a312031780a3235350a010203"), {}},
        {"PPM dimensions that are digits only", Format::PPM,
         FromHex("50360a3120310a3235350a010203"), {{1, 14}}},
        // No whole page and no end marker: the R bytes after P and 3 more, zeros past the end.
        {"OGG with no whole page", Format::OGG, FromHex("444f6767530002"), {{2, 8}}},
        // At position 1 a frame cut by the file's end is no song.
        {"MP3 at position 1 of a 20-byte file", Format::MP3, mp3Head + Body(15), {}},
        // Two frames and a tag: the file.
        {"MP3 at position 1, two frames and a tag", Format::MP3, mp3Head + Body(412) + mp3Head + Body(412) + "TAG" + Body(125),
         {{1, 962}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto finds = ScanRun::Only(c.format, c.content);
        ASSERT_EQ(finds.size(), c.finds.size());
        for (std::size_t i = 0; i < finds.size(); ++i) {
            EXPECT_EQ(finds[i].bytes, Stored(c.content, c.finds[i].start, c.finds[i].length,
                                             Info(c.format).code));
        }
    }
}

}  // namespace
}  // namespace scan::testing
