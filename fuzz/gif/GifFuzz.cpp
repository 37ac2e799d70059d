// Feeds arbitrary bytes to the GIF reader, to the writer of what it read, and to the LZW
// decoder directly.
#include <cstdint>
#include <vector>

#include "pictures/Gif.h"
#include "pictures/GifLzwDecoder.h"

namespace {

// Saving re-encodes every pixel: keep it to images that make the round trip quick.
bool SmallEnoughToSave(const pictures::cGIF& gif) {
    std::int64_t pixels = 0;
    for (int n = 1; n <= gif.FramesCount(); ++n) {
        if (const auto bitmap = gif.FrameDIBXOR(n)) {
            pixels += std::int64_t{bitmap->Width()} * bitmap->Height();
        }
    }
    return pixels <= 256 * 1024;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const base::ByteView bytes(data, size);
    // Small limits keep each run quick; the checks against them are the same.
    pictures::cGIF gif(pictures::MakeMemoryBitmap, {.maxFramePixels = 64 * 1024,
                                                    .maxTotalPixels = 256 * 1024,
                                                    .maxFramesWithPixels = 64});
    if (gif.LoadFromStream(bytes) && gif.FramesCount() > 0 && SmallEnoughToSave(gif)) {
        std::vector<std::uint8_t> saved;
        if (gif.SaveToBytes(saved)) {
            pictures::cGIF again;
            if (!again.LoadFromStream(saved) || again.FramesCount() != gif.FramesCount()) {
                __builtin_trap();
            }
        }
    }
    // The first two bytes pick the frame's geometry and code size, the rest is the code.
    if (size >= 2) {
        pictures::MemoryBitmap bitmap;
        if (bitmap.Create(1 + data[0] % 37, 1 + (data[0] / 37) % 7, 8)) {
            (void)pictures::DecodeGifImage(pictures::BuildScanlineArrayHeader(&bitmap),
                                           (data[1] & 0x80) != 0, data[1] % 13, bytes.subspan(2));
        }
    }
    return 0;
}
