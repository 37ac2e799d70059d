// Decodes arbitrary bytes as 8-bit run-length bitmap rows, the picture's size taken from the
// first four bytes.
#include <cstdint>

#include "pictures/BitmapRle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::uint32_t width = data[0] | data[1] << 8;
    const std::uint32_t height = data[2] | data[3] << 8;
    const auto rows = pictures::DecodeWholeRle8(base::ByteView(data + 4, size - 4), width, height);
    if (rows && rows->size() != (std::size_t{width} + 3) / 4 * 4 * height) __builtin_trap();
    return 0;
}
