/*
 * Makes a file, writes spans to it in full and closes it, with one set of methods for Win32 and
 * one for POSIX. Create must succeed before Write; the handle member doubles as the open state,
 * null or -1 meaning closed. Failures return false with errno set, which the Windows half
 * translates from GetLastError, so a full disk reads as ENOSPC on both.
 */
#include "scan/NewFile.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <limits>

#include "base/BinaryFile.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace scan {

// A failed close goes unseen here; call Close first to learn of it.
NewFile::~NewFile() { Close(); }

#ifdef _WIN32

int ErrnoOfNewFileError(unsigned long error) {
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return ENOSPC;
    return base::ErrnoOfOpenError(error);
}

bool NewFile::Create(const std::string& path) {
    Close();
    // As the C runtime creates a file with _O_CREAT | _O_EXCL, without the calls it adds.
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        errno = ErrnoOfNewFileError(GetLastError());
        return false;
    }
    handle_ = h;
    return true;
}

bool NewFile::Write(std::span<const std::uint8_t> bytes) {
    if (!handle_) {
        errno = EBADF;
        return false;
    }
    while (!bytes.empty()) {
        // WriteFile counts in 32 bits: a 5 GiB span goes out as 4 GiB less one byte, then the
        // rest.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::numeric_limits<DWORD>::max()));
        DWORD done = 0;
        if (!WriteFile(static_cast<HANDLE>(handle_), bytes.data(), want, &done, nullptr)) {
            errno = ErrnoOfNewFileError(GetLastError());
            return false;
        }
        if (done == 0) {
            errno = ENOSPC;  // a file that takes nothing more: its disk is full
            return false;
        }
        bytes = bytes.subspan(done);
    }
    return true;
}

bool NewFile::Close() {
    if (!handle_) return true;
    const auto close = closeForTest.load();
    const bool ok = close ? close(handle_) : CloseHandle(static_cast<HANDLE>(handle_)) != 0;
    // Failures other than a full disk are all told as EIO.
    if (!ok) errno = ErrnoOfNewFileError(GetLastError()) == ENOSPC ? ENOSPC : EIO;
    handle_ = nullptr;
    return ok;
}

#else

bool NewFile::Create(const std::string& path) {
    Close();
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd_ >= 0;
}

bool NewFile::Write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
        // A signal came before any byte was written, so the same bytes are tried again.
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return false;
        if (done == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(done));
    }
    return true;
}

bool NewFile::Close() {
    if (fd_ < 0) return true;
    const auto close = closeForTest.load();
    const bool ok = close ? close(fd_) : ::close(fd_) == 0;
    // Cleared even after a failed close: the number may soon belong to another file, which a
    // second close would hit.
    fd_ = -1;
    return ok;
}

#endif

}  // namespace scan
