/*
 * Names a picture's format from its first bytes or its file name, then decides from the file's own
 * bytes whether it may go on to a decoder. CheckPictureBudget limits the file's length and hands
 * the bytes to CheckNested, which picks the check for the format; the icon and animated cursor
 * checks come back to CheckNested for the pictures inside them, one level deeper. CheckPictureHead
 * gives an early answer from the start of a file and its full length. The remaining functions sort
 * a refusal, put it into words, or judge whether a header is one a writer would make.
 */
#include "pictures/PictureHeaderCheck.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "pictures/PictureBudget.h"
#include "pictures/PictureHeaderCheckParts.h"

namespace pictures {
namespace {

using check::StartsWith;

// Extensions are stored in lower case and without the point, because LibraryFormatForName lowers
// the name's extension and then compares exactly.
struct NamedFormat {
    std::string_view extension;
    PictureFormat format;
};

// The extensions of the image library's readers that the loader sends it.
constexpr NamedFormat kLibraryExtensions[] = {
    {"tga", PictureFormat::Tga},   {"targa", PictureFormat::Tga}, {"iff", PictureFormat::Iff},
    {"lbm", PictureFormat::Iff},   {"pcx", PictureFormat::Pcx},   {"jpg", PictureFormat::Jpeg},
    {"jpeg", PictureFormat::Jpeg}, {"jpe", PictureFormat::Jpeg},  {"jif", PictureFormat::Jpeg},
    {"tif", PictureFormat::Tiff},  {"tiff", PictureFormat::Tiff}, {"gif", PictureFormat::Gif},
    {"ppm", PictureFormat::Ppm},   {"pgm", PictureFormat::Ppm},   {"pbm", PictureFormat::Ppm},
    {"ico", PictureFormat::Ico},
};

}  // namespace

// Refusals for scans, directories, strips and nesting count as costly form and give false, as does
// None. A new refusal value also gives false until it is listed here.
bool RefusedForSizeAlone(BudgetRefusal refusal) {
    switch (refusal) {
        case BudgetRefusal::FileTooLarge:
        case BudgetRefusal::TooManyPixels:
        case BudgetRefusal::TooManyDecoderBytes:
        case BudgetRefusal::FrameTooLarge:
        case BudgetRefusal::FramesTooLarge:
        case BudgetRefusal::TooManyRecords:  // a metafile's length in records
            return true;
        default:
            return false;
    }
}

bool HeaderLooksWritten(base::ByteView head, std::uint64_t size, PictureFormat format) {
    switch (format) {
        // Only this check needs the file's size: a plain 100 x 100 bitmap at 24 bits takes 300
        // bytes a row, so with its pixels at offset 54 the file must have at least 30054 bytes.
        case PictureFormat::Bmp: return check::BmpHeaderLooksWritten(head, size);
        case PictureFormat::Gif: return check::GifHeaderLooksWritten(head);
        // An icon's entries give at most 256 x 256: a frame past the budget is none a writer made.
        case PictureFormat::Ico:
        case PictureFormat::Ani: return false;
        // Unknown and Pcx end here too, so true is no finding about a PCX header;
        // PcxHeaderLooksWritten gives that.
        default: return true;
    }
}

// The check:: qualifier matters: without it the call would find this function itself and never
// return.
bool PcxHeaderLooksWritten(base::ByteView head) { return check::PcxHeaderLooksWritten(head); }

std::string_view Describe(BudgetRefusal refusal) {
    switch (refusal) {
        case BudgetRefusal::None:
            return "within the budget";
        case BudgetRefusal::FileTooLarge:
            return "file too large";
        case BudgetRefusal::Truncated:
            return "header cut off";
        case BudgetRefusal::BadHeader:
            return "header not readable";
        case BudgetRefusal::NoPixels:
            return "width or height 0";
        case BudgetRefusal::TooManyPixels:
            return "too many pixels";
        case BudgetRefusal::TooManyDecoderBytes:
            return "too many bytes to decode";
        case BudgetRefusal::FrameTooLarge:
            return "a frame too large";
        case BudgetRefusal::FramesTooLarge:
            return "frames too large together";
        case BudgetRefusal::TooManyScans:
            return "too many JPEG scans";
        case BudgetRefusal::DataCannotFill:
            return "data cannot fill the picture";
        case BudgetRefusal::RecordSizeZero:
            return "record of size 0";
        case BudgetRefusal::RecordPastEnd:
            return "record past the end";
        case BudgetRefusal::RecordCountsDoNotFit:
            return "record counts do not fit its size";
        case BudgetRefusal::TooManyRecords:
            return "too many records";
        case BudgetRefusal::ObjectNotInTable:
            return "record names an object outside the table";
        case BudgetRefusal::TooDeep:
            return "nested too deep";
        case BudgetRefusal::TooManyDirectories:
            return "too many directories";
        case BudgetRefusal::TooManyStrips:
            return "too many strips";
    }
    // Every value of the enum returns above, so only a number outside it gets here. Without a
    // default case, compilers can warn when a new value has no text.
    return "unknown";
}

PictureFormat SniffPictureFormat(base::ByteView file) {
    using namespace std::string_view_literals;
    if (StartsWith(file, "BM")) return PictureFormat::Bmp;
    // The sv suffix keeps the zero bytes. A plain literal would end at its first zero and become
    // an empty prefix, which StartsWith finds in every file.
    if (StartsWith(file, "\0\0\1\0"sv) || StartsWith(file, "\0\0\2\0"sv)) return PictureFormat::Ico;
    if (StartsWith(file, "GIF8")) return PictureFormat::Gif;
    if (StartsWith(file, "\x89PNG\r\n\x1a\n")) return PictureFormat::Png;
    if (StartsWith(file, "\xFF\xD8")) return PictureFormat::Jpeg;
    if (StartsWith(file, "II*\0"sv) || StartsWith(file, "MM\0*"sv)) return PictureFormat::Tiff;
    if (StartsWith(file, "\xD7\xCD\xC6\x9A") || StartsWith(file, "\1\0\x09\0"sv) ||
        StartsWith(file, "\2\0\x09\0"sv)) {
        return PictureFormat::Wmf;
    }
    // The record type 1 alone is too common a start, so the signature at offset 40 must follow.
    // The size test comes first because it guards those four reads.
    if (StartsWith(file, "\1\0\0\0"sv) && file.size() >= 44 && file[40] == ' ' && file[41] == 'E' &&
        file[42] == 'M' && file[43] == 'F') {
        return PictureFormat::Emf;
    }
    // RIFF is a container for many kinds of data; the form type at offset 8 tells an animated
    // cursor from a sound or a video.
    if (StartsWith(file, "RIFF") && file.size() >= 12 && file[8] == 'A' && file[9] == 'C' &&
        file[10] == 'O' && file[11] == 'N') {
        return PictureFormat::Ani;
    }
    if (StartsWith(file, "FORM")) return PictureFormat::Iff;
    if (file.size() >= 2 && file[0] == 'P' && file[1] >= '1' && file[1] <= '6')
        return PictureFormat::Ppm;
    // One byte decides, so a text starting with a line feed gets this answer too; the other header
    // fields are not looked at here.
    if (StartsWith(file, "\x0A")) return PictureFormat::Pcx;
    return PictureFormat::Unknown;
}

PictureFormat LibraryFormatForName(std::string_view path) {
    // Only the last point counts: "scan.old.PCX" gives "pcx". A point in a folder name leaves a
    // piece with a separator in it, which matches no entry.
    const std::size_t point = path.rfind('.');
    if (point == std::string_view::npos) return PictureFormat::Unknown;
    std::string extension(path.substr(point + 1));
    // The lambda takes unsigned char because tolower is undefined for the negative values a plain
    // char can have.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const NamedFormat& named : kLibraryExtensions) {
        if (extension == named.extension) return named.format;
    }
    return PictureFormat::Unknown;
}

