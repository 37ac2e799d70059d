/*
 * Turns the pixels of an 8-bit frame into GIF LZW data, appended as length-prefixed packets; the
 * minimum code size byte and the closing zero block are not written here. Pixels are pulled in
 * sending order and matched against a hash table of known strings, and each longest match leaves
 * as one code through a bit accumulator and a packet buffer. Code widths must change at exactly
 * the code where the decoder changes them, so the order of output and table update matters. The
 * initial width is the minimum code size plus one.
 */
#include "pictures/GifLzwEncoder.h"

#include <array>
#include <memory>

namespace pictures {
namespace {

constexpr int kMaxCodes = 4096;
constexpr int kHashShift = 4;  // primary slot = pixel x 16 xor prefix code

// Pixels in the order the rows are sent.
class PixelSource {
public:
    PixelSource(const PixelView& view, bool interlaced, int mask)
        : view_(view),
          mask_(mask),
          left_(static_cast<std::int64_t>(view.width) * view.height),
          interlaced_(interlaced && view.height > 4) {}

    int Next() {
        if (left_ <= 0) {
            return -1;
        }
        const int pixel = view_.Row(y_)[x_] & mask_;
        if (++x_ == view_.width) {
            x_ = 0;
            AdvanceRow();
        }
        --left_;
        return pixel;
    }

private:
    void AdvanceRow() {
        if (!interlaced_) {
            ++y_;
            return;
        }
        static constexpr std::array<int, 4> kStep{8, 8, 4, 2};
        static constexpr std::array<int, 3> kNextStart{4, 2, 1};
        y_ += kStep[pass_];
        // A single test is enough because interlacing needs at least 5 rows, so each pass has a
        // row: height 5 is sent as 0, 4, 2, 1, 3.
        if (pass_ < 3 && y_ >= view_.height) {
            y_ = kNextStart[pass_];
            ++pass_;
        }
    }

    PixelView view_;
    int mask_;
    std::int64_t left_;
    bool interlaced_;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    int pass_ = 0;
};

class LzwEncoder {
public:
    LzwEncoder(int initialWidth, std::vector<std::uint8_t>& out)
        : out_(out),
          initialWidth_(initialWidth),
          width_(initialWidth),
          largest_(Mask(initialWidth)),
          clear_(1 << (initialWidth - 1)),
          end_(clear_ + 1),
          nextFree_(clear_ + 2) {}

    void Compress(PixelSource& pixels);

private:
    static int Mask(int bits) { return (1 << bits) - 1; }
    void OutputCode(int code);
    void ClearCodeTable();
    void ResetHashTable() { hash_.fill(-1); }
    void AddPacketByte(std::uint8_t byte);
    void FlushPacket();

