#include "pictures/GifLzwDecoder.h"

#include <array>
#include <memory>
#include <optional>

namespace pictures {
namespace {

// Where the next pixel goes: columns left to right, rows by pass.
class PixelSink {
public:
    PixelSink(const PixelView& view, bool interlaced) : view_(view) {
        total_ = static_cast<std::int64_t>(view.width) * view.height;
        if (interlaced && view.height > 4) {
            steps_ = {8, 8, 4, 2};
            starts_ = {0, 4, 2, 1};
        }
    }

    // Writes one pixel; false once the frame is complete (or nothing is left to write).
    bool Put(std::uint8_t value) {
        if (written_ >= total_) {
            return false;
        }
        view_.Row(y_)[x_] = value;
        if (++written_ == total_) {
            return false;
        }
        if (++x_ == view_.width) {
            x_ = 0;
            y_ += steps_[pass_];
            while (y_ >= view_.height) {
                if (++pass_ >= 4) {
                    written_ = total_;
                    return false;
                }
                y_ = starts_[pass_];
            }
        }
        return true;
    }

private:
    PixelView view_;
    std::int64_t total_ = 0;
    std::int64_t written_ = 0;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    int pass_ = 0;
    std::array<std::int32_t, 4> steps_{1, 1, 1, 1};
    std::array<std::int32_t, 4> starts_{0, 0, 0, 0};
};

// Codes packed from the least significant bit of each byte.
class CodeReader {
public:
    explicit CodeReader(std::span<const std::uint8_t> data) : data_(data) {}

    std::optional<std::uint32_t> Read(int width) {
        while (count_ < width) {
            if (pos_ >= data_.size()) {
                return std::nullopt;
            }
            buffer_ |= std::uint64_t{data_[pos_++]} << count_;
            count_ += 8;
        }
        const std::uint32_t code = static_cast<std::uint32_t>(buffer_ & ((1ull << width) - 1));
        buffer_ >>= width;
        count_ -= width;
        return code;
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    std::uint64_t buffer_ = 0;
    int count_ = 0;
};

class LzwDecoder {
public:
    LzwDecoder(const PixelView& view, bool interlaced, int minCodeSize,
               std::span<const std::uint8_t> code)
        : sink_(view, interlaced),
          reader_(code),
          clear_(1u << minCodeSize),
          end_(clear_ + 1),
          initialWidth_(minCodeSize + 1) {}

    LzwEnd Run();

private:
    // Walks a code's prefix chain into the stack from index `i`, last character first; the
    // index of the root, or nothing when the chain is too long or leaves the table.
    std::optional<int> Expand(int i, std::uint32_t code);
    bool Emit(int top);
    // Handles one code; the end of the decoding, or nothing to go on.
    std::optional<LzwEnd> Step(std::uint32_t code);
    std::optional<LzwEnd> StringCode(std::uint32_t code);
    void ResetWidth() {
        width_ = initialWidth_;
        nextFree_ = clear_ + 2;
    }

    PixelSink sink_;
    CodeReader reader_;
    const std::uint32_t clear_;
    const std::uint32_t end_;
    const int initialWidth_;
    int width_ = 0;
    std::uint32_t nextFree_ = 0;
    bool firstCode_ = true;
    std::uint32_t previous_ = 0;
    std::uint8_t lastFirst_ = 0;
    int top_ = 0;
    LzwEnd failure_ = LzwEnd::ChainTooLong;
    std::array<std::uint32_t, kLzwLastEntry + 1> prefix_{};
    std::array<std::uint8_t, kLzwLastEntry + 1> suffix_{};
    std::array<std::uint8_t, kLzwStackSize> stack_{};
};

std::optional<int> LzwDecoder::Expand(int i, std::uint32_t code) {
    while (code >= clear_) {
        if (i >= kLzwStackSize) {
            failure_ = LzwEnd::ChainTooLong;
            return std::nullopt;
        }
        if (code > kLzwLastEntry) {
            failure_ = LzwEnd::TableFull;
            return std::nullopt;
        }
        stack_[i++] = suffix_[code];
        code = prefix_[code];
    }
    if (i >= kLzwStackSize || code > 255) {
        failure_ = i >= kLzwStackSize ? LzwEnd::ChainTooLong : LzwEnd::BadRoot;
        return std::nullopt;
    }
    stack_[i] = static_cast<std::uint8_t>(code);
    return i;
}

// Writes the stack top down to index 0; false once the frame is complete.
bool LzwDecoder::Emit(int top) {
    for (int i = top; i >= 0; --i) {
        if (!sink_.Put(stack_[i])) {
            return false;
        }
    }
    return true;
}

LzwEnd LzwDecoder::Run() {
    ResetWidth();
    // A well-formed stream starts with the clear code; whatever comes first is dropped.
    if (!reader_.Read(width_)) {
        return LzwEnd::DataExhausted;
    }
    for (;;) {
        const auto code = reader_.Read(width_);
        if (!code) {
            return LzwEnd::DataExhausted;
        }
        if (const auto end = Step(*code)) {
            return *end;
        }
    }
}

std::optional<LzwEnd> LzwDecoder::Step(std::uint32_t code) {
    if (code == end_) {
        return LzwEnd::EndCode;
    }
    if (firstCode_) {
        // Before the clear-code test: a clear right after a clear is a pixel when it fits.
        if (code > 255) {
            return LzwEnd::BadRoot;
        }
        firstCode_ = false;
        previous_ = code;
        lastFirst_ = static_cast<std::uint8_t>(code);
        return sink_.Put(lastFirst_) ? std::nullopt : std::optional(LzwEnd::PixelsDone);
    }
    if (code == clear_) {
        firstCode_ = true;
        ResetWidth();
        return std::nullopt;
    }
    return StringCode(code);
}

std::optional<LzwEnd> LzwDecoder::StringCode(std::uint32_t code) {
    if (code <= nextFree_) {
        // Equal to the next free code: the previous string plus its own first character.
        const bool own = code == nextFree_;
        stack_[0] = lastFirst_;
        const auto root = own ? Expand(1, previous_) : Expand(0, code);
        if (!root) {
            return failure_;
        }
        top_ = *root;
    }
    // A code past the next free one is not valid: the last string is output again.
    lastFirst_ = stack_[top_];
    if (!Emit(top_)) {
        return LzwEnd::PixelsDone;
    }
    if (nextFree_ > kLzwLastEntry) {
        return LzwEnd::TableFull;
    }
    prefix_[nextFree_] = previous_;
    suffix_[nextFree_] = lastFirst_;
    ++nextFree_;
    if (nextFree_ > (1u << width_) - 1 && width_ < kLzwMaxWidth) {
        ++width_;
    }
    previous_ = code;
    return std::nullopt;
}

}  // namespace

LzwEnd DecodeGifImage(const PixelView& view, bool interlaced, int minCodeSize,
                      std::span<const std::uint8_t> code) {
    if (view.Empty()) {
        return LzwEnd::NoPixels;
    }
    if (minCodeSize < 0 || minCodeSize > kLzwMaxCodeSize) {
        return LzwEnd::BadCodeSize;
    }
    auto decoder = std::make_unique<LzwDecoder>(view, interlaced, minCodeSize, code);
    return decoder->Run();
}

}  // namespace pictures
