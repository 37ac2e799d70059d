// The search of all signatures at once against one search per signature: the same match lists,
// and a scan that leaves the same store, the same result rows and the same match count.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "EngineFixture.h"
#include "scan/BlockSearch.h"
#include "scan/Search.h"
#include "scan/SignatureTable.h"

namespace scan {
namespace {

using testing::Bytes;

std::vector<const SignatureRow*> AllRows() {
    std::vector<const SignatureRow*> rows;
    for (const SignatureRow& row : AllSignatures()) rows.push_back(&row);
    return rows;
}

// Random bytes drawn mostly from the signatures' own bytes, with whole signatures laid in.
Bytes SignatureSoup(std::mt19937& rng, std::size_t size) {
    const auto rows = AllRows();
    Bytes alphabet;
    for (const SignatureRow* row : rows) alphabet += row->pattern;
    Bytes out(size, '\0');
    for (char& c : out) c = alphabet[rng() % alphabet.size()];
    for (std::size_t n = size / 24; n > 0 && size > 0; --n) {
        const std::string_view pattern = rows[rng() % rows.size()]->pattern;
        const std::size_t at = rng() % size;
        out.replace(at, std::min(pattern.size(), size - at), pattern.substr(0, size - at));
    }
    return out;
}

Bytes RandomBytes(std::mt19937& rng, std::size_t size) {
    Bytes out(size, '\0');
    for (char& c : out) c = static_cast<char>(rng());
    return out;
}

// Every signature repeated back to back, once aligned and once shifted by a byte.
Bytes Floods(std::size_t each) {
    Bytes out;
    for (const SignatureRow& row : AllSignatures()) {
        for (int shift = 0; shift < 2; ++shift) {
            out += Bytes(static_cast<std::size_t>(shift), '\x55');
            for (std::size_t n = 0; n < each; n += row.pattern.size()) out += row.pattern;
        }
    }
    return out;
}

// Each row's matches by a byte-by-byte search of the whole block.
void ExpectNaiveLists(const Bytes& input, std::span<const SignatureRow* const> rows, const std::string& what) {
    const base::ByteView block = AsBytes(input);
    BlockMatches matches;
    matches.Find(block, rows);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<std::uint32_t> expected;
        for (std::size_t at = 0; at + rows[r]->pattern.size() <= block.size(); ++at) {
            if (BytesAt(block, at + 1, rows[r]->pattern)) expected.push_back(static_cast<std::uint32_t>(at));
        }
        EXPECT_EQ(matches.Of(r), expected) << what << ", row " << r + 1;
    }
}

TEST(BlockMatches, EqualOneSearchPerSignature) {
    std::mt19937 rng(18);
    std::vector<Bytes> inputs = {Bytes(), Bytes(1, '\0'), Bytes(4096, '\0'), Bytes(100, '\xFF'), Floods(64)};
    for (std::size_t size = 0; size < 48; ++size) inputs.push_back(SignatureSoup(rng, size));
    for (std::size_t size : {1000u, 4097u, 65536u}) {
        inputs.push_back(SignatureSoup(rng, size));
        inputs.push_back(RandomBytes(rng, size));
    }
    // Each signature ending exactly at the end, and cut by one byte, past the 16-byte steps.
    for (const SignatureRow& row : AllSignatures()) {
        for (std::size_t lead = 0; lead < 40; lead += 7) {
            inputs.push_back(Bytes(lead, '\x55') + Bytes(row.pattern));
            inputs.push_back(Bytes(lead, '\x55') + Bytes(row.pattern.substr(0, row.pattern.size() - 1)));
        }
    }
    const auto rows = AllRows();
    for (std::size_t i = 0; i < inputs.size(); ++i) ExpectNaiveLists(inputs[i], rows, "input " + std::to_string(i));
}

// The pair each pattern is searched by follows the block's bytes: blocks made mostly of one
// byte of the patterns move it to other places. Near-misses (one byte of a signature changed)
// lie beside the whole signatures, at the block's first and last bytes too.
TEST(BlockMatches, EqualOneSearchPerSignatureWhateverPairIsChosen) {
    std::mt19937 rng(19);
    const auto rows = AllRows();
    std::string background;
    for (const SignatureRow* row : rows) background += row->pattern;
    std::sort(background.begin(), background.end());
    background.erase(std::unique(background.begin(), background.end()), background.end());
    for (const char common : background) {
        Bytes block(3000 + rng() % 3000, common);
        for (char& c : block) {
            if (rng() % 4 == 0) c = static_cast<char>(rng());
        }
        for (int n = 0; n < 60; ++n) {
            Bytes planted(rows[rng() % rows.size()]->pattern);
            if (n % 2 == 1) planted[rng() % planted.size()] ^= static_cast<char>(1 + rng() % 255);
            const std::size_t at = n < 4 ? (n < 2 ? 0 : block.size() - planted.size()) : rng() % (block.size() - 16);
            block.replace(at, planted.size(), planted);
        }
        ExpectNaiveLists(block, rows, "mostly byte " + std::to_string(static_cast<std::uint8_t>(common)));
    }
}

// A table of some rows, in another order: the lists follow the table given, and one block's
// lists do not leak into the next.
TEST(BlockMatches, ListsFollowTheTableGiven) {
    std::mt19937 rng(20);
    auto rows = AllRows();
    const Bytes soup = SignatureSoup(rng, 20000);
    ExpectNaiveLists(soup, rows, "all rows");
    std::reverse(rows.begin(), rows.end());
    rows.resize(rows.size() / 2);
    ExpectNaiveLists(soup, rows, "half the rows, reversed");
    ExpectNaiveLists(RandomBytes(rng, 3000), rows, "random after soup");
    const std::vector<const SignatureRow*> one = {rows[3]};
    ExpectNaiveLists(Floods(256), one, "one row");
}

// Rows of their own: 40 two-byte patterns (more pairs than the search's 32 classes) and longer
// ones around them, so that bytes of different pairs meet in random blocks.
TEST(BlockMatches, MorePairsThanClasses) {
    std::mt19937 rng(21);
    std::vector<std::string> patterns;
    for (int k = 0; k < 40; ++k) patterns.push_back({static_cast<char>('A' + k % 8), static_cast<char>('a' + k / 8)});
    patterns.push_back("AaBbCc");
    patterns.push_back("aA");
    patterns.push_back(std::string("\0\0", 2));
    std::vector<SignatureRow> own;
    for (const std::string& pattern : patterns) own.push_back({"BMP", pattern, 0, nullptr, 0});
    std::vector<const SignatureRow*> rows;
    for (const SignatureRow& row : own) rows.push_back(&row);
    for (int n = 0; n < 20; ++n) {
        Bytes block(1 + rng() % 3000, '\0');
        for (char& c : block) c = "AaBbCcDdEeFfGgHh\0"[rng() % 17];
        ExpectNaiveLists(block, rows, "block " + std::to_string(n));
    }
}

class SameStore : public testing::EngineFixture {
protected:
    struct Outcome {
        std::map<std::string, Bytes> finds;  // format code/relative path -> bytes
        std::vector<std::string> rows;
        std::uint64_t matches = 0;
        long long doEvents = 0;
    };

