#include "pictures/AniPlatformCheck.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace pictures {
namespace {

constexpr std::uint64_t kChunkHeader = 8;
constexpr std::uint64_t kListHeader = 12;     // a list's header and its type
constexpr std::uint64_t kFormStart = 12;      // "RIFF", size, "ACON"
constexpr std::uint64_t kAnihBytes = 36;      // the header as the loader copies it
constexpr std::uint64_t kIconDirBytes = 6;
constexpr std::uint64_t kIconEntryBytes = 16;
constexpr std::uint64_t kBitmapHeaderBytes = 40;  // the loader reads it wherever the file goes on
constexpr std::uint32_t kFlagIcon = 1;
constexpr std::uint32_t kFlagSequence = 2;
constexpr std::uint32_t kMaxFrames = 32767;
constexpr std::uint32_t kMaxSteps = 32767;

// A size rounded up to even as the loader does it, in 32 bits: 0xFFFFFFFF becomes 0.
std::uint64_t Even(std::uint32_t n) { return static_cast<std::uint32_t>(n + 1) & ~1u; }

class Bytes {
   public:
    explicit Bytes(base::ByteView file) : file_(file) {}
    bool Holds(std::uint64_t at, std::uint64_t count) const {
        return at <= file_.size() && count <= file_.size() - at;
    }
    // 0 when the four bytes are not all in the file (callers check first).
    std::uint32_t U32(std::uint64_t at) const {
        if (!Holds(at, 4)) return 0;
        base::ByteReader r(file_);
        return r.At(static_cast<std::size_t>(at)).U32Le();
    }
    bool Tag(std::uint64_t at, const char* tag) const {
        if (!Holds(at, 4)) return false;
        for (int i = 0; i < 4; ++i) {
            if (file_[static_cast<std::size_t>(at) + i] != static_cast<unsigned char>(tag[i])) {
                return false;
            }
        }
        return true;
    }

   private:
    base::ByteView file_;
};

struct Found {
    std::uint64_t data = 0;  // offset of the chunk's data (after a list's type)
    std::uint32_t size = 0;  // the chunk's size field
};

// The loader's search for a chunk among the form's top-level chunks: header after header, each
// size rounded up to even, while a whole header (with a list's type) starts before the form's
// stated end less that header. Nothing found leaves `found` empty; false when a header it reads,
// or a chunk it steps over, reaches outside the file.
bool FindInForm(const Bytes& b, std::uint64_t formEnd, const char* id, bool list,
                std::optional<Found>& found) {
    const std::uint64_t header = list ? kListHeader : kChunkHeader;
    for (std::uint64_t at = kFormStart; at + header < formEnd;) {
        if (!b.Holds(at, header)) return false;
        const std::uint32_t size = b.U32(at + 4);
        const bool match = list ? b.Tag(at, "LIST") && b.Tag(at + 8, id) : b.Tag(at, id);
        if (match) {
            found = Found{at + header, size};
            return true;
        }
        if (!b.Holds(at + kChunkHeader, size)) return false;
        at += kChunkHeader + Even(size);
    }
    return true;
}

// An icon file of `size` bytes at `at`: its directory and every image it lists lie inside it,
// and a whole bitmap header lies in the file from each image's start. The loader measures a
// frame's images against the file's end, and finding none it reads through a null pointer.
bool IconInside(const Bytes& b, std::uint64_t at, std::uint64_t size) {
    if (size < kIconDirBytes + kIconEntryBytes) return false;
    const std::uint32_t head = b.U32(at);  // reserved 0 and type 1 or 2
    const std::uint32_t count = b.U32(at + 2) >> 16;
    if ((head & 0xFFFF) != 0 || ((head >> 16) != 1 && (head >> 16) != 2) || count == 0) {
        return false;
    }
    if (kIconDirBytes + kIconEntryBytes * count > size) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t entry = at + kIconDirBytes + kIconEntryBytes * i;
        const std::uint64_t imageSize = b.U32(entry + 8);
        const std::uint64_t imageAt = b.U32(entry + 12);
        if (imageSize < 4 || imageAt > size || imageSize > size - imageAt) return false;
        if (!b.Holds(at + imageAt, kBitmapHeaderBytes)) return false;
    }
    return true;
}

