/*
 * Holds the signatures as one constant array and picks from it the rows that a choice of formats
 * needs. Each row carries a bit mask of the formats that want it, and a row is taken when one of
 * those is chosen. The picked table holds pointers into the array, in array order, so nothing is
 * copied and the order of the rows here decides the order of the search.
 */
#include "scan/SignatureTable.h"

#include <array>

namespace scan {
namespace {

using namespace std::string_view_literals;

// The mask has 32 bits, so a Format's value must stay below 32.
constexpr std::uint32_t Bit(Format f) { return 1u << static_cast<unsigned>(f); }

// The sv suffix matters: it keeps the zero bytes in a pattern, where a plain literal would be cut
// at the first one and the cursor pattern would become empty. The array's size must follow the
// number of rows, since a size too large would add rows with an empty pattern and no detector.
// Rows may share a name, a code or a detector, so none of these identifies a row alone.
constexpr std::array<SignatureRow, 34> kSignatures = {{
    {"PPM", "P6\x0A"sv, 9288, &CheckFor_PPM, Bit(Format::PPM)},
    {"PPM", "P6 "sv, 9288, &CheckFor_PPM, Bit(Format::PPM)},
    {"XM", "Extended Module: "sv, 8288, &CheckFor_XM, Bit(Format::XM)},
    {"ASF", "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"sv, 8212, &CheckFor_ASF,
     Bit(Format::ASF)},
    {"EMF", " EMF\x00"sv, 8211, &CheckFor_EMF, Bit(Format::EMF)},
    {"OGG", "OggS\x00\x02"sv, 4571, &CheckFor_OGG, Bit(Format::OGG)},
    {"TGA", "\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00"sv, 882, &CheckFor_TGA, Bit(Format::TGA)},
    {"SWF", "CWS"sv, 124, &CheckFor_SWF_COMPRESSED, Bit(Format::SWF)},
    {"SWF", "FWS"sv, 123, &CheckFor_SWF, Bit(Format::SWF)},
    {"IFF", "FORM"sv, 1788, &CheckFor_IFF, Bit(Format::IFF)},
    {"BIK", "BIK"sv, 1754, &CheckFor_BIK, Bit(Format::BIK)},
    {"PCX", "\x05\x01\x08\x00\x00\x00\x00"sv, 1755, &CheckFor_PCX, Bit(Format::PCX)},
    {"FLC", "\x12\xAF"sv, 1756, &CheckFor_FLC, Bit(Format::FLC)},
    {"FLC", "\x11\xAF"sv, 1856, &CheckFor_FLI, Bit(Format::FLC)},
    // A cursor directory of any count, as the icon row takes icon directories.
    {"CUR", "\x00\x00\x02\x00"sv, 15, &CheckFor_CUR, Bit(Format::CUR)},
    {"ICO", "\x00\x00\x01"sv, 23, &CheckFor_ICO_vista, Bit(Format::ICO)},
    {"ICO", "\x00\x00\x00\x20\x00\x00\x00\x40"sv, 2238, &CheckFor_ICO32, Bit(Format::ICO)},
    {"BMP", "BM"sv, 45000, &CheckFor_BMP, Bit(Format::BMP)},
    {"BMP", "\x28\x00\x00\x00"sv, 45001, &CheckFor_BMP2, Bit(Format::BMP)},
    {"GIF", "GIF87a"sv, 40000, &CheckFor_GIF, Bit(Format::GIF)},
    {"GIF", "GIF89a"sv, 40000, &CheckFor_GIF, Bit(Format::GIF)},
    {"JPG", "\xFF\xD8\xFF\xE0"sv, 11000, &CheckFor_JPG, Bit(Format::JPG)},
    // Four-colour (CMYK, YCCK) JPEGs start with the Adobe marker instead of JFIF.
    {"JPG", "\xFF\xD8\xFF\xEE"sv, 11000, &CheckFor_JPG, Bit(Format::JPG)},
    {"WAV", "RIFF"sv, 1000, &CheckFor_WAV_AVI_ANI, Bit(Format::WAV) | Bit(Format::AVI) | Bit(Format::ANI)},
    {"PNG", "\x89\x50\x4E\x47\x0D"sv, 245, &CheckFor_PNG, Bit(Format::PNG)},
    {"MID", "MThd\x00"sv, 2, &CheckFor_MID, Bit(Format::MID)},
    {"TIF", "II*\x00"sv, 542, &CheckFor_TIF, Bit(Format::TIF)},
    {"MP3", "\xFF\xFB\x60\x0C\x00"sv, 944, &CheckFor_MP3, Bit(Format::MP3)},
    {"MP3", "\xFF\xFB\x70\x0C\x00"sv, 944, &CheckFor_MP3, Bit(Format::MP3)},
    {"MP3", "\xFF\xFB\x74\x0C\x00"sv, 944, &CheckFor_MP3, Bit(Format::MP3)},
    {"MP3", "\xFF\xFB\x90\x0C\x00"sv, 944, &CheckFor_MP3, Bit(Format::MP3)},
    {"MP3", "\xFF\xFB\x94\x0C\x00"sv, 944, &CheckFor_MP3, Bit(Format::MP3)},
    {"MP3", "ID3\x03\x00"sv, 944, &CheckFor_MP3, Bit(Format::MP3)},
    {"WMF", "\xD7\xCD\xC6"sv, 77, &CheckFor_WMF, Bit(Format::WMF)},
}};

}  // namespace

// The span views static storage and stays valid for the whole run.
std::span<const SignatureRow> AllSignatures() { return kSignatures; }

// The pointers need no owner, as the rows outlive every table built from them.
std::vector<const SignatureRow*> BuildSignatureTable(const FormatFlags& chosen) {
    std::vector<const SignatureRow*> table;
    for (const SignatureRow& row : kSignatures) {
        bool any = false;
        for (const FormatInfo& info : kFormats) {
            // One row can serve several formats: with only AVI chosen, the RIFF row fails at WAV
            // but is taken through its AVI bit. A format that kFormats does not list can't select
            // a row.
            any = any || ((row.chosenBy & Bit(info.format)) != 0 && chosen.Chosen(info.format));
        }
        // Added after the inner loop, so a row appears once even when WAV, AVI and ANI are all
        // chosen. With GIF alone the table holds two rows, GIF87a before GIF89a.
        if (any) table.push_back(&row);
    }
    return table;
}

}  // namespace scan
