// Checks arbitrary bytes as every format the picture loader takes; the check must never fault.
#include <cstdint>

#include "pictures/PictureHeaderCheck.h"

// The results are discarded, so an input fails only by a crash or a sanitizer's report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using pictures::PictureFormat;
    const base::ByteView file(data, size);
    constexpr PictureFormat kFormats[] = {
        PictureFormat::Bmp, PictureFormat::Ico,  PictureFormat::Ani,  PictureFormat::Gif,
        PictureFormat::Png, PictureFormat::Jpeg, PictureFormat::Tiff, PictureFormat::Tga,
        PictureFormat::Pcx, PictureFormat::Iff,  PictureFormat::Ppm,  PictureFormat::Wmf,
        PictureFormat::Emf};
    // Each input is tried as each listed format, whatever it resembles, so the checks also meet
    // headers that are foreign to them or cut short.
    for (PictureFormat f : kFormats) {
        (void)pictures::CheckPictureBudget(file, f);
        (void)pictures::HeaderLooksWritten(file, size, f);
    }
    (void)pictures::PcxHeaderLooksWritten(file);
    (void)pictures::CheckPictureBudget(file, pictures::SniffPictureFormat(file));
    return 0;
}