    Outcome ScanWith(const std::string& path, BlockSearchMode mode) {
        TearDownStore();
        state.MatchCount = 0;
        host.doEvents = 0;
        EXPECT_TRUE(store.EnsureFormatFolders(host, state.texts));
        BuildSignatureTable(state);
        state.ScanIdle = false;
        ScanFile(state, path, mode);
        state.ScanIdle = true;
        Outcome out;
        for (const FormatInfo& info : kFormats) {
            for (auto& [name, bytes] : Finds(info.format)) out.finds[std::string(info.code) + "/" + name] = bytes;
        }
        for (const ResultRow& row : host.rows) {
            out.rows.push_back(row.type + "|" + row.size + "|" + row.findName + "|" + row.findPath);
        }
        out.matches = state.MatchCount;
        out.doEvents = host.doEvents;
        return out;
    }

    void ExpectSameScan(const std::string& what, const Bytes& bytes) {
        SCOPED_TRACE(what);
        const std::string path = Input("in.bin", bytes);
        const Outcome sequential = ScanWith(path, BlockSearchMode::OnePassPerSignature);
        const Outcome combined = ScanWith(path, BlockSearchMode::AllAtOnce);
        EXPECT_EQ(combined.matches, sequential.matches);
        EXPECT_EQ(combined.doEvents, sequential.doEvents);
        EXPECT_EQ(combined.rows, sequential.rows);
        ASSERT_EQ(combined.finds.size(), sequential.finds.size());
        for (auto a = combined.finds.begin(), b = sequential.finds.begin(); a != combined.finds.end(); ++a, ++b) {
            EXPECT_EQ(a->first, b->first);
            EXPECT_TRUE(testing::SameBytes(a->second, b->second)) << a->first;
        }
    }

