/*
 * Scans built EMF samples, intact or with one header field altered, and checks both the length of
 * each find and that the first one begins at the header record.
 */
#include <gtest/gtest.h>

#include "DetectorHarness.h"
#include "Samples.h"

namespace scan::testing {
namespace {

TEST(EmfDetector, StartsFortyBytesBeforeTheSignatureAndTakesNBytes) {
    const std::string emf = MakeEmf(2);
    std::string notHeader = emf;
    notHeader[0] = 2;
    std::string tooLong = emf;
    // nBytes is the four-byte field at offset 48, eight bytes past the signature at 40.
    tooLong.replace(48, 4, Le32(5000));
    std::string empty = emf;
    empty.replace(48, 4, Le32(0));
    struct Case {
        const char* name;
        // The whole file to scan, since two cases need the sample at its very start, without
        // filler before it.
        std::string content;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"embedded", Embedded(emf), {static_cast<std::int64_t>(emf.size())}},
        {"at the start of the file: the match at 41, the find from 1",
         emf + Filler(10),
         {static_cast<std::int64_t>(emf.size())}},
        {"a record type other than the header", Embedded(notHeader), {}},
        {"nBytes beyond the scanned file", Embedded(tooLong, 100), {}},
        {"nBytes of 0", Embedded(empty), {}},
        {"no room for the header before the signature", emf.substr(1), {}},
        {"two back to back", Embedded(emf + MakeEmf(3)),
         {static_cast<std::int64_t>(emf.size()), static_cast<std::int64_t>(MakeEmf(3).size())}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Find> finds = ScanRun::Only(Format::EMF, c.content);
        EXPECT_EQ(Lengths(finds), c.lengths);
        // A right length could still come from a wrong start, so the first four bytes must be the
        // header's record type, 1.
        if (!finds.empty()) {
            EXPECT_EQ(finds[0].bytes.substr(0, 4), Le32(1));
        }
    }
}

}  // namespace
}  // namespace scan::testing
