/*
 * Gives random access to a file by positions that count from 1, over either a C stream or, for
 * ReadLarge on Windows, a bare system handle. Open sets one of the two and Close clears both, so
 * the other methods test which one is set. Reads and writes go through Seek, which takes an offset
 * from 0 and skips the system call when the remembered position already matches. That memory is
 * kept only for ReadLarge files, and whatever moves the file pointer must update it or mark it
 * unknown.
 */
#include "base/BinaryFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "base/LongPath.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace base {
namespace {

#ifdef _WIN32
int Seek64(std::FILE* f, std::uint64_t offset) { return _fseeki64(f, static_cast<__int64>(offset), SEEK_SET); }
using FileStat = struct _stati64;
int StatOf(std::FILE* f, FileStat* st) { return _fstati64(_fileno(f), st); }

std::optional<std::uint64_t> SizeOf(void* handle) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(static_cast<HANDLE>(handle), &size) || size.QuadPart < 0) return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

// Reads from the file pointer on; the count of bytes read. (A read at an offset of its own
// would cost Wine a call to its server for the completion of every read.)
std::size_t ReadOn(void* handle, std::span<std::uint8_t> out) {
    std::size_t got = 0;
    // ReadFile takes a 32-bit count, so a larger span needs several rounds. A success with zero
    // bytes means the end of the file.
    while (got < out.size()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(out.size() - got, std::numeric_limits<DWORD>::max()));
        DWORD n = 0;
        if (!ReadFile(static_cast<HANDLE>(handle), out.data() + got, want, &n, nullptr) || n == 0) break;
        got += n;
    }
    return got;
}
#else
int Seek64(std::FILE* f, std::uint64_t offset) { return fseeko(f, static_cast<off_t>(offset), SEEK_SET); }
using FileStat = struct stat;
int StatOf(std::FILE* f, FileStat* st) { return fstat(fileno(f), st); }
#endif

}  // namespace

#ifdef _WIN32
// Translates a Windows open error to errno, so that a caller of Open finds the reason in the same
// place as after a failed fopen. Codes not listed become EINVAL.
int ErrnoOfOpenError(unsigned long error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_DRIVE:
        case ERROR_NO_MORE_FILES: case ERROR_BAD_PATHNAME: case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME: case ERROR_INVALID_NAME: case ERROR_FILENAME_EXCED_RANGE:
            return ENOENT;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_ACCESS_DENIED: case ERROR_CURRENT_DIRECTORY: case ERROR_NETWORK_ACCESS_DENIED:
        case ERROR_CANNOT_MAKE: case ERROR_FAIL_I24: case ERROR_DRIVE_LOCKED: case ERROR_SEEK_ON_DEVICE:
        case ERROR_NOT_LOCKED: case ERROR_LOCK_FAILED: case ERROR_INVALID_ACCESS:
        case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_NOT_ENOUGH_MEMORY: case ERROR_OUTOFMEMORY: case ERROR_NOT_ENOUGH_QUOTA:
            return ENOMEM;
        default:
            return EINVAL;
    }
}
#endif

BinaryFile::~BinaryFile() { Close(); }

// The assignment closes what this object holds first, so the members must already have their empty
// initial values here.
BinaryFile::BinaryFile(BinaryFile&& other) noexcept { *this = std::move(other); }

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        Close();
        // The source is left closed, so its destructor cannot close the file a second time. Its
        // writable_ and position_ may stay, as they are not consulted without an open file and a
        // known position.
        file_ = std::exchange(other.file_, nullptr);
        writable_ = other.writable_;
        large_ = std::exchange(other.large_, false);
        positionKnown_ = std::exchange(other.positionKnown_, false);
        position_ = other.position_;
        openedLength_ = std::exchange(other.openedLength_, std::nullopt);
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

bool BinaryFile::Open(const std::string& path, Mode mode) {
    Close();
#ifdef _WIN32
    if (mode == Mode::ReadLarge) {
        // Opened as the runtime opens a file for reading; a folder does not open this way.
        const HANDLE h = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            errno = ErrnoOfOpenError(GetLastError());
            return false;
        }
        handle_ = h;
        writable_ = false;
        // If the size cannot be had now, this stays empty and Length asks the handle again.
        openedLength_ = SizeOf(handle_);
        positionKnown_ = true;  // a new handle reads from the start
        position_ = 0;
        return true;
    }
