#pragma once
// A scan engine in a temporary program folder with a headless host, and small byte builders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TempDir.h"
#include "scan/FileSystem.h"
#include "scan/HeadlessHost.h"
#include "scan/ScanState.h"
#include "scan/Scanner.h"
#include "scan/Store.h"

namespace scan::testing {

using Bytes = std::string;

inline void PutLe(Bytes& b, std::size_t at, std::uint64_t value, int width) {
    if (b.size() < at + width) b.resize(at + width, '\0');
    for (int i = 0; i < width; ++i) b[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Equal bytes, or where they first differ (without printing megabytes).
inline ::testing::AssertionResult SameBytes(const Bytes& actual, const Bytes& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    std::size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
    auto at = [i](const Bytes& b) { return i < b.size() ? std::to_string(static_cast<unsigned char>(b[i])) : "end"; };
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                         << ", first difference at byte " << i << ": " << at(actual) << " vs "
                                         << at(expected);
}

// `n` bytes that hold none of the table's signatures.
inline Bytes Padding(std::size_t n) { return Bytes(n, '\x55'); }

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() : store(dir.File("app")), state(host, store) {
        std::filesystem::create_directories(dir.File("app"));
        std::filesystem::create_directories(dir.File("in"));
    }

    std::string Input(const std::string& name, const Bytes& bytes) {
        const std::string path = dir.File("in/" + name);
        testing_support::WriteFile(path, bytes);
        return path;
    }

    // Scans one file with the chosen formats, as a scan command would.
    void Scan(const std::string& path) {
        ASSERT_TRUE(store.EnsureFormatFolders(host, state.texts));
        BuildSignatureTable(state);
        state.ScanIdle = false;
        ScanFile(state, path);
        state.ScanIdle = true;
    }

    // Opens a file as the scanned file, as the scanner does before its first block, so the
    // writer and the detectors can be called directly.
    void OpenAsScanned(const std::string& name, const Bytes& bytes) {
        const std::string path = Input(name, bytes);
        ASSERT_TRUE(store.EnsureFormatFolders(host, state.texts));
        ASSERT_TRUE(state.source.Open(path));
        state.SourceFilePath = path;
        state.SourceFileName = name;
        state.SourceFileLength = state.source.Length();
        state.WholeFileMode = state.SourceFileLength < static_cast<std::uint64_t>(kScanBlockSize);
        const auto count = std::min<std::uint64_t>(state.SourceFileLength, kScanBlockSize);
        ASSERT_TRUE(state.source.LoadBlock(1, static_cast<std::size_t>(count)));
        state.BlockStart = 1;
    }

    // Empties the store and the host's records, for the next case of a table.
    void TearDownStore() {
        state.source.Close();
        for (const FormatInfo& info : kFormats) std::filesystem::remove_all(store.FormatFolder(info.format));
        for (const FormatInfo& info : kFormats) store.SetCounter(info.format, 0);
        host.rows.clear();
        state.UsedDibPositions.clear();
    }

    // Every find of a format on disk: path relative to its format folder -> bytes.
    std::map<std::string, Bytes> Finds(Format f) const {
        std::map<std::string, Bytes> out;
        const std::filesystem::path root = store.FormatFolder(f);
        if (!std::filesystem::exists(root)) return out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
            if (!e.is_regular_file()) continue;
            out[std::filesystem::relative(e.path(), root).generic_string()] =
                testing_support::ReadFile(e.path().string());
        }
        return out;
    }

    testing_support::TempDir dir;
    HeadlessHost host;
    Store store;
    ScanState state;
};

}  // namespace scan::testing
