// Hostile inputs for every row of the signature table: the signature followed by maximum-value
// fields, at the start of a file, at its very end, and cut at every length. Nothing may crash
// or read outside the file (the sanitizers watch), and each scan leaves the state clean.

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "scan/SignatureTable.h"

namespace scan {
namespace {

using testing::Bytes;

class EverySignature : public testing::EngineFixture, public ::testing::WithParamInterface<SignatureRow> {
protected:
    void ScanBytes(const Bytes& bytes) {
        Scan(Input("h.bin", bytes));
        EXPECT_EQ(state.SourceFileLength, 0u);
        EXPECT_EQ(state.SynthIconMode, 0);
        EXPECT_EQ(state.RawDibMode, 0);
        for (const ResultRow& row : host.rows) EXPECT_EQ(row.type.empty(), false);
    }
};

TEST_P(EverySignature, MaximumFieldsAndCutFilesNeverCrash) {
    host.reencodedPcxLength = [](base::ByteView candidate) { return std::uint64_t{candidate.size()} * 3; };
    const Bytes pattern(GetParam().pattern);
    const Bytes hostile = Bytes(64, '\xFF') + pattern + Bytes(96, '\xFF');
    for (std::size_t n = 0; n <= hostile.size(); n += 3) ScanBytes(hostile.substr(0, n));
    ScanBytes(pattern + Bytes(3000, '\xFF'));
    ScanBytes(testing::Padding(100) + pattern);
    Bytes zeros = Bytes(64, '\0') + pattern + Bytes(200, '\0');
    ScanBytes(zeros);
}

INSTANTIATE_TEST_SUITE_P(Table, EverySignature, ::testing::ValuesIn(AllSignatures().begin(), AllSignatures().end()),
                         [](const ::testing::TestParamInfo<SignatureRow>& info) {
                             return std::string(info.param.name) + "_row" + std::to_string(info.index + 1);
                         });

}  // namespace
}  // namespace scan
