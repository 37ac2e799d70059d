#pragma once
// A file made new for writing, written straight through the platform's own calls: no runtime
// buffer in between, so a find held in memory takes one write.

#include <atomic>
#include <cstdint>
#include <span>
#include <string>

namespace scan {

#ifdef _WIN32
// The errno of a platform error at a create, a write or a close: a full disk is ENOSPC.
int ErrnoOfNewFileError(unsigned long error);
#endif

class NewFile {
public:
    NewFile() = default;
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Creates `path` for writing; never opens one that exists (errno EEXIST then, as for a
    // folder of that name). On failure errno says why.
    bool Create(const std::string& path);
    // Writes all of `bytes` after what was written; false (errno set) when any is left unwritten.
    bool Write(std::span<const std::uint8_t> bytes);
    // Closes the file; false (errno set) when the platform reports a failure at the close.
    bool Close();

#ifdef _WIN32
    using Handle = void*;
#else
    using Handle = int;
#endif
    // A test's seam: while set, closes the handle in place of the platform's close and answers
    // as it would (false with the platform's error set).
    static inline std::atomic<bool (*)(Handle)> closeForTest{nullptr};

private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

}  // namespace scan
