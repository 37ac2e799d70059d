// Parses arbitrary bytes as an icon file and works the loaded model.
#include <cstdint>
#include <vector>

#include "pictures/IconFile.h"
#include "pictures/Palette.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const base::ByteView file(data, size);
    (void)pictures::IsIconDirectory(file, size);
    pictures::cFileIcon icon;
    if (icon.LoadFromBytes(file) != pictures::IconParse::Loaded) return 0;
    pictures::cPalette palette;
    palette.CreateWebSafePalette();
    // Images count from 1. One palette serves them all, so what an image's read leaves in it is
    // what the next image is written with.
    for (long i = 1; i <= icon.ImageCount(); ++i) {
        (void)icon.ImageColourCount(i);
        (void)icon.GetPaletteEntryCount(i);
        (void)icon.MaskOffset(i);
        palette.WriteToIcon(icon, i);
        palette.ReadFromIcon(icon, i);
    }
    // Taken after the palette writes, so the edited model is what must load again, and saving that
    // copy must give the same bytes.
    const std::vector<std::uint8_t> saved = icon.FileBytes();
    pictures::cFileIcon again;
    if (again.LoadFromBytes(saved) != pictures::IconParse::Loaded) __builtin_trap();
    if (again.FileBytes() != saved) __builtin_trap();
    return 0;
}
