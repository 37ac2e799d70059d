#include "base/BinaryFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

namespace base {
namespace {

#ifdef _WIN32
int Seek64(std::FILE* f, std::uint64_t offset) { return _fseeki64(f, static_cast<__int64>(offset), SEEK_SET); }
std::int64_t Tell64(std::FILE* f) { return _ftelli64(f); }
#else
int Seek64(std::FILE* f, std::uint64_t offset) { return fseeko(f, static_cast<off_t>(offset), SEEK_SET); }
std::int64_t Tell64(std::FILE* f) { return ftello(f); }
#endif

}  // namespace

BinaryFile::~BinaryFile() { Close(); }

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), writable_(other.writable_) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        Close();
        file_ = std::exchange(other.file_, nullptr);
        writable_ = other.writable_;
    }
    return *this;
}

bool BinaryFile::Open(const std::string& path, Mode mode) {
    Close();
    switch (mode) {
        case Mode::Read:
            file_ = std::fopen(path.c_str(), "rb");
            break;
        case Mode::ReadWrite:
            file_ = std::fopen(path.c_str(), "r+b");
            if (!file_) file_ = std::fopen(path.c_str(), "w+b");
            break;
        case Mode::Create:
            file_ = std::fopen(path.c_str(), "w+b");
            break;
    }
    writable_ = mode != Mode::Read;
    return file_ != nullptr;
}

void BinaryFile::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool BinaryFile::Seek(std::uint64_t offset) { return file_ && Seek64(file_, offset) == 0; }

std::uint64_t BinaryFile::Length() const {
    if (!file_) return 0;
    std::fflush(file_);
    const std::int64_t here = Tell64(file_);
#ifdef _WIN32
    _fseeki64(file_, 0, SEEK_END);
#else
    fseeko(file_, 0, SEEK_END);
#endif
    const std::int64_t end = Tell64(file_);
    if (here >= 0) Seek64(file_, static_cast<std::uint64_t>(here));
    return end > 0 ? static_cast<std::uint64_t>(end) : 0;
}

std::size_t BinaryFile::Read(std::uint64_t position, std::span<std::uint8_t> out) {
    std::size_t got = 0;
    if (file_ && position != 0 && !out.empty() && Seek(position - 1)) got = std::fread(out.data(), 1, out.size(), file_);
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(got), out.end(), std::uint8_t{0});
    return got;
}

std::vector<std::uint8_t> BinaryFile::ReadBytes(std::uint64_t position, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    Read(position, bytes);
    return bytes;
}

std::uint8_t BinaryFile::ReadU8(std::uint64_t position) {
    std::uint8_t b[1];
    Read(position, b);
    return b[0];
}

std::uint16_t BinaryFile::ReadU16(std::uint64_t position) {
    std::uint8_t b[2];
    Read(position, b);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t BinaryFile::ReadU32(std::uint64_t position) {
    std::uint8_t b[4];
    Read(position, b);
    return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
           (std::uint32_t{b[3]} << 24);
}

bool BinaryFile::Write(std::uint64_t position, std::span<const std::uint8_t> data) {
    if (!file_ || !writable_ || position == 0) return false;
    // Writing beyond the end first fills the gap with zeros, as a positioned write does.
    const std::uint64_t length = Length();
    if (position - 1 > length) {
        if (!Seek(length)) return false;
        static constexpr std::uint8_t kZeros[4096] = {};
        for (std::uint64_t gap = position - 1 - length; gap > 0;) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(gap, sizeof kZeros));
            if (std::fwrite(kZeros, 1, n, file_) != n) return false;
            gap -= n;
        }
    }
    if (!Seek(position - 1)) return false;
    return std::fwrite(data.data(), 1, data.size(), file_) == data.size();
}

bool BinaryFile::Flush() { return file_ && std::fflush(file_) == 0; }

std::optional<std::uint64_t> FileLength(const std::string& path) {
#ifdef _WIN32
    struct _stati64 st {};
    if (_stati64(path.c_str(), &st) != 0) return std::nullopt;
#else
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
#endif
    if (st.st_size < 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace base
