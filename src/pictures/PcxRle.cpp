/*
 * Decodes and encodes PCX run-length data, either whole or piece by piece. PcxRleReader keeps its
 * stream position and the rest of an unfinished run between calls of Next, so a run may cross scan
 * lines; TotalLength walks the stream from the start and leaves that state alone. PcxRleEncoder
 * holds one open run and writes it when the value changes, the run is full or Flush is called, so
 * the output and the count are complete only after a Flush.
 */
#include "pictures/PcxRle.h"

#include <algorithm>
#include <cstring>

namespace pictures {
namespace {

// How many of the `count` bytes from `bytes` on come before the first run's control byte: eight
// at a time while none of them has both top bits set.
std::size_t LiteralsAt(const std::uint8_t* bytes, std::size_t count) {
    constexpr std::uint64_t kTopBits = 0x8080808080808080u;
    std::size_t i = 0;
    for (; count - i >= 8; i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, bytes + i, 8);
        // The shift brings each byte's bit 6 under its bit 7, so a masked bit survives only where
        // both are set: 0xC1 & 0x82 leaves 0x80. This shows only that a run byte is among the
        // eight; the byte loop below finds which, and also takes the tail.
        if ((eight & (eight << 1) & kTopBits) != 0) break;
    }
    while (i < count && bytes[i] < kPcxRunFlag) ++i;
    return i;
}

}  // namespace

std::vector<std::uint8_t> DecodePcxRle(base::ByteView stream, std::size_t limit) {
    std::vector<std::uint8_t> out;
    out.reserve(std::min(limit, stream.size() * 2));
    std::size_t i = 0;
    while (i < stream.size() && out.size() < limit) {
        const std::uint8_t control = stream[i++];
        if (control < kPcxRunFlag) {
            out.push_back(control);
            continue;
        }
        const std::uint8_t value = i < stream.size() ? stream[i] : 0;
        ++i;
        // A run is cut at the limit. A count of 0 (0xC0) adds nothing but still uses up its value
        // byte.
        const std::size_t count = std::min<std::size_t>(control - kPcxRunFlag, limit - out.size());
        out.insert(out.end(), count, value);
    }
    return out;
}

std::size_t PcxRleReader::Next(std::span<std::uint8_t> out) {
    const std::size_t want = std::min(out.size(), limit_ - produced_);
    const std::uint8_t* stream = stream_.data();
    const std::size_t size = stream_.size();
    std::size_t n = 0;
    if (!compressed_) {
        n = std::min(want, size - pos_);
        std::copy_n(stream + pos_, n, out.begin());
        pos_ += n;
    }
    while (compressed_ && n < want) {
        if (runLeft_ > 0) {
            // With 4-byte lines, a run of 10 fills 4, 4 and 2 bytes over three calls.
            const std::size_t count = std::min(runLeft_, want - n);
            std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(n), count, runValue_);
            n += count;
            runLeft_ -= count;
            continue;
        }
        if (pos_ >= size) break;
        const std::size_t literals = LiteralsAt(stream + pos_, std::min(want - n, size - pos_));
        std::copy_n(stream + pos_, literals, out.begin() + static_cast<std::ptrdiff_t>(n));
        n += literals;
        pos_ += literals;
        // When the output is full, the next control byte stays unread for the following call.
        if (n == want || pos_ >= size) break;
        const std::uint8_t control = stream[pos_++];
        runValue_ = pos_ < size ? stream[pos_] : 0;
        // This may step one past the end after a final run byte, so pos_ is compared with size
        // before the two are subtracted.
        ++pos_;
        runLeft_ = control - kPcxRunFlag;
    }
    produced_ += n;
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), std::uint8_t{0});
    return n;
}

std::size_t PcxRleReader::TotalLength(std::size_t most) const {
    const std::size_t cap = std::min(limit_, most);
    if (!compressed_) return std::min(cap, stream_.size());
    const std::uint8_t* stream = stream_.data();
    const std::size_t size = stream_.size();
    std::size_t total = 0;
    for (std::size_t i = 0; i < size && total < cap;) {
        const std::size_t literals = LiteralsAt(stream + i, std::min(cap - total, size - i));
        total += literals;
        i += literals;
        if (i >= size || total >= cap) break;
        const std::uint8_t control = stream[i];
        i += 2;
        // Clipping to what is left keeps total from passing cap, so the subtractions from cap
        // cannot wrap.
        total += std::min<std::size_t>(control - kPcxRunFlag, cap - total);
    }
    return total;
}

void PcxRleEncoder::Put(std::uint8_t value) {
    // A full run is written only when another byte arrives, so run_ can rest at 63.
    if (run_ > 0 && (value != value_ || run_ == kPcxMaxRun)) Flush();
    value_ = value;
    ++run_;
}

void PcxRleEncoder::PutRun(std::uint8_t value, std::size_t count) {
    if (count == 0) return;
    if (run_ > 0 && value != value_) Flush();
    value_ = value;
    // With 60 open and 70 more of the same value, total is 130: two full runs go out and 4 stay
    // open. A total of 126 writes one and leaves 63 open.
    std::size_t total = run_ + count;
    // Every full run but a last one is written now; the last stays open, as Put leaves it.
    const std::size_t full = (total - 1) / kPcxMaxRun;
    if (out_ == nullptr) {
        written_ += 2 * full;
    } else {
        for (std::size_t i = 0; i < full; ++i) {
            Emit(static_cast<std::uint8_t>(kPcxRunFlag + kPcxMaxRun));
            Emit(value);
        }
    }
    total -= full * kPcxMaxRun;
    run_ = total;
}

void PcxRleEncoder::Flush() {
    if (run_ == 0) return;
    // A lone byte of 0xC0 or above would read back as a control byte, so 0xC5 is written as 0xC1
    // 0xC5.
    if (run_ == 1 && value_ < kPcxRunFlag) {
        Emit(value_);
    } else {
        Emit(static_cast<std::uint8_t>(kPcxRunFlag + run_));
        Emit(value_);
    }
    run_ = 0;
}

void PcxRleEncoder::Emit(std::uint8_t byte) {
    if (out_ != nullptr) out_->push_back(byte);
    ++written_;
}

std::vector<std::uint8_t> EncodePcxRle(base::ByteView bytes) {
    std::vector<std::uint8_t> out;
    {
        // The inner block ends the encoder's life before the return, and its destructor writes the
        // last open run into out.
        PcxRleEncoder encoder(&out);
        for (const std::uint8_t b : bytes) encoder.Put(b);
    }
    return out;
}

}  // namespace pictures
