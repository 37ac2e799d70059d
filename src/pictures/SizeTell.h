#pragma once
// The rule that decides whether a find dropped or cut for its size is told as a picture too
// large: its own format's header holds, and it is longer than the scan takes, or the budget
// refuses it for its size. The header checks here decide on bytes no loader has read, so they
// ask for what a writer of the format always gives: program bytes that start like a picture
// rarely pass them.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "base/ByteReader.h"
#include "pictures/PictureHeaderCheck.h"

namespace pictures {

// The bytes of a find by their offset in it: from memory (the whole find or its first bytes)
// or through a function that reads the rest where it lies.
class FindReader {
public:
    // Fills `out` from `offset` and gives how many bytes it could read.
    using ReadAt = std::function<std::size_t(std::uint64_t offset, std::span<std::uint8_t> out)>;

    FindReader(base::ByteView held, std::uint64_t size) : held_(held), size_(size) {}
    FindReader(ReadAt read, std::uint64_t size) : read_(std::move(read)), size_(size) {}

    std::uint64_t Size() const { return size_; }
    // Up to `count` bytes from `offset`: fewer at the find's end or where nothing is held.
    std::vector<std::uint8_t> Read(std::uint64_t offset, std::size_t count) const;

private:
    base::ByteView held_;
    ReadAt read_;
    std::uint64_t size_ = 0;
};

// True when the find read as `format` starts with a header that format's writers give: its
// signature, its fields in their ranges and, where the format has them, its directory, chunk
// check sum or first segments in order.
bool OwnHeaderHolds(const FindReader& find, PictureFormat format);

// The pixels the find's header states (a GIF's screen), when its header holds and states them.
std::optional<std::uint64_t> StatedPixels(const FindReader& find, PictureFormat format);

// How a find was lost for its size.
enum class SizeLoss {
    Cut,      // longer than its detector takes (the find limit, the detector's window)
    Refused,  // the picture check refused it, for `refusal`
};

// The one rule: told as a picture too large when its own header holds and it was cut for its
// size, refused for its size alone, past the file budget, or states more pixels than the budget.
bool TellAsTooLarge(const FindReader& find, PictureFormat format, SizeLoss loss,
                    BudgetRefusal refusal = BudgetRefusal::None);

}  // namespace pictures
