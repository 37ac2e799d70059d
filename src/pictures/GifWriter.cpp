// Writing a cGIF as a GIF file: header, logical screen, global table, the loop block, and per
// frame a graphic control block, descriptor, optional local table and LZW-coded pixels.

#include "pictures/Gif.h"

#include <cstdio>

#include "base/BinaryFile.h"
#include "pictures/GifLzwEncoder.h"

namespace pictures {
namespace {

class ByteSink {
public:
    explicit ByteSink(std::vector<std::uint8_t>& out) : out_(out) {}
    void U8(int value) { out_.push_back(static_cast<std::uint8_t>(value)); }
    void U16(int value) {
        U8(value & 0xFF);
        U8((value >> 8) & 0xFF);
    }
    void Text(const char* text) {
        for (; *text != '\0'; ++text) {
            U8(static_cast<unsigned char>(*text));
        }
    }

private:
    std::vector<std::uint8_t>& out_;
};

// Bits of the table size: the smallest n >= 1 with 2^n >= entries.
int TableBits(int entries) {
    int bits = 1;
    while ((1 << bits) < entries) {
        ++bits;
    }
    return bits;
}

// Red, green, blue triples of 2^bits entries, zero past `entries`.
void WriteTable(ByteSink& sink, const GifPalette& palette, int entries, int bits) {
    for (int i = 0; i < (1 << bits); ++i) {
        const bool used = i < entries;
        sink.U8(used ? palette[i * 4 + 2] : 0);
        sink.U8(used ? palette[i * 4 + 1] : 0);
        sink.U8(used ? palette[i * 4] : 0);
    }
}

// The application block with the animation's loop count, written for one frame too.
void WriteLoopBlock(ByteSink& sink, int loops) {
    sink.U8(0x21);
    sink.U8(0xFF);
    sink.U8(0x0B);
    sink.Text("NETSCAPE2.0");
    sink.U8(0x03);
    sink.U8(0x01);  // the loop sub-block's number
    sink.U16(loops);
    sink.U8(0x00);
}

bool FitsByte(int value) { return value >= 0 && value <= 255; }

}  // namespace

bool cGIF::SaveToBytes(std::vector<std::uint8_t>& out) {
    ByteSink sink(out);
    sink.Text("GIF");
    if (frames_.empty()) {
        return false;  // never loaded nor cleared: there is no frame record 1
    }
    const bool anyTransparent = frames_.front().useTransparentColor;
    sink.Text(framesCount_ > 0 || anyTransparent ? "89a" : "87a");
    // A table needs its entries in the 256 the palette holds.
    if (globalPaletteExists_ && globalPaletteEntries_ > 256) {
        return false;
    }
    const int gbits = globalPaletteExists_ ? TableBits(globalPaletteEntries_) : 0;
    const int packed = globalPaletteExists_ ? 0x80 | ((gbits - 1) << 4) |
                                                  (globalPaletteSorted_ ? 8 : 0) | (gbits - 1)
                                            : 0;
    screen_[4] = static_cast<std::uint8_t>(packed);
    for (int i = 0; i < 4; ++i) {
        sink.U8(screen_[i]);
    }
    sink.U8(packed);
    sink.U8(screen_[5]);
    sink.U8(screen_[6]);
    if (globalPaletteExists_) {
        WriteTable(sink, globalPalette_, globalPaletteEntries_, gbits);
    }
    if (framesCount_ > 0) {
        WriteLoopBlock(sink, animationLoops_);
    }
    for (int n = 1; n <= framesCount_; ++n) {
        if (!SaveFrame(out, n, gbits)) {
            return false;
        }
    }
    sink.U8(0x3B);
    return true;
}

bool cGIF::SaveFrame(std::vector<std::uint8_t>& out, int n, int gbits) {
    ByteSink sink(out);
    const GifFrame& frame = Frame(n);
    const int control =
        (frame.useTransparentColor ? 1 : 0) | (frame.userInput ? 2 : 0) | frame.disposalMethod * 4;
    if (!FitsByte(control)) {
        return false;
    }
    sink.U8(0x21);
    sink.U8(0xF9);
    sink.U8(0x04);
    sink.U8(control);
    sink.U16(frame.delay);
    sink.U8(frame.useTransparentColor ? frame.transparentColorIndex & 0xFF : 0);
    sink.U8(0x00);
    if (frame.localPaletteUsed && frame.localPaletteEntries > 256) {
        return false;
    }
    const int lbits = frame.localPaletteUsed ? TableBits(frame.localPaletteEntries) : 0;
    const int bits = frame.localPaletteUsed ? lbits : gbits;
    if (bits == 0) {
        return false;  // neither a local nor a global table: no size to declare
    }
    GifBitmap* color = frame.colorBitmap.get();
    sink.U8(0x2C);
    sink.U16(frame.left);
    sink.U16(frame.top);
    sink.U16(color != nullptr ? color->Width() : 0);
    sink.U16(color != nullptr ? color->Height() : 0);
    sink.U8((bits - 1) | (frame.localPaletteSorted ? 0x20 : 0) | (frame.interlaced ? 0x40 : 0) |
            (frame.localPaletteUsed ? 0x80 : 0));
    if (frame.localPaletteUsed) {
        WriteTable(sink, frame.palette, frame.localPaletteEntries, lbits);
    }
    // Normally the table's size (2 at least); larger when pixels lie past the table.
    const PixelView pixels = BuildScanlineArrayHeader(color);
    const int codeSize = MinimumCodeSizeFor(pixels, bits);
    sink.U8(codeSize);
    EncodeGifImage(pixels, codeSize + 1, frame.interlaced, out);
    sink.U8(0x00);
    return true;
}

bool cGIF::Save(const std::string& FileName) {
    std::remove(FileName.c_str());
    std::vector<std::uint8_t> bytes;
    const bool complete = SaveToBytes(bytes);
    base::BinaryFile file;
    if (!file.Open(FileName, base::BinaryFile::Mode::Create)) {
        return false;
    }
    const bool written = file.Write(1, bytes) && file.Flush();
    return complete && written;
}

}  // namespace pictures
