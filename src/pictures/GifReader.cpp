// Parsing of GIF87a/GIF89a data into a cGIF. After the header nothing fails: a read that would
// pass the end of the data is skipped, and the load keeps what it has read.

#include "pictures/Gif.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "base/BinaryFile.h"

namespace pictures {

// Walks the data with one cursor, pos_: Load checks the signature, reads the screen and global
// table, then passes each block to a handler that fills the cGIF. Extension handlers start on the
// label byte, Image on its introducer, and they leave pos_ on the block's last byte, because Load
// steps one further after each. The cGIF and the bytes are borrowed and must outlive the reader.
class GifReader {
public:
    GifReader(cGIF& gif, base::ByteView stream) : gif_(gif), s_(stream) {}

    bool Load();

private:
    // Subtracts instead of adding, so a huge count cannot wrap; pos may already lie past the end.
    bool Has(std::size_t pos, std::size_t count) const {
        return pos <= s_.size() && count <= s_.size() - pos;
    }
    std::optional<std::uint8_t> ByteAt(std::size_t pos) const {
        return pos < s_.size() ? std::optional<std::uint8_t>(s_[pos]) : std::nullopt;
    }
    // Low byte first: 0x2C 0x01 gives 300. There is no range check here, so callers test with Has
    // first.
    std::uint16_t U16At(std::size_t pos) const { return s_[pos] | (s_[pos + 1] << 8); }
    void ReadPalette(GifPalette& palette, int entries);
    std::vector<std::uint8_t> ReadSubBlocks();
    void SkipSubBlocks();
    void GraphicControl();
    void Application();
    void Image();

