#pragma once
// A list of colours for the colour tables of icon images (cPalette): the standard palettes,
// nearest-colour search, exchange with an icon image and JASC palette files.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pictures {

class cFileIcon;

constexpr const char* kPaletteClassName = "cPalette";
// A palette file larger than this is not read.
constexpr std::uint64_t kPaletteMaxFileBytes = 4ull * 1024 * 1024;

class cPalette {
   public:
    long count() const { return static_cast<long>(entries_.size()); }

    // Entries are numbered from 1; other numbers raise the subscript-out-of-range error.
    std::uint8_t Red(long index) const { return At(index)[0]; }
    std::uint8_t Green(long index) const { return At(index)[1]; }
    std::uint8_t Blue(long index) const { return At(index)[2]; }
    void SetRed(long index, std::uint8_t v) { At(index)[0] = v; }
    void SetGreen(long index, std::uint8_t v) { At(index)[1] = v; }
    void SetBlue(long index, std::uint8_t v) { At(index)[2] = v; }

    void AddColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    void CreateWebSafePalette();
    void CreateCubePalette();
    void CreateVgaPalette();
    void CreateMonoPalette();

    // The first exact match, else the nearest by the sum of channel differences; 0 for none.
    long FindClosestIndex(long red, long green, long blue) const;

    void WriteToIcon(cFileIcon& icon, long index) const;
    void ReadFromIcon(const cFileIcon& icon, long index);

    // The JASC text: "JASC", "0100", the count and one "r g b" line per entry, lines joined by
    // CR LF with none after the last.
    std::string JascText() const;
    bool SaveToJASCFile(const std::string& fileName) const;
    bool LoadFromJASCFile(const std::string& fileName);
    // Reads colour lines from JASC text; raises on a piece that is no byte, keeping the entries
    // taken so far.
    void ReadJascText(std::string_view text);

   private:
    using Entry = std::array<std::uint8_t, 4>;  // red, green, blue, 0

    Entry& At(long index);
    const Entry& At(long index) const;
    void Resize(std::size_t n);
    void SetDarkStandardColours(std::size_t start);
    void SetBrightStandardColours(std::size_t start);

    std::vector<Entry> entries_;
};

// Splits at every occurrence of the delimiter; always at least one piece.
std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter);

}  // namespace pictures
