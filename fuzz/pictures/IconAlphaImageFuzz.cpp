// Premultiplies arbitrary bytes as a 32-bit icon image, the asked size taken from the first two
// bytes.
#include <cstdint>

#include "pictures/IconAlphaImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    pictures::AlphaIconImage out;
    if (pictures::PremultipliedIconImage(base::ByteView(data + 2, size - 2), data[0], data[1],
                                         out) &&
        out.pixels.size() != std::size_t{out.width} * out.height * 4) {
        __builtin_trap();
    }
    return 0;
}
