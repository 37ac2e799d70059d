#pragma once
// Run-length coding of PCX data.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/ByteReader.h"

namespace pictures {

// Top two bits set marks a run; the low six bits hold its length (0..63).
constexpr std::uint8_t kPcxRunFlag = 0xC0;
constexpr std::size_t kPcxMaxRun = 63;

// Decodes the stream as one sequence (runs may cross line ends), stopping once `limit` bytes
// have come out. A run byte at the very end takes 0 as its value.
std::vector<std::uint8_t> DecodePcxRle(base::ByteView stream, std::size_t limit);

// The same decoding a piece at a time, so a picture can be read one scan line after another
// without holding all of its bytes. Uncompressed data passes through as it stands.
class PcxRleReader {
   public:
    PcxRleReader(base::ByteView stream, bool compressed, std::size_t limit)
        : stream_(stream), compressed_(compressed), limit_(limit) {}

    // Fills `out` with the next bytes; those past the end of the data are 0. Returns how many
    // came from the data.
    std::size_t Next(std::span<std::uint8_t> out);
    // How many bytes the whole data decodes to, up to the limit and `most` (reads from the start
    // as far as that).
    std::size_t TotalLength(std::size_t most = SIZE_MAX) const;

   private:
    base::ByteView stream_;
    bool compressed_;
    std::size_t limit_;
    std::size_t pos_ = 0;       // next stream byte
    std::size_t produced_ = 0;  // bytes given out so far
    std::uint8_t runValue_ = 0;
    std::size_t runLeft_ = 0;
};

// Encodes bytes as one sequence: runs of 2..63 equal bytes as a count byte and the value,
// single bytes of 0xC0 and above as 0xC1 and the value, other single bytes as they are.
// With no output vector it only counts the bytes it would write.
class PcxRleEncoder {
   public:
    explicit PcxRleEncoder(std::vector<std::uint8_t>* out) : out_(out) {}
    ~PcxRleEncoder() { Flush(); }
    PcxRleEncoder(const PcxRleEncoder&) = delete;
    PcxRleEncoder& operator=(const PcxRleEncoder&) = delete;

    void Put(std::uint8_t value);
    // The same as `count` calls of Put(value).
    void PutRun(std::uint8_t value, std::size_t count);
    void Flush();
    std::size_t Written() const { return written_; }

   private:
    void Emit(std::uint8_t byte);

    std::vector<std::uint8_t>* out_;
    std::size_t written_ = 0;
    std::uint8_t value_ = 0;
    std::size_t run_ = 0;
};

std::vector<std::uint8_t> EncodePcxRle(base::ByteView bytes);

}  // namespace pictures