#endif
    switch (mode) {
        case Mode::Read:
        case Mode::ReadLarge:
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
    writable_ = mode != Mode::Read && mode != Mode::ReadLarge;
    if (!file_) return false;
    if (!writable_) {
        // Measured once: a read-only file's length is asked for right after it opens. A folder
        // opens for reading on some platforms (and fails at the first read): here it does not.
        FileStat st{};
        // The status comes from the descriptor, not the stream, so the stream is still untouched
        // when setvbuf is called below, as setvbuf requires.
        if (StatOf(file_, &st) == 0) {
            if ((st.st_mode & S_IFMT) == S_IFDIR) {
                // Closed before errno is set, because fclose may change errno.
                Close();
                errno = EISDIR;
                return false;
            }
            if (st.st_size >= 0) openedLength_ = static_cast<std::uint64_t>(st.st_size);
        }
    }
    // Every read is a large one straight into the caller's memory: the runtime's buffer would
    // only copy the bytes once more (and read a file's last bytes twice).
    if (mode == Mode::ReadLarge) {
        // If the runtime refuses to drop its buffer, the file still works: large_ stays false and
        // each read seeks first.
        large_ = std::setvbuf(file_, nullptr, _IONBF, 0) == 0;
        positionKnown_ = large_;
        position_ = 0;
    }
    return true;
}

void BinaryFile::Close() {
#ifdef _WIN32
    if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
#endif
    handle_ = nullptr;
    if (file_) std::fclose(file_);
    file_ = nullptr;
    large_ = false;
    positionKnown_ = false;
    openedLength_.reset();
}

bool BinaryFile::Seek(std::uint64_t offset) {
    if (positionKnown_ && offset == position_) return true;  // reads that follow on need no call
    // Forgotten before the attempt, so that after a failed seek the next call does not trust an
    // old position.
    positionKnown_ = false;
#ifdef _WIN32
    if (handle_) {
        LARGE_INTEGER to{};
        to.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(static_cast<HANDLE>(handle_), to, nullptr, FILE_BEGIN)) return false;
        position_ = offset;
        positionKnown_ = true;
        return true;
    }
#endif
    if (!file_) return false;
    if (Seek64(file_, offset) != 0) return false;
    position_ = offset;
    // Other modes do not remember the position, so each of their reads and writes really seeks. C
    // also demands this between a read and a write on the same stream, and it lets Write leave
    // position_ alone.
    positionKnown_ = large_;
    return true;
}

std::uint64_t BinaryFile::Length() const {
    // Set only for read-only files, so growth after the opening is not seen. A writable file is
    // measured at each call.
    if (openedLength_) return *openedLength_;
#ifdef _WIN32
    if (handle_) return SizeOf(handle_).value_or(0);
#endif
    if (!file_) return 0;
    // Bytes still in the stream's buffer are not in the file's status yet; without the flush Write
    // would take the file for shorter than it is.
    if (writable_) std::fflush(file_);
    FileStat st{};
    if (StatOf(file_, &st) != 0 || st.st_size < 0) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

// Returns the count really read and zeroes the rest of the span. Position 0, a closed file or a
// failed seek gives 0 and all zeros.
std::size_t BinaryFile::Read(std::uint64_t position, std::span<std::uint8_t> out) {
    std::size_t got = 0;
#ifdef _WIN32
    if (handle_ && position != 0 && !out.empty() && Seek(position - 1)) {
        got = ReadOn(handle_, out);
        position_ += got;
        // A short read may be the end or an error, so the pointer is not relied on and the next
        // read seeks.
        if (got < out.size()) positionKnown_ = false;
    }
#endif
    if (file_ && position != 0 && !out.empty() && Seek(position - 1)) {
        got = std::fread(out.data(), 1, out.size(), file_);
        position_ += got;
        if (got < out.size()) positionKnown_ = false;  // at the end, or failed: the next read seeks
    }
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

// Little-endian on any machine. Bytes past the end count as zero: at position 9 of a 10-byte file
// ending in 34 12 (hex) the result is 0x00001234, so a caller that must tell missing bytes from
// zeros needs Read's count.
std::uint32_t BinaryFile::ReadU32(std::uint64_t position) {
    std::uint8_t b[4];
    Read(position, b);
    return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
           (std::uint32_t{b[3]} << 24);
}

// Works on streams only, in the modes ReadWrite and Create. True means the stream took all the
// bytes; they may sit in its buffer until Flush or Close.
bool BinaryFile::Write(std::uint64_t position, std::span<const std::uint8_t> data) {
    if (!file_ || !writable_ || position == 0) return false;
    // Writing beyond the end first fills the gap with zeros, as a positioned write does.
    const std::uint64_t length = Length();
    if (position - 1 > length) {
        if (!Seek(length)) return false;
        static constexpr std::uint8_t kZeros[4096] = {};
        // With a length of 10 and position 15, the gap is 15 - 1 - 10 = 4 zeros at offsets 10 to
        // 13, and the data starts at offset 14.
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
    if (NeedsWideCalls(path)) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
        // The size comes in two 32-bit halves; widening the high one before the shift keeps its
        // bits. High 1 and low 5 give 4294967301.
        return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    }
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