    cGIF& gif_;
    base::ByteView s_;
    std::size_t pos_ = 0;
    // Kept from one image to the next: a truncated descriptor repeats the previous values.
    std::uint16_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::uint8_t packed_ = 0, codeSize_ = 0;
};

// Red, green, blue triples into blue, green, red, 0 entries; a cut-off triple is not read.
void GifReader::ReadPalette(GifPalette& palette, int entries) {
    for (int i = 0; i < entries; ++i) {
        const std::size_t at = pos_ + 3 * static_cast<std::size_t>(i);
        if (!Has(at, 3)) {
            break;
        }
        palette[i * 4] = s_[at + 2];
        palette[i * 4 + 1] = s_[at + 1];
        palette[i * 4 + 2] = s_[at];
        palette[i * 4 + 3] = 0;
    }
    // Steps over the whole declared table even when it was cut off; pos_ then lies past the end
    // and later reads are skipped.
    pos_ += 3 * static_cast<std::size_t>(entries);
}

// Joins the sub-blocks at pos_; leaves pos_ on the zero-length terminator.
std::vector<std::uint8_t> GifReader::ReadSubBlocks() {
    std::vector<std::uint8_t> data;
    for (auto len = ByteAt(pos_); len && *len != 0; len = ByteAt(pos_)) {
        const std::size_t from = pos_ + 1;
        const std::size_t available = from < s_.size() ? s_.size() - from : 0;
        // A last sub-block that claims more than is left gives what is there: length 5 with 2
        // bytes left appends 2, and pos_ moves 6, past the end, which stops the loop.
        const std::size_t take = *len < available ? *len : available;
        data.insert(data.end(), s_.begin() + from, s_.begin() + from + take);
        pos_ += *len + 1u;
    }
    return data;
}

void GifReader::SkipSubBlocks() {
    pos_ += 1;
    for (auto len = ByteAt(pos_); len && *len != 0; len = ByteAt(pos_)) {
        pos_ += *len + 1u;
    }
}

// Describes the next image: its record is made now, the image fills the rest.
void GifReader::GraphicControl() {
    pos_ += 1;
    // Makes room for one record past the counted images; Image then raises framesCount_ and takes
    // over this record with its values. A second control block before the image writes to the same
    // record.
    gif_.frames_.resize(static_cast<std::size_t>(gif_.framesCount_) + 1);
    GifFrame& frame = gif_.frames_.back();
    if (Has(pos_, 5)) {
        // s_[pos_] is the block's size byte, so the fields start one further. A packed byte of
        // 0x09 gives disposal 2, no user input and a transparent colour.
        const std::uint8_t packed = s_[pos_ + 1];
        frame.delay = static_cast<std::int16_t>(U16At(pos_ + 2));
        frame.disposalMethod = static_cast<std::uint8_t>((packed & 0x1C) >> 2);
        frame.userInput = (packed & 0x02) != 0;
        frame.useTransparentColor = (packed & 0x01) != 0;
        if (frame.useTransparentColor) {
            frame.transparentColorIndex = s_[pos_ + 4];
        }
    }
    // Ends on the block's terminator, which Load's step then passes.
    pos_ += 5;
}

void GifReader::Application() {
    constexpr std::string_view kLoopBlockId = "NETSCAPE2.0";
    pos_ += 1;
    // The 12 bytes are the size byte and the 11 of the identifier.
    const bool loopBlock = Has(pos_, 12) && std::equal(kLoopBlockId.begin(), kLoopBlockId.end(),
                                                       s_.begin() + pos_ + 1);
    pos_ += 12;
    const std::vector<std::uint8_t> data = ReadSubBlocks();
    // data[0] is the loop sub-block's number, then the count, low byte first.
    if (loopBlock && data.size() >= 3) {
        const unsigned loops = data[1] | (data[2] << 8);
        // The count is stored as a signed 16-bit value, so 32768 or more is ignored and the
        // earlier value stays.
        if (loops < 32768) {
            gif_.animationLoops_ = static_cast<std::int16_t>(loops);
        }
    }
}

void GifReader::Image() {
    pos_ += 1;
    if (gif_.framesCount_ < kGifMaxFrames) {
        ++gif_.framesCount_;  // from then on each image replaces the last frame
    }
    const int n = gif_.framesCount_;
    // Below the limit, a control block has already made record n and this keeps it; without one, a
    // fresh record is added.
    gif_.frames_.resize(static_cast<std::size_t>(n));
    GifFrame& frame = gif_.frames_.back();
    if (Has(pos_, 9)) {
        left_ = U16At(pos_);
        top_ = U16At(pos_ + 2);
        width_ = U16At(pos_ + 4);
        height_ = U16At(pos_ + 6);
        packed_ = s_[pos_ + 8];
    }
    pos_ += 9;
    frame.left = static_cast<std::int16_t>(left_);
    frame.top = static_cast<std::int16_t>(top_);
    frame.interlaced = (packed_ & 0x40) != 0;
    frame.localPaletteUsed = (packed_ & 0x80) != 0;
    if (frame.localPaletteUsed) {
        frame.localPaletteSorted = (packed_ & 0x20) != 0;
        // Size code 0 means 2 entries, 7 means 256.
        frame.localPaletteEntries = static_cast<std::int16_t>(2 << (packed_ & 7));
        ReadPalette(frame.palette, frame.localPaletteEntries);
    } else {
        frame.localPaletteSorted = gif_.globalPaletteSorted_;
        frame.localPaletteEntries = gif_.globalPaletteEntries_;
        frame.palette = gif_.globalPalette_;
    }
    gif_.MakeFrameBitmaps(frame, width_, height_);
    if (const auto size = ByteAt(pos_)) {
        codeSize_ = *size;
    }
    pos_ += 1;
    const std::vector<std::uint8_t> data = ReadSubBlocks();
    gif_.DecodeFrameImage(n, codeSize_, data);
}

bool GifReader::Load() {
    // Runs before the signature test, so refused data leaves the cGIF emptied too.
    gif_.Destroy();
    if (s_.size() < 6) {
        return false;
    }
    const std::string signature(s_.begin(), s_.begin() + 3);
    const std::string version(s_.begin() + 3, s_.begin() + 6);
    if (signature != "GIF" || (version != "87a" && version != "89a")) {
        return false;
    }
    gif_.signature_ = signature;
    gif_.version_ = version;
    // With fewer than 7 bytes left, screen_ stays as Destroy left it.
    if (Has(6, 7)) {
        std::copy_n(s_.begin() + 6, 7, gif_.screen_.begin());
    }
    pos_ = 13;
    const std::uint8_t packed = gif_.screen_[4];  // after width and height
    gif_.globalPaletteExists_ = (packed & 0x80) != 0;
    if (gif_.globalPaletteExists_) {
        gif_.globalPaletteSorted_ = (packed & 0x08) != 0;
        gif_.globalPaletteEntries_ = static_cast<std::int16_t>(2 << (packed & 7));
        ReadPalette(gif_.globalPalette_, gif_.globalPaletteEntries_);
    }
    while (pos_ < s_.size()) {
        const std::uint8_t byte = s_[pos_];
        // 0x3B ends the data, 0x21 opens an extension and 0x2C an image; another byte is passed
        // over singly until one of these turns up.
        if (byte == 0x3B) {
            break;
        }
        if (byte == 0x21) {
            pos_ += 1;
            const auto label = ByteAt(pos_);
            if (label == 0xF9) {
                GraphicControl();
            } else if (label == 0xFF) {
                Application();
            } else if (label) {
                SkipSubBlocks();
            }
        } else if (byte == 0x2C) {
            Image();
        }
        pos_ += 1;
    }
    return true;
}

bool cGIF::LoadFromStream(base::ByteView stream) {
    GifReader reader(*this, stream);
    return reader.Load();
}

// The limit is tested before the buffer is allocated. A read that returns fewer bytes than the
// file's length fails the load, whereas a GIF that is itself cut short is still parsed.
bool cGIF::LoadFromFile(const std::string& FileName) {
    Destroy();
    const auto length = base::FileLength(FileName);
    if (!length || *length == 0 || *length > kGifMaxFileBytes) {
        return false;
    }
    base::BinaryFile file;
    if (!file.Open(FileName, base::BinaryFile::Mode::Read)) {
        return false;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*length));
    if (file.Read(1, bytes) != bytes.size()) {
        return false;
    }
    file.Close();
    return LoadFromStream(bytes);
}

}  // namespace pictures
