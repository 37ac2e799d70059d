/*
 * Scans FLC and FLI samples with only the FLC format chosen, expecting one find of the header's
 * size from a good header and none from a bad one.
 */
#include <gtest/gtest.h>

#include "DetectorHarness.h"
#include "Samples.h"

namespace scan::testing {
namespace {

TEST(FlcDetector, TakesTheHeaderSizeAndStoresFliAsFlc) {
    std::string reserved = MakeFlc(false);
    // One changed byte, at offset 100 here and at 20 in the FLI, turns a 528-byte find into none.
    reserved[100] = 1;
    std::string fliReserved = MakeFlc(true);
    fliReserved[20] = 1;
    std::string deep = MakeFlc(false);
    deep[12] = 16;
    struct Case {
        const char* name;
        std::string content;
        // Empty means no find. Dropping three bytes in the last case leaves the size field before
        // the type incomplete.
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"FLC", Embedded(MakeFlc(false)), {528}},
        {"FLI", Embedded(MakeFlc(true)), {528}},
        {"FLC with a reserved byte set", Embedded(reserved), {}},
        {"FLI with a reserved byte set", Embedded(fliReserved), {}},
        {"16 bits deep", Embedded(deep), {}},
        {"longer than the scanned file", Embedded(MakeFlc(false, 5000).substr(0, 300), 0), {}},
        {"a type field at the file's second byte", MakeFlc(false).substr(3), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanRun run(FormatFlags::None().Set(Format::FLC, true));
        const std::vector<Find> finds = run.Scan(c.content);
        EXPECT_EQ(Lengths(finds), c.lengths);
        for (const Find& f : finds) EXPECT_EQ(f.format, "FLC");
    }
}

}  // namespace
}  // namespace scan::testing
