#pragma once
// The scanned file, read through one sliding buffer: the current block, a little of the bytes
// before it, and as much look-ahead as the detectors ask for. Detectors get views into it,
// never copies, and the buffer's size is bounded whatever the file's size.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/BinaryFile.h"
#include "base/ByteReader.h"
#include "scan/ChainMemo.h"
#include "scan/FindBound.h"
#include "scan/KeptSpans.h"
#include "scan/Mp3Songs.h"
#include "scan/RunLengthWalks.h"
#include "scan/TiffWalks.h"

namespace scan {

class FileOpener;

class SourceBuffer {
public:
    // Bytes kept before a block, so that fields just before a match come from memory.
    static constexpr std::size_t kLookBehind = 4096;
    // The longest view a detector may ask for (the OGG buffer, 20 MiB).
    static constexpr std::size_t kMaxView = 20971520;
    // Bytes read at least when the buffer grows forward.
    static constexpr std::size_t kReadAhead = 1048576;

    // Sets errno when the file does not open.
    bool Open(const std::string& path);
    void Close();
    // Files are taken from `opener` when it has them opened, and handed to it to be closed;
    // nullptr: opened and closed here. Borrowed.
    void UseOpener(FileOpener* opener) { opener_ = opener; }
    bool IsOpen() const { return file_.IsOpen(); }
    std::uint64_t Length() const { return length_; }

    // Reads the block of `count` bytes at 1-based `start`; bytes already in the buffer are moved,
    // not read again. False when reading failed.
    bool LoadBlock(std::uint64_t start, std::size_t count);
    base::ByteView Block() const {
        if (blockLength_ == 0) return {};
        return base::ByteView(buffer_.data.get() + blockOffset_, blockLength_);
    }

    // Up to `count` bytes of the file from 1-based `position` (at least 1), cut at the end of the
    // file. Valid until the next call that reads. `count` is capped at kMaxView.
    base::ByteView View(std::uint64_t position, std::size_t count);

    // The file's bytes from `position` (at least 1) on, `count` of them, writable in the buffer,
    // when all of them lie in the file and fit in the buffer (more of the file is read if need
    // be); empty otherwise. Valid as a view is. Inline where the buffer holds them already: a
    // structure walk asks it at each page.
    std::span<std::uint8_t> BufferedBytes(std::uint64_t position, std::size_t count) {
        CountView();
        const std::uint64_t end = position + count;  // exclusive
        if (count > 0 && position >= 1 && position >= bufferStart_ && end <= BufferEnd() && end <= length_ + 1) {
            return {buffer_.data.get() + (position - bufferStart_), count};
        }
        return BufferedBytesRead(position, count);
    }

    // Fills `out` from `position`; bytes before the first or past the last byte of the file are
    // zero. Returns how many bytes came from the file.
    std::size_t Read(std::int64_t position, std::span<std::uint8_t> out);
    // The `count` bytes from `position`, counted as a read, when they lie in the file and the
    // buffer holds them all; nullptr otherwise (Read them then). Reads nothing from the file.
    const std::uint8_t* HeldBytes(std::int64_t position, std::size_t count) {
        if (position < 1 || static_cast<std::uint64_t>(position) < bufferStart_) return nullptr;
        const std::uint64_t end = static_cast<std::uint64_t>(position) + count;  // exclusive
        if (end > BufferEnd() || end > length_ + 1) return nullptr;
        CountView();
        return buffer_.data.get() + (static_cast<std::uint64_t>(position) - bufferStart_);
    }

    // Releases the buffer's memory.
    void Release();

    // True once a read ended before the file's end as it was opened (another program cut the
    // file, or it could not be read further): the file then ends after the bytes read, Length()
    // says so, and the block is cut there.
    bool Shortened() const { return shortened_; }
    // True when the open file now holds bytes past its length when opened.
    // Known from the read that reached the file's end, when there was one.
    bool Grown();
    // A test's seam: runs before the buffer reads more of the file from a position, as another
    // program may change the file at any time.
    std::function<void(std::uint64_t position)> beforeRead;
    // Called after every read of the file and every kViewsPerAnswer views, so that the window
    // answers through long walks of the file's structures (the scan state points it at the
    // host's KeepAnswering). Whatever it runs leaves the buffer as it is.
    std::function<void()> keepAnswering;
    static constexpr unsigned kViewsPerAnswer = 64;

