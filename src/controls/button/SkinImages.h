#pragma once
// The three fixed images of the pixel-skin style: line colours, fill and rounded corner cells.

#include <windows.h>

#include <array>
#include <optional>

namespace controls::button {

enum class SkinImageKind { Normal, Hot, Pressed };
enum class SkinCorner { TopLeft, BottomLeft, TopRight, BottomRight };

struct SkinImage {
    COLORREF fill;
    std::array<COLORREF, 18> left;    // x = 0 to 17
    std::array<COLORREF, 17> right;   // x = W - 17 to W - 1
    std::array<COLORREF, 12> top;     // y = 0 to 11
    std::array<COLORREF, 12> bottom;  // y = H - 11 to H
    int topCornerRows;                // rows of the top corner tables
    int bottomCornerRows;             // rows of the bottom corner tables
};

const SkinImage& SkinImageOf(SkinImageKind kind);

// The colour of one corner cell, or nothing when the cell is not set. `column` and `row` count
// from the corner table's first column and row (its left and top).
std::optional<COLORREF> SkinCornerCell(SkinImageKind kind, SkinCorner corner, int column, int row);

}  // namespace controls::button