    std::vector<std::uint8_t>& out_;
    const int initialWidth_;
    int width_;
    int largest_;
    const int clear_;
    const int end_;
    int nextFree_;
    bool clearFlag_ = false;
    std::uint32_t accumulator_ = 0;
    int bitCount_ = 0;
    std::array<std::int32_t, kLzwHashSize> hash_{};
    std::array<std::int32_t, kLzwHashSize> codes_{};
    std::array<std::uint8_t, kLzwPacketBytes> packet_{};
    int packetCount_ = 0;
};

void LzwEncoder::Compress(PixelSource& pixels) {
    ResetHashTable();
    OutputCode(clear_);
    int ent = pixels.Next();
    for (int c = pixels.Next(); c != -1; c = pixels.Next()) {
        // Codes stay below 4096, so pixel and prefix share one number without clashing: pixel 1
        // after code 4 gives key 4100 and slot 16 xor 4 = 20.
        const std::int32_t fcode = (c << 12) + ent;
        int i = (c << kHashShift) ^ ent;
        if (hash_[i] == fcode) {
            ent = codes_[i];
            continue;
        }
        bool found = false;
        if (hash_[i] >= 0) {
            // Slot 0 needs its own step, as a step of the whole table size would come back to the
            // same slot forever.
            const int displacement = i == 0 ? 1 : kLzwHashSize - i;
            do {
                i -= displacement;
                if (i < 0) {
                    i += kLzwHashSize;
                }
                found = hash_[i] == fcode;
            } while (!found && hash_[i] > 0);
        }
        if (found) {
            ent = codes_[i];
            continue;
        }
        OutputCode(ent);
        // The entry is added after its prefix was output, so OutputCode sees it only at the next
        // code, in step with the decoder, which lags one entry behind.
        if (nextFree_ < kMaxCodes) {
            codes_[i] = nextFree_++;
            hash_[i] = fcode;
        } else {
            ClearCodeTable();
        }
        ent = c;
    }
    if (ent != -1) {  // an empty frame has no string to send
        OutputCode(ent);
    }
    OutputCode(end_);
}

void LzwEncoder::OutputCode(int code) {
    // Fewer than 8 bits wait here between calls. With width 3, codes 4, 1 and 5 add up to 4 + 8 +
    // 320 = 332, sent as bytes 76 and 1.
    accumulator_ &= static_cast<std::uint32_t>(Mask(bitCount_));
    accumulator_ |= static_cast<std::uint32_t>(code) << bitCount_;
    bitCount_ += width_;
    while (bitCount_ >= 8) {
        AddPacketByte(static_cast<std::uint8_t>(accumulator_ & 0xFF));
        accumulator_ >>= 8;
        bitCount_ -= 8;
    }
    // Tested after the code is packed, so the new width applies from the next code on. A clear
    // code therefore still goes out at the old width.
    if (nextFree_ > largest_ || clearFlag_) {
        if (clearFlag_) {
            width_ = initialWidth_;
            largest_ = Mask(width_);
            clearFlag_ = false;
        } else {
            ++width_;
            // At 12 bits the limit is 4096, which nextFree_ never exceeds, so the width stops
            // growing.
            largest_ = width_ == 12 ? kMaxCodes : Mask(width_);
        }
    }
    if (code == end_) {
        // The last partial byte goes out with zero upper bits.
        while (bitCount_ > 0) {
            AddPacketByte(static_cast<std::uint8_t>(accumulator_ & 0xFF));
            accumulator_ >>= 8;
            bitCount_ -= 8;
        }
        FlushPacket();
    }
}

// Runs once code 4095 has been given out and a new string is met.
void LzwEncoder::ClearCodeTable() {
    // Stale values in codes_ may stay, since they are read only where hash_ matches.
    ResetHashTable();
    clearFlag_ = true;
    nextFree_ = clear_ + 2;
    OutputCode(clear_);
}

void LzwEncoder::AddPacketByte(std::uint8_t byte) {
    packet_[packetCount_++] = byte;
    if (packetCount_ == kLzwPacketBytes) {
        FlushPacket();
    }
}

void LzwEncoder::FlushPacket() {
    if (packetCount_ == 0) {
        return;
    }
    out_.push_back(static_cast<std::uint8_t>(packetCount_));
    out_.insert(out_.end(), packet_.begin(), packet_.begin() + packetCount_);
    packetCount_ = 0;
}

}  // namespace

int MinimumCodeSizeFor(const PixelView& view, int tableBits) {
    int highest = 0;
    for (std::int32_t y = 0; !view.Empty() && y < view.height; ++y) {
        const std::uint8_t* row = view.Row(y);
        for (std::int32_t x = 0; x < view.width; ++x) {
            highest = row[x] > highest ? row[x] : highest;
        }
    }
    // Grows until the highest pixel lies below the clear code: 20 with a 2-bit table gives 5, as
    // 20 is under 32.
    int size = tableBits < 2 ? 2 : tableBits;
    while (size < 8 && highest >= (1 << size)) {
        ++size;
    }
    return size;
}

void EncodeGifImage(const PixelView& view, int initialWidth, bool interlaced,
                    std::vector<std::uint8_t>& out) {
    if (view.bits == nullptr || initialWidth < 3 || initialWidth > 9) {
        return;
    }
    // The mask keeps pixels below the clear code; a larger value would be read back as a control
    // or string code.
    PixelSource pixels(view, interlaced, (1 << (initialWidth - 1)) - 1);
    auto encoder = std::make_unique<LzwEncoder>(initialWidth, out);
    encoder->Compress(pixels);
}

}  // namespace pictures
