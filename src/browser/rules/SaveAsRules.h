#pragma once
// The save-as window's rules: the file to write, the size preselected for a source, the file
// list's pattern and the custom sizes it takes.

#include <optional>
#include <string>
#include <string_view>

namespace browser {

enum class SaveAsType { Icon = 0, Bitmap = 1 };

// Folder (a "\" added unless it ends in one) and the typed name, with ".ICO" or ".BMP" appended
// unless the name already ends in ".ico" or ".bmp" of its own type, in any case.
std::string SaveAsTarget(std::string_view folder, std::string_view typedName, SaveAsType type);

// The pattern of the file list for a type: "*.ico" or "*.bmp".
std::string SaveAsPattern(SaveAsType type);

// The size option preselected for a source of w x h pixels: 0, 1, 2 or 7 for a square of 16,
// 24, 32 or 48, else 8 (Custom).
int PreselectedSizeOption(int w, int h);
constexpr int kCustomSizeOption = 8;

// The largest side of a picture the window writes: an icon's directory holds sides up to 255.
constexpr int kMaxIconSide = 255;
constexpr int kMaxBitmapSide = 8192;
inline int MaxSaveAsSide(SaveAsType type) {
    return type == SaveAsType::Icon ? kMaxIconSide : kMaxBitmapSide;
}

// A custom width or height as typed: a whole number from `minSide` to `maxSide`, blanks around
// it allowed; nothing for any other text. The height takes 0, which stands for the width.
std::optional<int> ParseCustomSide(std::string_view text, int minSide, int maxSide);

// The colour count of a colour option (5: 2, 4: 16, 3: 256, 6: 24 bits); 0 for another index.
int ColoursOfOption(int optionIndex);
// The width of a fixed size option (0: 16, 1: 24, 2: 32, 7: 48); 0 for another index.
int WidthOfSizeOption(int optionIndex);

}  // namespace browser