namespace check {

BudgetRefusal CheckNested(base::ByteView file, PictureFormat format, int depth) {
    // The outermost picture has depth 0, so depth 4 is still checked and 5 is refused. A PNG in an
    // icon in an animated cursor arrives here with 0, 1 and 2. This bounds the recursion, so a
    // check that descends must pass depth + 1.
    if (depth > budget::kMaxNesting) return BudgetRefusal::TooDeep;
    switch (format) {
        case PictureFormat::Bmp:
            return CheckBmp(file);
        case PictureFormat::Ico:
            return CheckIco(file, depth);
        case PictureFormat::Ani:
            return CheckAni(file, depth);
        case PictureFormat::Gif:
            return CheckGif(file);
        case PictureFormat::Png:
            return CheckPng(file);
        case PictureFormat::Jpeg:
            return CheckJpeg(file);
        case PictureFormat::Tiff:
            return CheckTiff(file);
        case PictureFormat::Tga:
            return CheckTga(file);
        case PictureFormat::Pcx:
            return CheckPcx(file);
        case PictureFormat::Iff:
            return CheckIff(file);
        case PictureFormat::Ppm:
            return CheckPpm(file);
        case PictureFormat::Wmf:
            return CheckWmf(file, depth);
        case PictureFormat::Emf:
            return CheckEmf(file);
        case PictureFormat::Unknown:
            break;
    }
    // None for an Unknown format means that nothing was examined, not that the picture fits.
    return BudgetRefusal::None;
}

}  // namespace check

BudgetRefusal CheckPictureBudget(base::ByteView file, PictureFormat format) {
    // Exactly 80 MiB still passes. CheckPictureHead uses the same limit and must keep to it, or
    // the two could disagree.
    if (file.size() > budget::kMaxFileBytes) return BudgetRefusal::FileTooLarge;
    return check::CheckNested(file, format, 0);
}

BudgetRefusal CheckPictureHead(base::ByteView head, std::uint64_t size, PictureFormat format) {
    if (size > budget::kMaxFileBytes) return BudgetRefusal::FileTooLarge;
    // A head too short to judge gives None, not Truncated, since the file itself may go on. A size
    // below the head's length contradicts it and is not judged either.
    if (format != PictureFormat::Tga || head.size() < kPictureHeadBytes || size < head.size()) {
        return BudgetRefusal::None;
    }
    // CheckTga starts with this same call and returns its refusal, so the whole file would be
    // refused alike. A 5000 x 3000 TGA has 15,000,000 pixels, over the 12,582,912 allowed, and is
    // refused from its first 18 bytes.
    return check::CheckTgaHeader(head);
}

}  // namespace pictures
