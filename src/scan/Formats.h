#pragma once
// The 24 format codes of the store, their choice flags and their place on the side bar.

#include <array>
#include <bitset>
#include <cstddef>
#include <optional>
#include <string_view>

namespace scan {

enum class Format {
    ICO, CUR, ANI, BMP, JPG, GIF, PNG, TIF, WMF, IFF, PCX, TGA, EMF, PPM,
    AVI, MID, MP3, WAV, BIK, FLC, SWF, OGG, ASF, XM,
};
constexpr std::size_t kFormatCount = 24;

struct FormatInfo {
    Format format;
    std::string_view code;          // upper case: store folder, extension of a find
    std::string_view sideBarLabel;  // caption label of the side-bar item
    int sideBarGroup;               // 0 images, 1 sound and video
    int sideBarItem;                // counted from 0 in the side bar's build order
};

// In side-bar order: group 0 then group 1.
inline constexpr std::array<FormatInfo, kFormatCount> kFormats = {{
    {Format::ICO, "ICO", "ICO", 0, 0},     {Format::CUR, "CUR", "CUR", 0, 1},
    {Format::ANI, "ANI", "ANI", 0, 2},     {Format::BMP, "BMP", "BMP", 0, 3},
    {Format::JPG, "JPG", "JPG", 0, 4},     {Format::GIF, "GIF", "GIF", 0, 5},
    {Format::PNG, "PNG", "PNG", 0, 6},     {Format::TIF, "TIF", "TIF", 0, 7},
    {Format::WMF, "WMF", "WMF", 0, 8},     {Format::IFF, "IFF", "IFF", 0, 9},
    {Format::PCX, "PCX", "PCX", 0, 10},    {Format::TGA, "TGA", "TGA", 0, 11},
    {Format::EMF, "EMF", "EMF", 0, 12},    {Format::PPM, "PPM", "PPM", 0, 13},
    {Format::AVI, "AVI", "AVI", 1, 0},     {Format::MID, "MID", "MID", 1, 1},
    {Format::MP3, "MP3", "MP3", 1, 2},     {Format::WAV, "WAV", "WAV", 1, 3},
    {Format::BIK, "BIK", "BIK", 1, 4},     {Format::FLC, "FLC", "FLC", 1, 5},
    {Format::SWF, "SWF", "SWF", 1, 6},     {Format::OGG, "OGG", "OGG", 1, 7},
    {Format::ASF, "ASF", "ASF/WMV", 1, 8}, {Format::XM, "XM", "XM", 1, 9},
}};

inline constexpr const FormatInfo& Info(Format f) { return kFormats[static_cast<std::size_t>(f)]; }

// The format of a code or of a file name's last three letters: case does not matter and a
// leading point is dropped (".xm" is XM). Nothing for a code outside the 24.
std::optional<Format> FormatFromCode(std::string_view code);

// The user's choice of formats (the settings SCAN_ICO to SCAN_XM); all chosen by default.
class FormatFlags {
public:
    FormatFlags() { bits_.set(); }
    static FormatFlags None() { FormatFlags f; f.bits_.reset(); return f; }
    bool Chosen(Format f) const { return bits_.test(static_cast<std::size_t>(f)); }
    FormatFlags& Set(Format f, bool chosen) { bits_.set(static_cast<std::size_t>(f), chosen); return *this; }

private:
    std::bitset<kFormatCount> bits_;
};

}  // namespace scan
