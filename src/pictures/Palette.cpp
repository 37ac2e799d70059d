/*
 * Holds a colour table, fills it with one of four built-in palettes, finds near matches in it, and
 * exchanges it with icon images and JASC text files. The colours live in one list of red, green,
 * blue and a fourth byte kept at zero, and positions count from 1. The built-in palettes first
 * size the list and then write into it through At, whose range check covers the icon transfers
 * too. Loading text instead empties the list and appends a colour per line. Failures are raised as
 * class errors, not returned.
 */
#include "pictures/Palette.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "base/BinaryFile.h"
#include "base/Rounding.h"
#include "pictures/IconErrors.h"
#include "pictures/IconFile.h"

namespace pictures {
namespace {

constexpr long kErrOutOfMemory = 7;
constexpr long kErrFileAccess = 75;
constexpr std::uint8_t kWebSafeSteps[] = {0, 51, 102, 153, 204, 255};
constexpr std::uint8_t kCubeLevels[] = {0, 64, 128, 192, 255};

// Since this doesn't return, callers use it as a guard and run on only with valid values.
[[noreturn]] void Raise(long number, std::string description) {
    RaiseClassError(kPaletteClassName, number, std::move(description));
}

// A piece of a colour line as a byte: a decimal number taken to the nearest whole number.
std::uint8_t PieceToByte(const std::string& piece) {
    double value = 0;
    const char* first = piece.data();
    const char* last = first + piece.size();
    // from_chars takes no leading plus sign, so one is stepped over here; an empty piece or a lone
    // "+" then fails below.
    if (first != last && *first == '+') ++first;
    // The fixed format leaves an exponent unread, so "1e2" stops at the "e" and counts as a type
    // mismatch.
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (first == last || ec != std::errc{} || end != last) Raise(kErrTypeMismatch, "Type mismatch");
    const double rounded = base::RoundHalfEven(value);
    // The range is tested after rounding, so 255.4 passes as 255 while 256 overflows.
    if (rounded < 0 || rounded > 255) Raise(kErrOverflow, "Overflow");
    return static_cast<std::uint8_t>(rounded);
}

}  // namespace

std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter) {
    std::vector<std::string> pieces;
    // An empty delimiter would match without moving forward and the loop below would never end.
    if (delimiter.empty()) return {std::string(text)};
    std::size_t start = 0;
    for (std::size_t at = text.find(delimiter); at != std::string_view::npos;
         at = text.find(delimiter, start)) {
        pieces.emplace_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
    // The rest after the last delimiter is kept even when empty: "a,,b," split at "," gives "a",
    // "", "b" and "".
    pieces.emplace_back(text.substr(start));
    return pieces;
}

cPalette::Entry& cPalette::At(long index) {
    if (index < 1 || index > count()) Raise(kErrSubscriptOutOfRange, "Subscript out of range");
    return entries_[static_cast<std::size_t>(index - 1)];
}

const cPalette::Entry& cPalette::At(long index) const {
    if (index < 1 || index > count()) Raise(kErrSubscriptOutOfRange, "Subscript out of range");
    return entries_[static_cast<std::size_t>(index - 1)];
}

// Old colours are dropped, not carried over; every entry starts black, and the built-in palettes
// rely on that for entries they don't write.
void cPalette::Resize(std::size_t n) { entries_.assign(n, Entry{0, 0, 0, 0}); }

void cPalette::AddColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    entries_.push_back(Entry{red, green, blue, 0});
}

// Maroon, green, olive, navy, purple, teal, silver into entries start + 1 .. start + 7.
void cPalette::SetDarkStandardColours(std::size_t start) {
    static constexpr Entry kDark[] = {{128, 0, 0, 0},    {0, 128, 0, 0},   {128, 128, 0, 0},
                                      {0, 0, 128, 0},    {128, 0, 128, 0}, {0, 128, 128, 0},
                                      {192, 192, 192, 0}};
    for (std::size_t i = 0; i < 7; ++i) At(static_cast<long>(start + 1 + i)) = kDark[i];
}

// Grey, red, lime, yellow, blue, magenta, cyan, white into entries start .. start + 7.
void cPalette::SetBrightStandardColours(std::size_t start) {
    static constexpr Entry kBright[] = {{128, 128, 128, 0}, {255, 0, 0, 0},    {0, 255, 0, 0},
                                        {255, 255, 0, 0},   {0, 0, 255, 0},    {255, 0, 255, 0},
                                        {0, 255, 255, 0},   {255, 255, 255, 0}};
    for (std::size_t i = 0; i < 8; ++i) At(static_cast<long>(start + i)) = kBright[i];
}

void cPalette::CreateWebSafePalette() {
    Resize(256);
    SetDarkStandardColours(1);
    // Entry 1 stays black and 2 to 8 hold the dark colours. The cube has 216 colours, less the 8
    // skipped below, so the remaining 208 fill entries 9 to 216.
    std::size_t next = 9;
    for (std::uint8_t b : kWebSafeSteps) {
        for (std::uint8_t g : kWebSafeSteps) {
            for (std::uint8_t r : kWebSafeSteps) {
                const int sum = r + g + b;
                // The zero count tells pure colours from mixtures with the same sum: (255, 0, 0)
                // is skipped, but (51, 204, 0) also sums to 255 and stays.
                const int zeros = (r == 0) + (g == 0) + (b == 0);
                // Black, white and the six pure colours already stand among the standard ones.
                if (sum == 0 || sum == 765 || (sum == 255 && zeros == 2) ||
                    (sum == 510 && zeros == 1)) {
                    continue;
                }
                At(static_cast<long>(next++)) = Entry{r, g, b, 0};
            }
        }
    }
    // Greys from 8 to 248 go into entries 217 to 247, right up to the bright colours at 248.
    for (std::uint8_t k = 1; k <= 31; ++k) {
        const auto grey = static_cast<std::uint8_t>(8 * k);
        At(216 + k) = Entry{grey, grey, grey, 0};
    }
    SetBrightStandardColours(248);
}

