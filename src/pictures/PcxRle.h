#pragma once
// Run-length coding of PCX data.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/ByteReader.h"

namespace pictures {

// Top two bits set marks a run; the low six bits hold its length (0..63).
constexpr std::uint8_t kPcxRunFlag = 0xC0;
constexpr std::size_t kPcxMaxRun = 63;

// Decodes the stream as one sequence (runs may cross line ends), stopping once `limit` bytes
// have come out. A run byte at the very end takes 0 as its value.
std::vector<std::uint8_t> DecodePcxRle(base::ByteView stream, std::size_t limit);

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
