// Cut and corrupted samples of every format: nothing crashes (the sanitizers watch) and no find
// claims more than the scanned file's bytes and the few past its end that the rules allow.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DetectorHarness.h"
#include "SampleTable.h"
#include "pictures/PcxWriter.h"

namespace scan::testing {
namespace {

// The most a rule lets a find reach past the end of the file: a 256-colour PCX whose palette
// is cut (the writer fills it with zeros), an AVI's RIFF size + 12 for the others.
std::int64_t MaxPastEnd(const Find& f) { return f.format == "PCX" ? 768 : 11; }

void ExpectNoOverclaim(ScanRun& run, const std::string& content) {
    for (const Find& f : run.Scan(content)) {
        EXPECT_LE(CopiedLength(f), static_cast<std::int64_t>(content.size()) + MaxPastEnd(f))
            << f.format << " in " << content.size() << " bytes";
    }
}

TEST(HostileInput, CutSamplesAndMaximalFieldsNeverCrashOrOverclaim) {
    ScanRun run;
    run.host.reencodedPcxLength = [](base::ByteView b) { return pictures::PcxReencodedLength(b); };
    for (const Sample& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        const std::string bytes = sample.make();
        const std::size_t step = std::max<std::size_t>(1, bytes.size() / 40);
        for (std::size_t n = 0; n < bytes.size(); n += step) {
            ExpectNoOverclaim(run, bytes.substr(0, n));
            ExpectNoOverclaim(run, Filler(300, 7) + bytes.substr(0, n));
        }
        for (std::size_t at = 0; at + 4 <= std::min<std::size_t>(bytes.size(), 96); at += 4) {
            for (const std::uint32_t value : {0x7FFFFFFFu, 0xFFFFFFFFu, 0x80000000u}) {
                std::string bad = bytes;
                bad.replace(at, 4, Le32(value));
                ExpectNoOverclaim(run, Filler(300, 8) + bad);
            }
        }
    }
}

}  // namespace
}  // namespace scan::testing
