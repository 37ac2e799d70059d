/*
 * Checks the file, text, byte and arithmetic helpers by feeding them small known inputs and
 * comparing exact results. The file tests put their bytes in a temporary folder, act through the
 * helper, then compare what comes back. File positions count from 1, while offsets in the
 * in-memory reader count from 0. Short reads, gaps, overflow and a missing file are checked
 * through zeros, empty results or false.
 */
#include <gtest/gtest.h>

#include <array>

#include "TempDir.h"
#include "base/BinaryFile.h"
#include "base/ByteReader.h"
#include "base/Checked.h"
#include "base/RuntimeError.h"
#include "base/TextLines.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(BinaryFile, ReadsLittleEndianAtOneBasedPositionsWithZeroPastTheEnd) {
    TempDir dir;
    const std::string path = dir.File("data.bin");
    WriteFile(path, std::string("\x01\x02\x03\x04\x05", 5));
    for (const auto mode : {base::BinaryFile::Mode::Read, base::BinaryFile::Mode::ReadLarge}) {
        SCOPED_TRACE(static_cast<int>(mode));
        base::BinaryFile f;
        ASSERT_TRUE(f.Open(path, mode));
        EXPECT_EQ(f.Length(), 5u);
        EXPECT_EQ(f.ReadU8(1), 0x01);
        EXPECT_EQ(f.ReadU16(2), 0x0302);  // follows on from the last read
        EXPECT_EQ(f.ReadU32(1), 0x04030201u);  // back again
        EXPECT_EQ(f.ReadU32(3), 0x00050403u);  // crosses the end: zero fill
        EXPECT_EQ(f.ReadU32(99), 0u);
        EXPECT_EQ(f.ReadU16(1), 0x0201);  // after reads at the end
        // The nines show that the unread tail is overwritten: positions 4 and 5 give two bytes,
        // and the other two become 0.
        std::array<std::uint8_t, 4> out{9, 9, 9, 9};
        EXPECT_EQ(f.Read(4, out), 2u);
        EXPECT_EQ(out, (std::array<std::uint8_t, 4>{4, 5, 0, 0}));
        EXPECT_FALSE(f.Write(1, out));  // read-only
        EXPECT_FALSE(f.Open(dir.Path().string(), mode));  // a folder is no file to read
    }
}

TEST(BinaryFile, WritesAtPositionsAndFillsGapsWithZeros) {
    TempDir dir;
    const std::string path = dir.File("out.bin");
    base::BinaryFile f;
    ASSERT_TRUE(f.Open(path, base::BinaryFile::Mode::Create));
    const std::uint8_t ab[] = {'A', 'B'};
    ASSERT_TRUE(f.Write(1, ab));
    ASSERT_TRUE(f.Write(6, ab));
    // The first two writes leave AB, three zeros, AB. This one replaces positions 2 and 3, so B
    // and one zero give way and the length stays 7.
    ASSERT_TRUE(f.Write(2, ab));
    f.Close();
    EXPECT_EQ(ReadFile(path), std::string("AAB\0\0AB", 7));
    EXPECT_FALSE(f.Open(dir.File("missing.bin"), base::BinaryFile::Mode::Read));
    EXPECT_EQ(base::FileLength(path), 7u);
    EXPECT_FALSE(base::FileLength(dir.File("missing.bin")));
}

TEST(TextLines, EndAtCrLfLfOrCr) {
    TempDir dir;
    const std::string path = dir.File("lines.txt");
    WriteFile(path, "one\r\ntwo\nthree\rfour\r\n\r\nlast");
    base::TextLineReader r;
    ASSERT_TRUE(r.Open(path));
    std::vector<std::string> lines;
    for (std::string line; r.Next(line);) lines.push_back(line);
    const std::vector<std::string> expected{"one", "two", "three", "four", "", "last"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(base::SplitLines("one\r\ntwo\nthree\rfour\r\n\r\nlast"), expected);
    // A line end closes its line and starts no new one at the end of the text, whereas the doubled
    // one above yields an empty line.
    EXPECT_EQ(base::SplitLines("a\r\n"), std::vector<std::string>{"a"});
}

TEST(ByteReader, FailureIsStickyAndReadsStayInside) {
    const std::uint8_t bytes[] = {0x34, 0x12, 0x78, 0x56, 0xFF};
    base::ByteReader r(bytes);
    EXPECT_EQ(r.U16Le(), 0x1234);
    EXPECT_EQ(r.U16Be(), 0x7856);
    EXPECT_TRUE(r.Ok());
    // Four of the five bytes are used up, so a four-byte read cannot be met: it gives 0 and marks
    // the reader failed.
    EXPECT_EQ(r.U32Le(), 0u);
    EXPECT_FALSE(r.Ok());
    r.At(0).U8();
    EXPECT_FALSE(r.Ok());  // a later good read does not clear the failure
    base::ByteReader s(bytes);
    EXPECT_EQ(s.At(1).U32Le(), 0xFF567812u);
    // The read from offset 1 ended exactly at the end, which is still good. One more byte fails.
    EXPECT_TRUE(s.BytesView(1).empty());
    EXPECT_FALSE(s.Ok());
}

TEST(Checked, ReportsOverflow) {
    // Adding 15 lands on the largest 32-bit value; 16 would wrap to 0, as 65536 * 65536 would.
    EXPECT_EQ(base::CheckedAdd<std::uint32_t>(0xFFFFFFF0u, 15), 0xFFFFFFFFu);
    EXPECT_FALSE(base::CheckedAdd<std::uint32_t>(0xFFFFFFF0u, 16));
    EXPECT_FALSE(base::CheckedMul<std::uint32_t>(65536, 65536));
    EXPECT_TRUE(base::RangeFits<std::uint64_t>(2, 3, 5));
    // 3 plus the largest 64-bit value wraps to 2, which a plain sum compared with 5 would accept.
    EXPECT_FALSE(base::RangeFits<std::uint64_t>(3, ~0ull, 5));
}

TEST(RuntimeError, CarriesNumberSourceAndText) {
    try {
        throw base::RuntimeError(1049, "cFileIcon", "Not an Icon File");
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.Number(), 1049);
        EXPECT_EQ(e.Source(), "cFileIcon");
        EXPECT_STREQ(e.what(), "Not an Icon File");
    }
}

}  // namespace
