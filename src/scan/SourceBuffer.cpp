#include "scan/SourceBuffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "base/BinaryFile.h"
#include "scan/FileOpener.h"

namespace scan {
namespace {

// Block, look-behind and the longest view: the buffer never grows past this.
constexpr std::size_t kCapacity = SourceBuffer::kLookBehind + 5242880 + SourceBuffer::kMaxView;

}  // namespace

bool SourceBuffer::Open(const std::string& path) {
    Close();
    bool opened = false;
    int error = 0;
    if (opener_ && opener_->Take(path, file_, opened, error)) {
        if (!opened) {
            errno = error;
            return false;
        }
    } else if (!file_.Open(path, base::BinaryFile::Mode::ReadLarge)) {
        return false;
    }
    length_ = file_.Length();
    return true;
}

void SourceBuffer::Close() {
    if (opener_ && file_.IsOpen()) {
        opener_->Close(std::move(file_));
    } else {
        file_.Close();
    }
    markerMemos = {};
    nextMarkerMemo = 0;
    markerMemoIndex = {};
    usedMarkerMemos = 0;
    keptMidiFiles.Clear();
    keptIconFiles.Clear();
    bound.Clear();
    gifBlocks.Clear();
    pcxRuns.Clear();
    pcxReencoded = {};
    pngChunkEnds.Clear();
    jpgSegments.Clear();
    pngMeasured = {};
    gifMeasured = {};
    jpgMeasured = {};
    tifWalks.Clear();
    jpgMarkersFound.clear();
    midChunksWalked = 0;
    mp3 = {};
    length_ = 0;
    shortened_ = false;
    endRead_ = grown_ = false;
    bufferStart_ = 1;
    used_ = 0;
    blockOffset_ = 0;
    blockLength_ = 0;
}

bool SourceBuffer::Grown() {
    if (!file_.IsOpen() || shortened_) return false;
    if (endRead_) return grown_;
    std::uint8_t next[1];
    return file_.Read(length_ + 1, next) == 1;
}

void SourceBuffer::RawBytes::Reserve(std::size_t n) {
    if (size >= n) return;
    data.reset();  // the old bytes first, so the two are never held at once
    data.reset(new std::uint8_t[n]);
    size = n;
}

void SourceBuffer::Release() {
    buffer_ = {};
    scratch_ = {};
    used_ = 0;
    blockLength_ = 0;
}

bool SourceBuffer::LoadBlock(std::uint64_t start, std::size_t count) {
    if (start == 0) return false;
    const std::uint64_t begin = start > kLookBehind ? start - kLookBehind : 1;
    if (begin >= bufferStart_ && begin < BufferEnd()) {
        // Keep what is already read from `begin` on.
        const std::size_t drop = static_cast<std::size_t>(begin - bufferStart_);
        std::memmove(buffer_.data.get(), buffer_.data.get() + drop, used_ - drop);
        used_ -= drop;
    } else {
        used_ = 0;
    }
    bufferStart_ = begin;
    blockOffset_ = static_cast<std::size_t>(start - begin);
    blockLength_ = count;
    return Fill(start + count);
}

bool SourceBuffer::Fill(std::uint64_t end) {
    end = std::min(end, length_ + 1);
    if (end <= BufferEnd()) return true;
    std::uint64_t want = std::max<std::uint64_t>(end, BufferEnd() + kReadAhead);
    want = std::min(want, length_ + 1);
    want = std::min<std::uint64_t>(want, bufferStart_ + kCapacity);
    if (want < end) return false;
    const std::size_t newUsed = static_cast<std::size_t>(want - bufferStart_);
    // Allocated once, so growing never moves the bytes under a view a detector holds. Pages
    // not yet read into are never touched.
    buffer_.Reserve(kCapacity);
    // A read to the file's end asks for one byte more where there is room: it tells whether the
    // file grew, without another read.
    const bool toTheEnd = want == length_ + 1 && newUsed < kCapacity;
    const std::size_t wanted = newUsed - used_;
    const std::span<std::uint8_t> target(buffer_.data.get() + used_, wanted + (toTheEnd ? 1 : 0));
    if (beforeRead) beforeRead(BufferEnd());
    std::size_t got = file_.Read(BufferEnd(), target);
    Answer();
    if (toTheEnd) {
        endRead_ = true;
        grown_ = got > wanted;
        got = std::min(got, wanted);
    }
    if (got == wanted) {
        used_ = newUsed;
        return true;
    }
    // The file ends sooner than it did: it ends after the bytes read, and so does the block.
    used_ += got;
    length_ = BufferEnd() - 1;
    shortened_ = true;
    blockLength_ = std::min(blockLength_, used_ > blockOffset_ ? used_ - blockOffset_ : 0);
    return true;
}

base::ByteView SourceBuffer::View(std::uint64_t position, std::size_t count) {
    CountView();
    if (position == 0 || position > length_) return {};
    count = static_cast<std::size_t>(std::min<std::uint64_t>({count, kMaxView, length_ - position + 1}));
    const std::uint64_t end = position + count;
    if (position >= bufferStart_ && end <= bufferStart_ + kCapacity && (end <= BufferEnd() || Fill(end))) {
        if (position > length_) return {};  // the file grew shorter meanwhile
        count = static_cast<std::size_t>(std::min<std::uint64_t>(count, length_ - position + 1));
        return base::ByteView(buffer_.data.get() + (position - bufferStart_), count);
    }
    scratch_.Reserve(count);
    const std::size_t got = file_.Read(position, std::span<std::uint8_t>(scratch_.data.get(), count));
    Answer();
    return base::ByteView(scratch_.data.get(), got);
}

std::span<std::uint8_t> SourceBuffer::BufferedBytesRead(std::uint64_t position, std::size_t count) {
    if (position == 0 || position < bufferStart_ || position > length_ || count > length_ - position + 1) return {};
    const std::uint64_t end = position + count;
    if (end > bufferStart_ + kCapacity || !Fill(end) || end > length_ + 1) return {};
    return std::span<std::uint8_t>(buffer_.data.get() + (position - bufferStart_), count);
}

std::size_t SourceBuffer::Read(std::int64_t position, std::span<std::uint8_t> out) {
    if (const std::uint8_t* held = HeldBytes(position, out.size())) {
        std::memcpy(out.data(), held, out.size());
        return out.size();
    }
    CountView();
    // Only the bytes that do not come from the file are cleared: those before its first byte
    // and those past what could be read.
    std::size_t skip = 0;
    std::size_t got = 0;
    if (position < 1) {
        const std::uint64_t before = static_cast<std::uint64_t>(1 - position);
        skip = static_cast<std::size_t>(std::min<std::uint64_t>(before, out.size()));
        position = 1;
    }
    const std::uint64_t pos = static_cast<std::uint64_t>(position);
    if (skip < out.size() && pos <= length_) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(out.size() - skip, length_ - pos + 1));
        if (pos >= bufferStart_ && pos + want <= BufferEnd()) {
            std::memcpy(out.data() + skip, buffer_.data.get() + (pos - bufferStart_), want);
            got = want;
        } else {
            got = file_.Read(pos, out.subspan(skip, want));
            Answer();
        }
    }
    std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(skip), std::uint8_t{0});
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(skip + got), out.end(), std::uint8_t{0});
    return got;
}

}  // namespace scan