    // The test files of every format, each once, between random bytes.
    static Bytes EveryFormatEmbedded(std::mt19937& rng) {
        static const char* const kMedia[] = {".ico", ".cur", ".ani", ".bmp", ".gif", ".jpg", ".png", ".tif", ".pcx",
                                             ".ppm", ".tga", ".ogg", ".wav", ".avi", ".asf", ".swf", ".mid", ".mp3",
                                             ".xm",  ".flc", ".fli", ".iff", ".emf", ".wmf", ".bik"};
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(KG_FIXTURE_DIR)) {
            const std::string ext = e.path().extension().string();
            for (const char* m : kMedia) {
                if (e.is_regular_file() && ext == m) files.push_back(e.path());
            }
        }
        std::sort(files.begin(), files.end());
        Bytes out = RandomBytes(rng, 4096);
        for (const auto& f : files) out += testing_support::ReadFile(f.string()) + RandomBytes(rng, 1000 + rng() % 3000);
        return out;
    }
};

TEST_F(SameStore, RandomAndEmbeddedInputs) {
    host.reencodedPcxLength = [](base::ByteView candidate) { return std::uint64_t{candidate.size()} / 2; };
    std::mt19937 rng(1018);
    for (int i = 0; i < 6; ++i) ExpectSameScan("soup " + std::to_string(i), SignatureSoup(rng, 3000 + rng() % 60000));
    ExpectSameScan("random", RandomBytes(rng, 200000));
    ExpectSameScan("floods", Floods(4096));
    const Bytes embedded = EveryFormatEmbedded(rng);
    ASSERT_GT(embedded.size(), 100000u);
    ExpectSameScan("every format", embedded);
    ExpectSameScan("every format twice in soup", SignatureSoup(rng, 5000) + embedded + SignatureSoup(rng, 5000) + embedded);
}

TEST_F(SameStore, InputsOverOneBlock) {
    std::mt19937 rng(2018);
    // Finds and signatures across the first block's end, which the second block sees again.
    Bytes big = RandomBytes(rng, static_cast<std::size_t>(kScanBlockSize) - 30000) + EveryFormatEmbedded(rng);
    big += SignatureSoup(rng, 200000);
    ExpectSameScan("two blocks", big);
}

TEST_F(SameStore, StopInTheMiddle) {
    std::mt19937 rng(3018);
    const Bytes soup = SignatureSoup(rng, 40000);
    for (long long after : {5LL, 200LL, 2000LL}) {
        host.onDoEvents = [this, after] {
            if (host.doEvents >= after) state.ScanIdle = true;
        };
        ExpectSameScan("stop after " + std::to_string(after), soup);
    }
}

}  // namespace
}  // namespace scan
