#pragma once
// The picture check of the writer of finds on Win32: a find is kept when the picture loader
// gives it a size of at least one pixel each way, and a GIF only with at least one frame. The
// check reads the stored file, or the find's bytes from memory before it is stored; both give
// the same answer for the same bytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/ByteReader.h"
#include "scan/CheckedFinds.h"
#include "scan/PictureChecksAhead.h"
#include "scan/Formats.h"
#include "scan/Host.h"

namespace scan::win {

// The checks throw std::bad_alloc when they run out of memory: that is no answer.
bool IsPictureFile(const std::string& path);
// `find` is the whole file as it would be stored; `format` chooses the loader as its extension.
bool IsPictureInMemory(base::ByteView find, Format format);
// The same answer, kept in `checked`: a find whose bytes and format were checked before gets the
// answer from there, without a second load.
bool IsPictureInMemory(base::ByteView find, Format format, CheckedFinds& checked);
// True when a find of `size` bytes that starts with `head` is sure to fail IsPictureFile, from
// those alone: every loader refuses a file past the budget's size unread, and the image library
// reads a find named .TGA as a TGA, whose header alone can break the budget.
bool IsRefusedByHead(base::ByteView head, std::uint64_t size, Format format);

// True when a find the loaders refuse is told as a picture too large to be checked, by the one
// rule of pictures/SizeTell.h, read as its own format (`format`, or the stored file's
// extension): `bytes` is the whole find when it holds all `size` bytes, else its first bytes as
// IsRefusedByHead gets them.
bool IsTooLargeToCheck(base::ByteView bytes, std::uint64_t size, Format format);
bool IsTooLargeFileToCheck(const std::string& path);
// Why the loader cannot decode the stored find at `path`, a picture of its kind (a TIFF's, read
// whole up to a bound); empty when it cannot tell.
std::string StoredKindNotDecoded(const std::string& path);
// The same rule for a find longer than its detector takes, read through `read`.
bool HeaderLooksWrittenFor(const FindRead& read, std::uint64_t size, Format format);

// IsPictureInMemory with the answers kept, and the finds the engine offers ahead checked on
// worker threads: only JPEG finds, whose loader keeps all its state in the call.
class MemoryPictureCheck {
   public:
    MemoryPictureCheck();
    bool IsPicture(base::ByteView find, Format format);
    void Offer(base::ByteView find, Format format) noexcept;
    void DropOffered() { ahead_.Drop(); }
    std::size_t MadeAhead() const { return madeAhead_; }  // answers taken from the workers

   private:
    CheckedFinds checked_;
    PictureChecksAhead ahead_;
    bool libraryLoaded_ = false;  // by this thread, before a worker uses it
    std::size_t madeAhead_ = 0;
};

}  // namespace scan::win
