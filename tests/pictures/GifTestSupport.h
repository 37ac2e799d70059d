#pragma once
// Builders for GIF test inputs: LZW code streams written code by code, and GIF files written
// block by block, so a test shows exactly which field or code it is about.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "pictures/GifBitmap.h"
#include "pictures/GifLzwEncoder.h"

namespace pictures::testing {

using Bytes = std::vector<std::uint8_t>;

// Packs codes from the least significant bit, following the decoder's width rule: each code
// after the first one since a clear adds a table entry, and the width grows when the next
// free code passes the largest of the current width.
class CodeWriter {
public:
    explicit CodeWriter(int minCodeSize)
        : clear_(1 << minCodeSize), initial_(minCodeSize + 1), width_(initial_) {}

    int Clear() const { return clear_; }
    int End() const { return clear_ + 1; }
    int Width() const { return width_; }
    int NextFree() const { return nextFree_; }

    CodeWriter& Code(int code) {
        Put(code, width_);
        if (code == clear_) {
            width_ = initial_;
            nextFree_ = clear_ + 2;
            first_ = true;
        } else if (first_) {
            first_ = false;
        } else if (code != End() && nextFree_ <= 4096) {
            ++nextFree_;
            if (nextFree_ > (1 << width_) - 1 && width_ < 12) {
                ++width_;
            }
        }
        return *this;
    }
    CodeWriter& Codes(std::initializer_list<int> codes) {
        for (int c : codes) {
            Code(c);
        }
        return *this;
    }
    Bytes Finish() {
        if (bits_ > 0) {
            out_.push_back(static_cast<std::uint8_t>(acc_));
        }
        acc_ = 0;
        bits_ = 0;
        return out_;
    }

private:
    void Put(int code, int width) {
        acc_ |= static_cast<std::uint64_t>(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(acc_ & 0xFF));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }

    int clear_;
    int initial_;
    int width_;
    int nextFree_ = clear_ + 2;
    bool first_ = true;
    std::uint64_t acc_ = 0;
    int bits_ = 0;
    Bytes out_;
};

// An 8-bit image in memory with its view.
struct TestImage {
    TestImage(int w, int h) : bitmap(std::make_shared<MemoryBitmap>()) { bitmap->Create(w, h, 8); }
    PixelView View() const { return BuildScanlineArrayHeader(bitmap.get()); }
    std::uint8_t At(int x, int y) const { return View().Row(y)[x]; }
    void Set(int x, int y, std::uint8_t v) { View().Row(y)[x] = v; }
    std::shared_ptr<MemoryBitmap> bitmap;
};

// Splits data into sub-blocks of at most 255 bytes and adds the terminator.
inline Bytes SubBlocks(const Bytes& data, std::size_t chunk = 255) {
    Bytes out;
    for (std::size_t i = 0; i < data.size(); i += chunk) {
        const std::size_t n = std::min(chunk, data.size() - i);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), data.begin() + i, data.begin() + i + n);
    }
    out.push_back(0);
    return out;
}

// Compressed sub-blocks of an image's pixels, as the writer makes them.
inline Bytes Compressed(const TestImage& image, int minCodeSize, bool interlaced = false) {
    Bytes out;
    EncodeGifImage(image.View(), minCodeSize + 1, interlaced, out);
    out.push_back(0);
    return out;
}

// A GIF file written block by block.
class GifBuilder {
public:
    explicit GifBuilder(const std::string& header = "GIF89a") { Raw(header); }

    GifBuilder& Raw(const std::string& text) {
        out_.insert(out_.end(), text.begin(), text.end());
        return *this;
    }
    GifBuilder& Raw(const Bytes& bytes) {
        out_.insert(out_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    GifBuilder& U8(int v) {
        out_.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    GifBuilder& U16(int v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
    // Logical screen with an optional global table of 2^bits colours, (i, 2i, 3i) each.
    GifBuilder& Screen(int w, int h, int tableBits = 0, int background = 0) {
        U16(w).U16(h).U8(tableBits > 0 ? 0x80 | ((tableBits - 1) << 4) | (tableBits - 1) : 0);
        U8(background).U8(0);
        return Table(tableBits, 0);
    }
    GifBuilder& Table(int bits, int seed) {
        for (int i = 0; bits > 0 && i < (1 << bits); ++i) {
            U8(i + seed).U8(2 * i + seed).U8(3 * i + seed);
        }
        return *this;
    }
    GifBuilder& Loops(int loops) {
        U8(0x21).U8(0xFF).U8(0x0B).Raw("NETSCAPE2.0");
        return U8(3).U8(1).U16(loops).U8(0);
    }
    GifBuilder& Control(int delay, int disposal = 0, int transparent = -1, bool userInput = false) {
        U8(0x21).U8(0xF9).U8(4);
        U8((disposal << 2) | (userInput ? 2 : 0) | (transparent >= 0 ? 1 : 0));
        return U16(delay).U8(transparent >= 0 ? transparent : 0).U8(0);
    }
    GifBuilder& Comment(const Bytes& subBlocks) { return U8(0x21).U8(0xFE).Raw(subBlocks); }
    // Image descriptor, optional local table (seeded differently), code size and the data.
    GifBuilder& Image(int left, int top, int w, int h, int codeSize, const Bytes& subBlocks,
                      int localBits = 0, bool interlaced = false) {
        U8(0x2C).U16(left).U16(top).U16(w).U16(h);
        U8((localBits > 0 ? 0x80 | (localBits - 1) : 0) | (interlaced ? 0x40 : 0));
        Table(localBits, 100);
        return U8(codeSize).Raw(subBlocks);
    }
    GifBuilder& Trailer() { return U8(0x3B); }
    Bytes Build() const { return out_; }

private:
    Bytes out_;
};

}  // namespace pictures::testing

#include <fstream>
#include <iterator>

namespace pictures::testing {

inline std::string GifFixturePath(const std::string& name) {
    return std::string(KG_FIXTURE_DIR) + "/gif/" + name;
}

inline Bytes ReadFixture(const std::string& name) {
    std::ifstream in(GifFixturePath(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace pictures::testing
