// Parses arbitrary bytes as an animated cursor, makes icon files of its frames and checks them
// as the platform's cursor loader would read them.
#include <cstdint>

#include "pictures/AniPlatformCheck.h"
#include "pictures/AniReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const base::ByteView file(data, size);
    if (const auto frames = pictures::AniFramesReadByPlatform(file)) {
        for (const pictures::AniPlatformFrame& f : *frames) {
            if (f.at > size || f.size > size - f.at) __builtin_trap();
        }
        if (const auto shown = pictures::AniFirstShownImage(file); shown && shown->at >= size) {
            __builtin_trap();
        }
    }
    const pictures::AniParsed parsed = pictures::ParseAni(file);
    if (parsed.result != pictures::kAniReadOk && !parsed.frames.empty()) __builtin_trap();
    for (const pictures::AniFrame& f : parsed.frames) {
        if (f.position > size) __builtin_trap();
        const std::uint64_t available = size - f.position;
        const std::size_t length =
            static_cast<std::size_t>(f.length < available ? f.length : available);
        (void)pictures::AniFrameAsIcon(file.subspan(static_cast<std::size_t>(f.position), length),
                                       1);
    }
    return 0;
}
