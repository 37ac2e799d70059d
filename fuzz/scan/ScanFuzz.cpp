// Scans arbitrary bytes as a file with every format chosen and an accept-all picture check;
// the finds go to a store in a temporary program folder that is emptied after each input.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "scan/HeadlessHost.h"
#include "scan/ScanState.h"
#include "scan/Scanner.h"
#include "scan/Store.h"

namespace {

struct Engine {
    Engine()
        : root(std::filesystem::temp_directory_path() / ("kg-fuzz-scan-" + std::to_string(getpid()))),
          store((root / "app").string()),
          state(host, store) {
        std::filesystem::create_directories(root / "app");
        // Stands in for the PCX codec: any candidate "re-encodes" to its own length.
        host.reencodedPcxLength = [](base::ByteView candidate) { return std::uint64_t{candidate.size()}; };
        scan::BuildSignatureTable(state);
    }
    scan::HeadlessHost host;
    std::filesystem::path root;
    scan::Store store;
    scan::ScanState state;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Engine engine;
    const std::string path = (engine.root / "input.bin").string();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    static bool foldersMade = false;
    if (!foldersMade && !engine.store.EnsureFormatFolders(engine.host, engine.state.texts)) __builtin_trap();
    foldersMade = true;
    engine.state.ScanIdle = false;
    scan::ScanFile(engine.state, path);
    engine.state.ScanIdle = true;
    if (engine.state.SourceFileLength != 0 || engine.state.SynthIconMode != 0 || engine.state.RawDibMode != 0) {
        __builtin_trap();  // the scan of a file must leave the state clean
    }
    if (engine.host.rows.empty()) return 0;
    for (const scan::FormatInfo& info : scan::kFormats) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(engine.store.FormatFolder(info.format), ec)) {
            std::filesystem::remove_all(e.path(), ec);
        }
        engine.store.SetCounter(info.format, 0);
    }
    engine.host.rows.clear();
    return 0;
}
