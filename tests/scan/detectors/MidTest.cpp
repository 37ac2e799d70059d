/*
 * Builds small MIDI files, damages some of them, and checks the lengths of the finds a MID-only
 * scan returns. Each case pairs the scanned bytes with the expected lengths in order, where an
 * empty list means no find.
 */
#include <gtest/gtest.h>

#include "DetectorHarness.h"
#include "Samples.h"

namespace scan::testing {
namespace {

TEST(MidDetector, TakesTheHeaderAndTheTracksItCountsOrAPieceToItsLastEndOfTrack) {
    const std::string three = MakeMid(3);
    const std::string one = MakeMid(1);
    // A second track that does not follow the first directly ends the chain.
    const std::string gap = one + "xx" + three.substr(one.size());
    // Overwriting FF 2F of the closing FF 2F 00 removes the event but keeps every size, so the
    // track's stated length still holds.
    std::string noEnd = MakeMid(1);
    noEnd.replace(noEnd.size() - 3, 2, "\x90\x90");
    // Pieces: the header counts a track more than follow.
    std::string fourCounted = three;
    // Offset 11 is the low byte of the header's big-endian track count, so the header now promises
    // four tracks while three follow.
    fourCounted[11] = 4;
    std::string noEndTwoCounted = noEnd;
    noEndTwoCounted[11] = 2;
    // The last track's end-of-track event after a delta time.
    std::string delta = three;
    // This byte is the delta time before FF 2F 00; 0x20 is below 0x80, so it stays a complete
    // one-byte value.
    delta[delta.size() - 4] = 0x20;
    const auto size = [](const std::string& s) { return static_cast<std::int64_t>(s.size()); };
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"three tracks", Embedded(three), {size(three)}},
        {"one track counted, a gap, then more tracks", Embedded(gap), {size(one)}},
        {"a track without an end-of-track event", Embedded(noEnd), {size(noEnd)}},
        {"an end-of-track event after a delta time", Embedded(delta), {size(delta)}},
        {"a piece: to its last end-of-track event", Embedded(fourCounted), {size(three)}},
        {"a piece without an end-of-track event", Embedded(noEndTwoCounted), {}},
        {"a piece without an end-of-track event, the file itself", noEndTwoCounted, {size(noEnd)}},
        {"a last track cut by the end of the file: to the track before it",
         Filler(1000) + three.substr(0, three.size() - 1), {size(three) - 20}},
        {"two back to back", Embedded(delta + one), {size(delta), size(one)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lengths(ScanRun::Only(Format::MID, c.content)), c.lengths);
    }
}

}  // namespace
}  // namespace scan::testing
