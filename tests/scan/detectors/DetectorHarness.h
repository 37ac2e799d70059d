#pragma once
// Scans byte strings with the real engine (block scanner, detectors, writer, store) in a folder
// of their own, and tells what each kept find holds.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "TempDir.h"
#include "scan/Formats.h"
#include "scan/HeadlessHost.h"
#include "scan/ScanState.h"
#include "scan/Scanner.h"
#include "scan/Store.h"

namespace scan::testing {

struct Find {
    std::string format;
    std::string bytes;  // the stored file, the writer's tail included
};

// Random bytes from 0x80 to 0xBF: every signature holds a byte outside that range, so none can
// start inside the filler.
inline std::string Filler(std::size_t size, std::uint32_t seed = 1) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(0x80 + (random() & 0x3F));
    return bytes;
}

// What the writer stores for a find of `length` bytes at 1-based `start` of `content`: the
// bytes (zero past the end of the file) and the format's tail.
inline std::string Stored(const std::string& content, std::int64_t start, std::int64_t length,
                          std::string_view format) {
    std::string bytes(static_cast<std::size_t>(length), '\0');
    for (std::int64_t i = 0; i < length; ++i) {
        const std::int64_t at = start - 1 + i;
        if (at >= 0 && at < static_cast<std::int64_t>(content.size())) bytes[i] = content[at];
    }
    if (format == "PCX") return bytes;
    if (format == "AVI") return bytes + std::string(3, '\0');
    return bytes + "\r\n";
}

inline std::string Fixture(const std::string& name) {
    return testing_support::ReadFile(std::string(KG_FIXTURE_DIR) + "/detectors/" + name);
}

// The copied length of a find: its stored bytes less the writer's tail.
inline std::int64_t CopiedLength(const Find& f) {
    const std::size_t tail = f.format == "PCX" ? 0 : f.format == "AVI" ? 3 : 2;
    return static_cast<std::int64_t>(f.bytes.size() - tail);
}

inline std::vector<std::int64_t> Lengths(const std::vector<Find>& finds) {
    std::vector<std::int64_t> lengths;
    for (const Find& f : finds) lengths.push_back(CopiedLength(f));
    return lengths;
}

// A file below one block: 1000 random bytes, the sample (from position 1001) and `after` more.
inline std::string Embedded(const std::string& sample, std::size_t after = 1000) {
    return Filler(1000, 11) + sample + Filler(after, 12);
}

class ScanRun {
   public:
    explicit ScanRun(const FormatFlags& flags = FormatFlags{})
        : store_((dir_.Path() / "app").string()), state_(host, store_) {
        state_.options.ScanFormatFlags = flags;
        state_.options.EnableExclude = false;
        state_.ScanIdle = false;
        store_.EnsureFormatFolders(host, state_.texts);
        BuildSignatureTable(state_);
        std::filesystem::create_directories(dir_.Path() / "src");
    }

    // Scans `content` as a file of its own; the finds it kept, in the order they were kept.
    std::vector<Find> Scan(const std::string& content, const std::string& name = "sample.bin",
                           BlockSearchMode mode = BlockSearchMode::AllAtOnce) {
        const std::string path = (dir_.Path() / "src" / name).string();
        testing_support::WriteFile(path, content);
        const std::size_t before = host.rows.size();
        ScanFile(state_, path, mode);
        std::vector<Find> finds;
        for (std::size_t i = before; i < host.rows.size(); ++i) {
            finds.push_back({host.rows[i].type, testing_support::ReadFile(host.rows[i].findPath)});
        }
        return finds;
    }

    // Scans with only `format` chosen.
    static std::vector<Find> Only(Format format, const std::string& content) {
        ScanRun run(FormatFlags::None().Set(format, true));
        return run.Scan(content);
    }

    // The folder that Scan writes its files into.
    std::string SourceFolder() const { return (dir_.Path() / "src").string(); }

    // The bytes of every find of a format in the store, in file-name order.
    std::vector<std::string> StoredFinds(Format format) const {
        std::vector<std::string> paths;
        const auto folder = dir_.Path() / "app" / std::string(Info(format).code);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) paths.push_back(entry.path().string());
        }
        std::sort(paths.begin(), paths.end());
        std::vector<std::string> finds;
        for (const std::string& path : paths) finds.push_back(testing_support::ReadFile(path));
        return finds;
    }

    ScanState& State() { return state_; }
    HeadlessHost host;

   private:
    testing_support::TempDir dir_;
    Store store_;
    ScanState state_;
};

// Little-endian and big-endian fields for the byte builders.
inline std::string Le16(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8)};
}
inline std::string Le32(std::uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }
inline std::string Be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

}  // namespace scan::testing