    // What detectors learnt of where a marker lies in this file: the first place at or after
    // `from` where the marker starts and ends before `to` (exclusive) is `found`, 0 for none.
    // Many matches of one signature then do not search the same bytes again. File positions;
    // emptied when a file is opened or closed. The marker is held in place, so that a search
    // allocates nothing; `rule` tells how its bytes are matched (exactly, without regard to
    // case, ...), as the searches number their rules.
    static constexpr std::size_t kMaxMemoMarker = 16;
    struct MarkerMemo {
        std::array<char, kMaxMemoMarker> marker{};
        std::uint8_t markerLength = 0;
        std::uint8_t rule = 0;
        std::uint64_t from = 0;
        std::uint64_t to = 0;
        std::uint64_t found = 0;
    };
    std::array<MarkerMemo, 16> markerMemos;
    std::size_t nextMarkerMemo = 0;
    std::size_t usedMarkerMemos = 0;  // the first ones taken since the file was opened, in turn
    // A marker's hash -> the memo last used for it, plus one (0: none): asked first, and taken
    // only when that memo holds the marker.
    std::array<std::uint8_t, 64> markerMemoIndex{};

    // What the finds of this file may take, and where they lie; emptied likewise.
    FindBound bound;
    // A MIDI find that took the whole file, which later matches must not give again. Emptied
    // when a file is opened or closed.
    KeptSpans keptMidiFiles;
    // The icon and cursor files kept: the raw-image detectors leave the images inside them, in
    // whichever block; emptied likewise.
    KeptSpans keptIconFiles;
    // Where the blocks of GIF pictures end; emptied likewise.
    ChainEnds gifBlocks;
    // Where the pixel data of PCX pictures went; emptied likewise.
    RunLengthWalks pcxRuns;
    // The last PCX candidate the host decoded and wrote again (its first byte, its bytes and the
    // limit asked), and the length that gave: a start probed, then handed to its detector, is
    // decoded once. Emptied likewise.
    struct PcxReencoded {
        std::int64_t start = 0;  // 0: none
        std::size_t size = 0;
        std::uint64_t limit = 0;
        std::optional<std::uint64_t> length;
    };
    PcxReencoded pcxReencoded;
    // Where the chunks of PNG pictures and the segments of JPEG pictures end; emptied likewise.
    ChainEnds pngChunkEnds;
    ChainEnds jpgSegments;
    // The last picture a PNG, GIF or JPEG detector measured by its structure: its start, the
    // file's length then, and what the walk gave. A start probed, then handed to its detector,
    // is walked once. Emptied likewise.
    struct LastMeasure {
        std::int64_t start = 0;  // 0: none
        std::int64_t fileLength = 0;
        std::int64_t length = 0;
        std::int64_t more = 0;  // PNG: how far the chunks went; GIF: 1 when its trailer ends it
    };
    LastMeasure pngMeasured;
    LastMeasure gifMeasured;
    LastMeasure jpgMeasured;
    // What the walks of TIFF directories read; emptied likewise.
    TiffWalks tifWalks;
    // Where the coded data of JPEG scans was searched for the marker after it: each marker found,
    // with the first position a search for it began at (a search from anywhere between finds the
    // same marker). At most kMaxJpgMarkersKept; emptied likewise.
    static constexpr std::size_t kMaxJpgMarkersKept = 65536;
    std::map<std::int64_t, std::int64_t> jpgMarkersFound;
    // Chunk headers the MIDI walks read in this file, against their budget; emptied likewise.
    std::int64_t midChunksWalked = 0;
    // What the MP3 detector learnt of this file's songs; emptied likewise.
    Mp3Songs mp3;

private:
    bool Fill(std::uint64_t end);  // reads until the buffer holds the file up to `end` (exclusive)
    std::span<std::uint8_t> BufferedBytesRead(std::uint64_t position, std::size_t count);  // BufferedBytes, uncounted
    void CountView() {
        if (++views_ % kViewsPerAnswer == 0 && keepAnswering) keepAnswering();
    }
    void Answer() {
        if (keepAnswering) keepAnswering();
    }
    std::uint64_t BufferEnd() const { return bufferStart_ + used_; }

    // Bytes that are always written before they are read: allocated without being cleared.
    struct RawBytes {
        std::unique_ptr<std::uint8_t[]> data;
        std::size_t size = 0;
        void Reserve(std::size_t n);
    };

    base::BinaryFile file_;
    FileOpener* opener_ = nullptr;
    std::uint64_t length_ = 0;
    RawBytes buffer_;  // holds file bytes [bufferStart_, bufferStart_ + used_)
    std::uint64_t bufferStart_ = 1;
    std::size_t used_ = 0;
    std::size_t blockOffset_ = 0;
    std::size_t blockLength_ = 0;
    bool shortened_ = false;
    bool endRead_ = false;  // a read reached the file's end, asking for one byte more
    bool grown_ = false;    // and got it
    unsigned views_ = 0;
    RawBytes scratch_;  // rare: views that the buffer cannot serve
};

}  // namespace scan
