#include <gtest/gtest.h>

#include "DetectorHarness.h"
#include "Samples.h"

namespace scan::testing {
namespace {

TEST(MidDetector, EndsWithTheLastTrackOfAChain) {
    const std::string three = MakeMid(3);
    const std::string one = MakeMid(1);
    // A second track that does not follow the first directly ends the chain.
    const std::string gap = one + "xx" + three.substr(one.size());
    std::string noEnd = MakeMid(1);
    noEnd.replace(noEnd.size() - 3, 2, "\x90\x90");
    const auto size = [](const std::string& s) { return static_cast<std::int64_t>(s.size()); };
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"three tracks", Embedded(three), {size(three)}},
        {"a gap before the second track", Embedded(gap), {size(one)}},
        {"no end-of-track event", Embedded(noEnd), {}},
        {"no end-of-track event, the file itself", noEnd, {size(noEnd)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lengths(ScanRun::Only(Format::MID, c.content)), c.lengths);
    }
}

}  // namespace
}  // namespace scan::testing
