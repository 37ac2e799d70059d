// The three images of the pixel-skin style. The line colours are fixed tables; the corner cells
// follow the round corner: a light rim, a dark outer ring, then the colours of the edge lines.

#include "controls/button/SkinImages.h"

#include <algorithm>
#include <cmath>

namespace controls::button {
namespace {

constexpr COLORREF Hex(unsigned rgb) {
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

const SkinImage kNormal{
    Hex(0xE8E7EA),
    {Hex(0xF7F7F7), Hex(0xA0A0A0), Hex(0x999999), Hex(0xC3C3C3), Hex(0xC9C9C9), Hex(0xD5D5D5),
     Hex(0xD7D7D7), Hex(0xDFDFDF), Hex(0xE0E0E0), Hex(0xE0E0E0), Hex(0xE4E4E4), Hex(0xE6E8E6),
     Hex(0xE7E7E8), Hex(0xE8E7EA), Hex(0xE8E7EA), Hex(0xE8E7EA), Hex(0xE8E7EA), Hex(0xE8E7EA)},
    {Hex(0xE8E7EA), Hex(0xE8E7EA), Hex(0xE8E7EA), Hex(0xE8E7EA), Hex(0xE7E7E7), Hex(0xE6E6E6),
     Hex(0xE4E4E4), Hex(0xE0E0E0), Hex(0xE0E0E0), Hex(0xDEDEDE), Hex(0xD9D9D9), Hex(0xD3D3D3),
     Hex(0xCCCCCC), Hex(0xC3C3C3), Hex(0xA3A3A3), Hex(0x9C9C9C), Hex(0xF6F6F6)},
    {Hex(0x6A6967), Hex(0xF6F4F5), Hex(0xF4F2F3), Hex(0xEEEEEE), Hex(0xEBEBEB), Hex(0xEAE8EB),
     Hex(0xEAE8EB), Hex(0xEAEAEA), Hex(0xE1E1E1), Hex(0xE3E2E5), Hex(0xE8E7EA), Hex(0xE9EBE8)},
    {Hex(0xE9EBE8), Hex(0xEFF1EE), Hex(0xF2F2F2), Hex(0xF5F5F5), Hex(0xFEFEFF), Hex(0xFFFFFF),
     Hex(0xFDFDFD), Hex(0xFEFEFE), Hex(0xFBFBFB), Hex(0x545454), Hex(0xC5C5C5), Hex(0xECECEC)},
    13,
    11,
};

const SkinImage kHot{
    Hex(0x6AA6E2),
    {Hex(0xF7F7F7), Hex(0x9EA0B0), Hex(0x132E71), Hex(0x145FBD), Hex(0x2773D1), Hex(0x317FD4),
     Hex(0x3D8CD9), Hex(0x4B94D9), Hex(0x4F94D7), Hex(0x559CDC), Hex(0x579BDC), Hex(0x62A3E3),
     Hex(0x65A2E3), Hex(0x67A3E2), Hex(0x65A1E0), Hex(0x6AA6E3), Hex(0x6AA6E3), Hex(0x6AA6E2)},
    {Hex(0x6AA6E2), Hex(0x6AA6E2), Hex(0x64A4E1), Hex(0x63A3E0), Hex(0x63A3E0), Hex(0x61A1E1),
     Hex(0x5B9FE0), Hex(0x5598DE), Hex(0x5297DC), Hex(0x4B93DB), Hex(0x398DD6), Hex(0x2D7FD1),
     Hex(0x2674D6), Hex(0x135DC0), Hex(0x14357C), Hex(0x989BAB), Hex(0xF6F6F6)},
    {Hex(0x080645), Hex(0xC9D4F1), Hex(0xBDC8E5), Hex(0xA1C0E8), Hex(0x98B8E0), Hex(0x8EB4E3),
     Hex(0x8BB1E0), Hex(0x7FB4E9), Hex(0x6399CE), Hex(0x64A0DD), Hex(0x6AA6E2), Hex(0x76ACE6)},
    {Hex(0x76ACE6), Hex(0x81B6F1), Hex(0x8ABDF3), Hex(0x92C5FC), Hex(0x97CEF8), Hex(0x9ED5FE),
     Hex(0xA3DDF7), Hex(0xADE6FF), Hex(0xC5E2E9), Hex(0x405D63), Hex(0xC5C5C5), Hex(0xECECEC)},
    11,
    13,
};

const SkinImage kPressed{
    Hex(0x6A9BCC),
    {Hex(0xF7F7F7), Hex(0x9B9DA9), Hex(0x172D63), Hex(0x1D5AA6), Hex(0x2E6CB9), Hex(0x3877BC),
     Hex(0x4282C1), Hex(0x4E89C2), Hex(0x528AC1), Hex(0x5791C5), Hex(0x5991C5), Hex(0x6398CC),
     Hex(0x6596CC), Hex(0x6797CB), Hex(0x6595C9), Hex(0x6A9ACC), Hex(0x6A9ACC), Hex(0x6A9BCC)},
    {Hex(0x6A9BCC), Hex(0x6A9BCC), Hex(0x6498CA), Hex(0x6397C9), Hex(0x6397C9), Hex(0x6295CA),
     Hex(0x5D94C9), Hex(0x578EC6), Hex(0x558CC4), Hex(0x4E88C3), Hex(0x3E82BE), Hex(0x3476B9),
     Hex(0x2D6DBD), Hex(0x1C58A8), Hex(0x19336D), Hex(0x9497A4), Hex(0xF6F6F6)},
    {Hex(0x0A093C), Hex(0xBEC7DE), Hex(0xB2BCD3), Hex(0x9AB3D4), Hex(0x92ACCC), Hex(0x8AA8CF),
     Hex(0x87A5CC), Hex(0x7DA7D2), Hex(0x628EB9), Hex(0x6494C6), Hex(0x6A9BCC), Hex(0x75A1D0)},
    {Hex(0x75A1D0), Hex(0x7FAADA), Hex(0x87B0DC), Hex(0x8EB8E4), Hex(0x93BFE1), Hex(0x99C6E7),
     Hex(0x9DCCE2), Hex(0xA6D5E9), Hex(0xBAD2D7), Hex(0x3E565A), Hex(0xC5C5C5), Hex(0xECECEC)},
    11,
    13,
};

// The first two rows of the normal and hot top-left corners, as the skin was drawn; 0 = not set.
constexpr unsigned kNormalTopLeftRow0[18] = {
    0,        0,        0,        0,        0,        0,        0xFEFEFE, 0xE6E6E6, 0xACACAC,
    0x7A7A7A, 0x6C6C6C, 0x6B6B6B, 0x6F6F6F, 0x6F6F71, 0x707072, 0x666867, 0x6B6D6C, 0x6A6967};
constexpr unsigned kNormalTopLeftRow1[18] = {
    0,        0,        0,        0,        0,        0xEFEFEF, 0x939393, 0x676767, 0x797979,
    0xB3B3B3, 0xDBDBDB, 0xEEEDEB, 0xF6F4F5, 0xF6F4F5, 0xF6F4F5, 0xF6F4F5, 0xF6F4F5, 0xF6F4F5};
constexpr unsigned kHotTopLeftRow0[18] = {
    0,        0,        0,        0,        0,        0,        0xFEFEFE, 0xE5E5E6, 0xA5A5A9,
    0x5E5E6C, 0x292748, 0x0C0D37, 0x060737, 0x050636, 0x06063A, 0x070841, 0x070745, 0x080645};

constexpr double kRadius = 9.0;  // the 18 by 18 corner ellipse of the window region

std::optional<COLORREF> FromRow(const unsigned (&row)[18], int column) {
    if (column < 0 || column >= 18 || row[column] == 0) {
        return std::nullopt;
    }
    return Hex(row[column]);
}

std::optional<COLORREF> TellingRow(SkinImageKind kind, int column, int row) {
    if (kind == SkinImageKind::Normal && row == 0) {
        return FromRow(kNormalTopLeftRow0, column);
    }
    if (kind == SkinImageKind::Normal && row == 1) {
        return FromRow(kNormalTopLeftRow1, column);
    }
    if (kind == SkinImageKind::Hot && row == 0) {
        return FromRow(kHotTopLeftRow0, column);
    }
    return std::nullopt;
}

// Depth of a cell below the rounded outline: -1 the light rim, 0 the dark ring, then inwards.
// `across` and `down` count from the corner's outer column and row.
// The side edges and the bottom edge have a light rim outside their dark line; the top edge
// starts with its dark line.
int CellDepth(int across, int down, bool top, bool* sideways) {
    const double cx = kRadius - (across + 0.5);
    const double cy = kRadius - (down + 0.5);
    *sideways = down > across;
    if (cx <= 0 || cy <= 0) {
        return *sideways ? across - 1 : (top ? down : down - 1);
    }
    return static_cast<int>(std::floor(kRadius - std::sqrt(cx * cx + cy * cy)));
}

// A line colour `depth` steps in from the dark ring of a vertical or horizontal edge.
COLORREF VerticalEdge(const SkinImage& img, bool leftSide, int depth) {
    if (leftSide) {
        return img.left[std::min(depth + 1, 17)];
    }
    return img.right[std::max(15 - depth, 0)];
}

COLORREF HorizontalEdge(const SkinImage& img, bool topSide, int depth) {
    if (topSide) {
        return img.top[std::min(depth, 11)];
    }
    return img.bottom[std::max(9 - depth, 0)];
}

}  // namespace

const SkinImage& SkinImageOf(SkinImageKind kind) {
    switch (kind) {
        case SkinImageKind::Hot:
            return kHot;
        case SkinImageKind::Pressed:
            return kPressed;
        default:
            return kNormal;
    }
}

std::optional<COLORREF> SkinCornerCell(SkinImageKind kind, SkinCorner corner, int column, int row) {
    const SkinImage& img = SkinImageOf(kind);
    const bool top = corner == SkinCorner::TopLeft || corner == SkinCorner::TopRight;
    const bool left = corner == SkinCorner::TopLeft || corner == SkinCorner::BottomLeft;
    const int rows = top ? img.topCornerRows : img.bottomCornerRows;
    if (corner == SkinCorner::TopLeft) {
        if (const auto told = TellingRow(kind, column, row)) {
            return told;
        }
        if ((kind == SkinImageKind::Normal && row <= 1) ||
            (kind == SkinImageKind::Hot && row == 0)) {
            return std::nullopt;
        }
        if (row == 10) {
            return img.left[std::min(column, 17)];
        }
    }
    // Tables reach one column and row past the surface; count from the visible outer edge.
    const int across = left ? column : 16 - column;
    const int down = top ? row : rows - 2 - row;
    if (across < 0 || down < 0) {
        return std::nullopt;
    }
    bool sideways = false;
    const int depth = CellDepth(across, down, top, &sideways);
    if (depth < -1) {
        return std::nullopt;
    }
    if (depth == -1) {
        return img.left[0];
    }
    return sideways ? VerticalEdge(img, left, depth) : HorizontalEdge(img, top, depth);
}

}  // namespace controls::button
