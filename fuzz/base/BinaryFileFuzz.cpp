// Reads arbitrary files through the positioned reader and the line reader.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "base/BinaryFile.h"
#include "base/TextLines.h"

// Each input goes through one scratch file; the process id in its name keeps fuzzing processes
// that run side by side off each other's file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/kg-fuzz-binaryfile-" + std::to_string(getpid());
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    base::BinaryFile file;
    if (file.Open(path, base::BinaryFile::Mode::Read)) {
        const std::uint64_t length = file.Length();
        // The first bytes pick positions to read, around and past the end.
        for (std::size_t i = 0; i + 1 < size && i < 16; i += 2) {
            // Two bytes give a little-endian number that is folded into 1 to length + 8, as
            // positions count from 1. With a length of 10, 17 gives 17 % 18 + 1 = 18, eight past
            // the last byte, where the bytes read must be zero.
            const std::uint64_t pos = (data[i] | (data[i + 1] << 8)) % (length + 8) + 1;
            const auto bytes = file.ReadBytes(pos, data[i] % 64);
            if (pos > length && !bytes.empty() && bytes[0] != 0) __builtin_trap();
            (void)file.ReadU32(pos);
        }
    }
    base::TextLineReader lines;
    if (lines.Open(path)) {
        std::size_t count = 0;
        for (std::string line; lines.Next(line);) {
            if (line.find_first_of("\r\n") != std::string::npos) __builtin_trap();
            // Input of n bytes cannot hold more than n + 1 lines, so a higher count means the
            // reader no longer advances.
            if (++count > size + 1) __builtin_trap();
        }
    }
    (void)base::SplitLines(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
