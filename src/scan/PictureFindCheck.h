#pragma once
// The check of a find that must load as a picture to be kept, and what it tells when it refuses
// one for its size. What is checked where:
//   - Sounds (MP3, WAV, MID) pass by the tail of their stored file's name.
//   - Pictures the loader checks (IsCheckedPicture), up to kMemoryCheckMost bytes: in memory
//     before the find takes a file (CheckBeforeWriting), in place in the scanned file's buffer
//     when it lies whole there, else in the scan's find buffer; the finds after it are offered
//     to the checks made ahead first. A larger one is refused by its first bytes and size when
//     they already refuse it, else written and checked as a stored file (CheckWritten), which is
//     deleted when it does not load.
//   - PCX, IFF and EMF are kept without the check; one the loader would refuse for its size is
//     told as kept but not checked.
//   - A piece of a picture stored plain that the image library decodes (PPM, and TGA without
//     run-length coding) that ends before the end of the scanned file (cut at a later start of
//     its format) and whose bytes after its header cannot fill 1/kPlainFillShare of the pixel data
//     its header states is refused before any loader, as one that does not load: the library
//     makes and reads the whole stated picture however few bytes follow, so its check would cost
//     the stated size, not its bytes. So such a find's check costs at most about kPlainFillShare
//     times its bytes. A piece cut at the end of the file (one of each format at most) keeps the
//     loader's answer, however little it holds. (The bitmap loader refuses a bitmap's piece
//     without reading the stated picture.)
//   - A find of fewer bytes as written than the host's LeastPicture for its format is refused
//     before any loader, as one that does not load: the host could neither load it nor tell it
//     too large or of a kind not decoded. So a flood of tiny pieces costs no check.
// A check that runs out of memory lets the checks made ahead go and is tried once more alone; a
// find whose check fails twice is kept and told as not checked. A picture refused for its size
// alone is told as not saved, too large to be checked (ScanLosses.h, RefusedPicture).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/ByteReader.h"
#include "scan/FindBytes.h"
#include "scan/Formats.h"
#include "scan/ScanState.h"

namespace scan {

constexpr std::uint64_t kPlainFillShare = 16;

// True when a find of `size` bytes read as `f`, whose first bytes as written are `head`, is a
// picture stored plain whose bytes after its header cannot fill 1/kPlainFillShare of the pixel
// data the header states. False when `head` does not hold such a header whole.
// (CheckBeforeWriting asks it of finds that end before the end of the scanned file.)
bool CannotFillPlainPicture(base::ByteView head, std::uint64_t size, Format f);

// Formats whose finds must load as pictures to be kept (sounds pass by their name).
bool NeedsPictureCheck(Format f);
// Those of them the loader checks: pictures.
bool IsCheckedPicture(Format f);
// Picture formats kept without the check.
bool KeptUnchecked(Format f);
// The fewest bytes of a file of checked picture format `f` from which the program's host tells
// anything: a picture that loads, a header that states a picture too large to check
// (pictures/SizeTell.h) or a TIFF directory of a kind not decoded (pictures/TiffKinds.h).
// `first`: the file's first bytes, up to kLeastPictureFirst (a GIF's screen tells what block
// follows it, a JPEG's first segment is read whole before its frame header, a bitmap's header
// size tells how much of it is read). 0 where no floor is kept (PPM and TGA, whose loader makes what a header states
// from however few bytes follow it).
constexpr std::size_t kLeastPictureFirst = 18;
std::size_t LeastPicture(Format f, base::ByteView first = {});
// A find that CheckBeforeWriting would refuse for the host's LeastPicture alone, asked before the
// writer where the writer would take the usual number for it (its subfolder made and seen):
// refused here, it skips nothing but the writer's work.
bool RefusedBeforeTheWriter(ScanState& s, Format f, std::int64_t from, std::int64_t length);

// Before `find` (laid out) takes a file: checks it in memory, or by its first bytes when it is
// too large for that. Nothing when it may be written (with `find.checked` set when it loads, and
// `find.inPlace` holding it; `find.unchecked` when it is kept without the check); else it is
// refused, and whether for its size alone.
std::optional<bool> CheckBeforeWriting(ScanState& s, FindToWrite& find);

// `find` written at `path` and not checked before: checks the stored file. Nothing when it is
// kept (with `find.unchecked` set when the check ran out of memory twice); else the file is
// deleted and the find refused, and whether for its size alone (one of a kind the loader cannot
// decode is told so, as CheckBeforeWriting tells it).
std::optional<bool> CheckWritten(ScanState& s, FindToWrite& find, const std::string& path);

// The host's check of a find in memory. One that runs out of memory is tried again alone, once
// the checks made ahead are done with; `noMemory` when it fails again.
std::optional<bool> CheckBytes(ScanState& s, base::ByteView bytes, Format f, bool& noMemory);

// A find of `length` bytes at `from`, longer than the detector takes: told as not saved, a
// picture too large to be checked, when the scanned file holds it whole and the host finds its
// header one a writer of the format makes.
void TellFindTooLong(ScanState& s, std::int64_t from, std::string_view extension, std::int64_t length) noexcept;

// The tail of a path for the picture check: last three characters, lower case, a leading point
// dropped ("a.xm" gives "xm").
std::string PathTail(std::string_view path);

}  // namespace scan
