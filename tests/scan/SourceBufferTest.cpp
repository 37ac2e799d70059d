#include "scan/SourceBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"

namespace scan {
namespace {

// Reads land on memory that holds old bytes: what does not come from the file must read as 0.
TEST(SourceBuffer, ReadsGiveZerosBeforeTheFirstAndPastTheLastByte) {
    testing_support::TempDir dir;
    std::string content(3 * SourceBuffer::kLookBehind, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 26);
    testing_support::WriteFile(dir.File("f.bin"), content);
    SourceBuffer source;
    ASSERT_TRUE(source.Open(dir.File("f.bin")));
    const auto length = static_cast<std::int64_t>(content.size());
    // Whether from the buffer or from the file, the answer is the same.
    for (const bool buffered : {false, true}) {
        if (buffered) {
            ASSERT_TRUE(source.LoadBlock(1, content.size()));
        }
        const struct {
            std::int64_t position;
            std::size_t count;
        } cases[] = {{1, 10}, {-3, 8}, {-20, 8}, {length - 4, 10}, {length + 1, 5}, {-2, content.size() + 10}};
        for (const auto& c : cases) {
            std::vector<std::uint8_t> out(c.count, 0xEE);
            std::vector<std::uint8_t> expected(c.count, 0);
            std::size_t fromFile = 0;
            for (std::size_t i = 0; i < c.count; ++i) {
                const std::int64_t at = c.position + static_cast<std::int64_t>(i);
                if (at >= 1 && at <= length) {
                    expected[i] = static_cast<std::uint8_t>(content[static_cast<std::size_t>(at - 1)]);
                    ++fromFile;
                }
            }
            EXPECT_EQ(source.Read(c.position, out), fromFile) << c.position << " buffered " << buffered;
            EXPECT_EQ(out, expected) << c.position << " buffered " << buffered;
        }
    }
}

}  // namespace
}  // namespace scan