// Five levels per channel give 125 colours, with red changing fastest: entry 2 is (64, 0, 0) and
// entry 6 is (0, 64, 0). Entries 126 to 256 stay black.
void cPalette::CreateCubePalette() {
    Resize(256);
    std::size_t next = 1;
    for (std::uint8_t b : kCubeLevels) {
        for (std::uint8_t g : kCubeLevels) {
            for (std::uint8_t r : kCubeLevels) At(static_cast<long>(next++)) = Entry{r, g, b, 0};
        }
    }
}

void cPalette::CreateVgaPalette() {
    Resize(16);
    SetDarkStandardColours(1);
    SetBrightStandardColours(9);
}

void cPalette::CreateMonoPalette() {
    Resize(2);
    At(2) = Entry{255, 255, 255, 0};
}

// Distance is the sum of the three channel differences. The first entry wins a tie, and 0, which
// is no valid position, means that no entry was nearer than 765, as with an empty palette.
long cPalette::FindClosestIndex(long red, long green, long blue) const {
    long best = 0;
    long bestDistance = 765;
    for (long i = 1; i <= count(); ++i) {
        const Entry& e = At(i);
        const long distance =
            std::labs(red - e[0]) + std::labs(green - e[1]) + std::labs(blue - e[2]);
        if (distance == 0) return i;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// The palette needs at least as many entries as the image's table; a shorter one raises in At
// before the icon is touched, and surplus entries are ignored.
void cPalette::WriteToIcon(cFileIcon& icon, long index) const {
    const std::size_t bytes = icon.PaletteBytes(index);
    if (bytes == 0) return;
    std::vector<std::uint8_t> table(bytes, 0);
    for (std::size_t i = 0; i < bytes / 4; ++i) {
        const Entry& e = At(static_cast<long>(i + 1));
        // Icon colour tables store blue first, then green and red; the fourth byte stays zero.
        table[4 * i] = e[2];
        table[4 * i + 1] = e[1];
        table[4 * i + 2] = e[0];
    }
    icon.SetPalette(index, table);
}

// The list is not resized here, so it must already be as long as the image's table. Entries beyond
// that table keep their colours.
void cPalette::ReadFromIcon(const cFileIcon& icon, long index) {
    const std::size_t bytes = icon.PaletteBytes(index);
    if (bytes == 0) return;
    std::vector<std::uint8_t> table(bytes, 0);
    icon.GetPalette(index, table);
    for (std::size_t i = 0; i < bytes / 4; ++i) {
        At(static_cast<long>(i + 1)) = Entry{table[4 * i + 2], table[4 * i + 1], table[4 * i], 0};
    }
}

// Three header lines, the last being the colour count, come before the colours; no line break
// follows the last one.
std::string cPalette::JascText() const {
    std::string text = "JASC\r\n0100\r\n" + std::to_string(entries_.size());
    for (const Entry& e : entries_) {
        text +=
            "\r\n" + std::to_string(e[0]) + " " + std::to_string(e[1]) + " " + std::to_string(e[2]);
    }
    return text;
}

bool cPalette::SaveToJASCFile(const std::string& fileName) const {
    std::error_code ignored;
    // A file that doesn't exist yet is no error here, so the result is dropped.
    std::filesystem::remove(fileName, ignored);
    base::BinaryFile file;
    if (!file.Open(fileName, base::BinaryFile::Mode::Create)) {
        Raise(kErrFileAccess, "Path/File access error");
    }
    const std::string text = JascText();
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    // Positions in the file count from 1. The flush is checked too, so a failure to write out
    // buffered data is also raised.
    if (!file.Write(1, std::span(data, text.size())) || !file.Flush()) {
        Raise(kErrFileAccess, "Path/File access error");
    }
    return true;
}

void cPalette::ReadJascText(std::string_view text) {
    for (const std::string& line : SplitText(text, "\r\n")) {
        const std::vector<std::string> pieces = SplitText(line, " ");
        // This passes over the header lines, which have one piece each, and an empty last line.
        // The stated colour count is not compared with the colours found.
        if (pieces.size() != 3) continue;
        const std::uint8_t red = PieceToByte(pieces[0]);
        const std::uint8_t green = PieceToByte(pieces[1]);
        const std::uint8_t blue = PieceToByte(pieces[2]);
        // All three pieces are converted first, so a bad line adds nothing, though colours from
        // earlier lines remain.
        AddColour(red, green, blue);
    }
}

bool cPalette::LoadFromJASCFile(const std::string& fileName) {
    // Clearing comes before opening, so a failed open leaves the palette empty.
    entries_.clear();
    base::BinaryFile file;
    if (!file.Open(fileName, base::BinaryFile::Mode::Read))
        Raise(kErrFileNotFound, "File not found");
    // The length is checked before the whole file is read into memory.
    if (file.Length() > kPaletteMaxFileBytes) Raise(kErrOutOfMemory, "Out of memory");
    const std::vector<std::uint8_t> bytes =
        file.ReadBytes(1, static_cast<std::size_t>(file.Length()));
    file.Close();
    ReadJascText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

}  // namespace pictures
