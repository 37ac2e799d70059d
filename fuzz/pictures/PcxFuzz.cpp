// Decodes arbitrary bytes as a PCX file and measures its re-encoding, as the PCX detector does.
#include <cstdint>

#include "pictures/PcxReader.h"
#include "pictures/PcxWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const base::ByteView file(data, size);
    const pictures::PcxDecoded decoded = pictures::DecodePcx(file);
    if (!decoded.picture.Empty()) {
        const auto& p = decoded.picture;
        if (p.pixels.size() != static_cast<std::size_t>(p.width) * p.height) __builtin_trap();
        // What the writer makes of a decoded picture decodes to the same pixels.
        // (A line of an odd width of the largest side is too long for the written header.)
        const auto again = pictures::EncodePcxFile(p, true);
        if (!again && p.width + p.width % 2 <= pictures::kPcxMaxSide) __builtin_trap();
        if (again && pictures::DecodePcx(*again).picture.pixels != p.pixels) __builtin_trap();
    }
    (void)pictures::PcxReencodedLength(file);
    return 0;
}
