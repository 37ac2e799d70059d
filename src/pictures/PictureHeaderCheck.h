#pragma once
// The check the picture loader runs on a file's own bytes before any decoder: it reads the
// header (and the records, chunks, scans or directories that decide the cost) and refuses what
// would take more than the budget of PictureBudget.h.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/ByteReader.h"

namespace pictures {

enum class PictureFormat : std::uint8_t {
    Unknown,
    Bmp,
    Ico,
    Ani,
    Gif,
    Png,
    Jpeg,
    Tiff,
    Tga,
    Pcx,
    Iff,
    Ppm,
    Wmf,
    Emf
};

// Why a picture is refused; each check site has its own value.
enum class BudgetRefusal : std::uint8_t {
    None,
    FileTooLarge,
    Truncated,
    BadHeader,
    NoPixels,
    TooManyPixels,
    TooManyDecoderBytes,
    FrameTooLarge,
    FramesTooLarge,
    TooManyScans,
    DataCannotFill,
    RecordSizeZero,
    RecordPastEnd,
    RecordCountsDoNotFit,
    TooManyRecords,
    TooDeep,
    TooManyDirectories,
    TooManyStrips,
    ObjectNotInTable,
};

std::string_view Describe(BudgetRefusal refusal);

// The format a file's first bytes announce (the platform's loaders and GDI+ go by content);
// Unknown when none of the loader's formats starts that way. TGA has no magic and is never
// named here.
PictureFormat SniffPictureFormat(base::ByteView file);

// The format the image library reads a file name as (the extension after the last point);
// Unknown for an extension outside the loader's formats.
PictureFormat LibraryFormatForName(std::string_view path);

// True for a refusal of a picture whose header reads well and is only larger than the budget
// admits (the file, its pixels, a frame, the decoder's bytes or a metafile's records), not
// damaged or costly in form.
bool RefusedForSizeAlone(BudgetRefusal refusal);

// True when a file of `size` bytes that starts with `head` (its first 64 bytes or more) and is read
// as `format` has a header the format's writers make: its fields in their ranges and, where its
// pixels are stored plain, room for them. Random bytes that start like a bitmap or a GIF rarely
// have one.
// False for icons, cursors and animated cursors, whose images are never that large. True for the
// formats whose check tells them apart from random bytes already.
bool HeaderLooksWritten(base::ByteView head, std::uint64_t size, PictureFormat format);
// The same for a PCX, whose header (its first 68 bytes or more) only a find named .PCX is read
// by: lines of an even count of bytes that hold their pixels, depth and planes a writer uses.
bool PcxHeaderLooksWritten(base::ByteView head);

// None when `file` read as `format` stays inside the budget. An Unknown format is not checked.
BudgetRefusal CheckPictureBudget(base::ByteView file, PictureFormat format);

// Bytes at the start of a file that CheckPictureHead looks at.
constexpr std::size_t kPictureHeadBytes = 18;

// What a file of `size` bytes that starts with `head` and is read as `format` is refused for,
// whatever the rest holds: CheckPictureBudget refuses the whole file whenever this refuses.
// None says nothing about the rest (only the size and a TGA header are judged here).
BudgetRefusal CheckPictureHead(base::ByteView head, std::uint64_t size, PictureFormat format);

}  // namespace pictures
