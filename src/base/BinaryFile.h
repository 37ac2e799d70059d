#pragma once
// Binary file access by 1-based position. Reads past the end of the file yield zero bytes,
// as the program's numbered-file reads do; writes past the end extend the file.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace base {

class BinaryFile {
public:
    enum class Mode {
        Read,       // existing file, read only
        ReadLarge,  // existing file, read only, in large pieces: no runtime buffer in between
        ReadWrite,  // created when missing, contents kept
        Create,     // created or emptied
    };

    BinaryFile() = default;
    ~BinaryFile();
    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    // A folder does not open, on any platform.
    bool Open(const std::string& path, Mode mode);
    void Close();
    bool IsOpen() const { return file_ != nullptr || handle_ != nullptr; }
    std::uint64_t Length() const;

    // Fills `out` from 1-based `position`; bytes past the end are zero. Returns the count of
    // bytes that really came from the file.
    std::size_t Read(std::uint64_t position, std::span<std::uint8_t> out);
    std::vector<std::uint8_t> ReadBytes(std::uint64_t position, std::size_t count);
    std::uint8_t ReadU8(std::uint64_t position);
    std::uint16_t ReadU16(std::uint64_t position);
    std::uint32_t ReadU32(std::uint64_t position);

    bool Write(std::uint64_t position, std::span<const std::uint8_t> data);
    bool Flush();

private:
    bool Seek(std::uint64_t offset);

    std::FILE* file_ = nullptr;
    bool writable_ = false;
    bool large_ = false;          // ReadLarge: no runtime buffer between the file and the reads
    bool positionKnown_ = false;  // then where the next read starts is position_ (0-based)
    std::uint64_t position_ = 0;
    std::optional<std::uint64_t> openedLength_;  // measured when a read-only file was opened
    // ReadLarge on Windows: the platform's own handle, read at positions. The runtime's file
    // asks the platform about the file at every open and length, each a call into Wine's
    // server or file system there.
    void* handle_ = nullptr;
};

// Length of a file in bytes, without a limit on the path's length; nullopt when it can't be read.
std::optional<std::uint64_t> FileLength(const std::string& path);

#ifdef _WIN32
// The C runtime's errno for a platform error of a failed open, as its own open sets it.
int ErrnoOfOpenError(unsigned long error);
#endif

}  // namespace base
