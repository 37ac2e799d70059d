#include "pictures/PcxRle.h"

#include <algorithm>

namespace pictures {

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
        const std::size_t count = std::min<std::size_t>(control - kPcxRunFlag, limit - out.size());
        out.insert(out.end(), count, value);
    }
    return out;
}

std::size_t PcxRleReader::Next(std::span<std::uint8_t> out) {
    std::size_t n = 0;
    while (n < out.size() && produced_ < limit_) {
        if (!compressed_) {
            if (pos_ >= stream_.size()) break;
            out[n++] = stream_[pos_++];
            ++produced_;
            continue;
        }
        if (runLeft_ == 0) {
            if (pos_ >= stream_.size()) break;
            const std::uint8_t control = stream_[pos_++];
            if (control < kPcxRunFlag) {
                out[n++] = control;
                ++produced_;
                continue;
            }
            runValue_ = pos_ < stream_.size() ? stream_[pos_] : 0;
            ++pos_;
            runLeft_ = control - kPcxRunFlag;
            continue;
        }
        const std::size_t count = std::min({runLeft_, out.size() - n, limit_ - produced_});
        std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(n), count, runValue_);
        n += count;
        produced_ += count;
        runLeft_ -= count;
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), std::uint8_t{0});
    return n;
}

std::size_t PcxRleReader::TotalLength() const {
    if (!compressed_) return std::min(limit_, stream_.size());
    std::size_t total = 0;
    for (std::size_t i = 0; i < stream_.size() && total < limit_;) {
        const std::uint8_t control = stream_[i++];
        if (control < kPcxRunFlag) {
            ++total;
            continue;
        }
        ++i;
        total += std::min<std::size_t>(control - kPcxRunFlag, limit_ - total);
    }
    return total;
}

void PcxRleEncoder::Put(std::uint8_t value) {
    if (run_ > 0 && (value != value_ || run_ == kPcxMaxRun)) Flush();
    value_ = value;
    ++run_;
}

void PcxRleEncoder::PutRun(std::uint8_t value, std::size_t count) {
    if (count == 0) return;
    if (run_ > 0 && value != value_) Flush();
    value_ = value;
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
        PcxRleEncoder encoder(&out);
        for (const std::uint8_t b : bytes) encoder.Put(b);
    }
    return out;
}

}  // namespace pictures
