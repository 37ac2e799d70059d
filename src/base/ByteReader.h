#pragma once
// Bounds-checked reading of untrusted bytes. A read past the end sets a sticky failure flag and
// yields zero; nothing ever reads outside the view.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace base {

using ByteView = std::span<const std::uint8_t>;

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(ByteView bytes) : bytes_(bytes) {}

    bool Ok() const { return ok_; }
    std::size_t Position() const { return pos_; }
    std::size_t Size() const { return bytes_.size(); }
    std::size_t Remaining() const { return pos_ <= bytes_.size() ? bytes_.size() - pos_ : 0; }

    // Moves to an absolute offset; an offset past the end fails.
    ByteReader& At(std::size_t offset) {
        if (offset > bytes_.size()) {
            ok_ = false;
            pos_ = bytes_.size();
        } else {
            pos_ = offset;
        }
        return *this;
    }
    ByteReader& Skip(std::size_t count) {
        if (count > Remaining()) {
            ok_ = false;
            pos_ = bytes_.size();
        } else {
            pos_ += count;
        }
        return *this;
    }

    std::uint8_t U8() {
        if (Remaining() < 1) return Fail();
        return bytes_[pos_++];
    }
    std::uint16_t U16Le() {
        if (Remaining() < 2) return Fail();
        const std::uint16_t v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    std::uint16_t U16Be() {
        if (Remaining() < 2) return Fail();
        const std::uint16_t v = static_cast<std::uint16_t>((bytes_[pos_] << 8) | bytes_[pos_ + 1]);
        pos_ += 2;
        return v;
    }
    std::uint32_t U32Le() {
        if (Remaining() < 4) return Fail();
        const std::uint32_t v = std::uint32_t{bytes_[pos_]} | (std::uint32_t{bytes_[pos_ + 1]} << 8) |
                                (std::uint32_t{bytes_[pos_ + 2]} << 16) |
                                (std::uint32_t{bytes_[pos_ + 3]} << 24);
        pos_ += 4;
        return v;
    }
    std::uint32_t U32Be() {
        if (Remaining() < 4) return Fail();
        const std::uint32_t v = (std::uint32_t{bytes_[pos_]} << 24) |
                                (std::uint32_t{bytes_[pos_ + 1]} << 16) |
                                (std::uint32_t{bytes_[pos_ + 2]} << 8) | std::uint32_t{bytes_[pos_ + 3]};
        pos_ += 4;
        return v;
    }
    std::int16_t I16Le() { return static_cast<std::int16_t>(U16Le()); }
    std::int32_t I32Le() { return static_cast<std::int32_t>(U32Le()); }

    // A view of the next `count` bytes; empty (and failed) when fewer remain.
    ByteView BytesView(std::size_t count) {
        if (count > Remaining()) {
            Fail();
            return {};
        }
        const ByteView v = bytes_.subspan(pos_, count);
        pos_ += count;
        return v;
    }
    std::string String(std::size_t count) {
        const ByteView v = BytesView(count);
        return std::string(v.begin(), v.end());
    }

private:
    std::uint8_t Fail() {
        ok_ = false;
        pos_ = bytes_.size();
        return 0;
    }

    ByteView bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace base