// The frames as the loader reads them from the list's start: `count` chunks one after another,
// whatever their ids, each stepped over by its stated size with no padding, each holding a
// whole icon file.
bool FramesInside(const Bytes& b, const Found& fram, std::uint32_t count,
                  std::vector<AniPlatformFrame>& frames) {
    // The list's own end, as its size field states it, and never past the file.
    const std::uint64_t listEnd = fram.data - 4 + fram.size;
    if (fram.size < 4 || !b.Holds(fram.data - 4, fram.size)) return false;
    std::uint64_t at = fram.data;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + kChunkHeader > listEnd) return false;
        const std::uint64_t size = b.U32(at + 4);
        if (size > listEnd - at - kChunkHeader) return false;
        if (!IconInside(b, at + kChunkHeader, size)) return false;
        frames.push_back(AniPlatformFrame{at + kChunkHeader, size});
        at += kChunkHeader + size;
    }
    return true;
}

// A table of a value per step, as the loader reads it: from the chunk's data on, as far as the
// steps go, whatever the chunk's own size.
bool TableInFile(const Bytes& b, const Found& table, std::uint32_t steps) {
    return b.Holds(table.data, std::uint64_t{steps} * 4);
}

// The step tables: "seq " (when the header says so; without one the loader takes a step per
// frame) and "rate" (when present). Steps past the frames, and sequence values past them, send
// the loader nowhere outside the file.
bool StepsInside(const Bytes& b, std::uint64_t formEnd, std::uint32_t frames, std::uint32_t steps,
                 bool sequence) {
    if (steps > kMaxSteps) return false;  // more fail, and the loader's own count wraps round
    std::optional<Found> rate, seq;
    if (sequence) {
        if (!FindInForm(b, formEnd, "seq ", false, seq)) return false;
        if (!seq) steps = frames;
        if (seq && !TableInFile(b, *seq, steps)) return false;
    }
    if (!FindInForm(b, formEnd, "rate", false, rate)) return false;
    return !rate || TableInFile(b, *rate, steps);
}

}  // namespace

std::optional<std::vector<AniPlatformFrame>> AniFramesReadByPlatform(base::ByteView file) {
    const Bytes b(file);
    if (!b.Tag(0, "RIFF") || !b.Tag(8, "ACON")) return std::nullopt;
    // The loader takes the form's data from after its type, with the stated size rounded up.
    const std::uint64_t formEnd = kFormStart + Even(b.U32(4));
    if (formEnd < kFormStart + kListHeader) return std::nullopt;  // the loader's end would wrap
    std::optional<Found> anih, fram;
    if (!FindInForm(b, formEnd, "anih", false, anih) || !anih) return std::nullopt;
    // The loader copies a whole header from the chunk's start, whatever the chunk's size.
    if (!b.Holds(anih->data, kAnihBytes)) return std::nullopt;
    const std::uint32_t count = b.U32(anih->data + 4);
    const std::uint32_t steps = b.U32(anih->data + 8);
    const std::uint32_t flags = b.U32(anih->data + 32);
    if (!(flags & kFlagIcon) || count == 0 || count > kMaxFrames) return std::nullopt;
    if (!StepsInside(b, formEnd, count, steps, (flags & kFlagSequence) != 0)) return std::nullopt;
    if (!FindInForm(b, formEnd, "fram", true, fram) || !fram) return std::nullopt;
    std::vector<AniPlatformFrame> frames;
    if (!FramesInside(b, *fram, count, frames)) return std::nullopt;
    return frames;
}

bool AniReadableByPlatform(base::ByteView file) {
    return AniFramesReadByPlatform(file).has_value();
}

std::optional<AniShownImage> AniFirstShownImage(base::ByteView file) {
    const auto frames = AniFramesReadByPlatform(file);
    if (!frames) return std::nullopt;
    const Bytes b(file);
    const std::uint64_t formEnd = kFormStart + Even(b.U32(4));
    std::optional<Found> anih, seq;
    FindInForm(b, formEnd, "anih", false, anih);
    const std::uint32_t flags = b.U32(anih->data + 32);
    const std::uint32_t steps = b.U32(anih->data + 8);
    if (flags & kFlagSequence) {
        FindInForm(b, formEnd, "seq ", false, seq);
        // The first step may show a later frame.
        if (seq && (steps == 0 || b.U32(seq->data) != 0)) return std::nullopt;
    }
    const std::uint64_t icon = frames->front().at;  // the first frame's icon file
    if ((b.U32(icon + 2) >> 16) != 1) return std::nullopt;  // the loader picks among images
    const std::uint64_t entry = icon + kIconDirBytes;
    AniShownImage shown;
    shown.at = icon + b.U32(entry + 12);
    shown.width = b.U32(anih->data + 12);
    shown.height = b.U32(anih->data + 16);
    if (shown.width == 0 || shown.height == 0) {
        shown.width = file[static_cast<std::size_t>(entry)];
        shown.height = file[static_cast<std::size_t>(entry) + 1];
    }
    return shown;
}

}  // namespace pictures
