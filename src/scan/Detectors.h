#pragma once
// Every detector of the signature table. Each takes the scan state at a match (MatchPosition,
// SearchCursor, CurrentFormatName set by the scanner), answers true when it handed a find to
// the writer, and adds its skip to SearchCursor when the find was kept. See ScanState.h.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "scan/ScanState.h"

namespace scan {

using Detector = bool (*)(ScanState&) noexcept;

bool CheckFor_PPM(ScanState& s) noexcept;
bool CheckFor_XM(ScanState& s) noexcept;
bool CheckFor_ASF(ScanState& s) noexcept;
bool CheckFor_EMF(ScanState& s) noexcept;
bool CheckFor_OGG(ScanState& s) noexcept;
bool CheckFor_TGA(ScanState& s) noexcept;
bool CheckFor_SWF_COMPRESSED(ScanState& s) noexcept;
bool CheckFor_SWF(ScanState& s) noexcept;
bool CheckFor_IFF(ScanState& s) noexcept;
bool CheckFor_BIK(ScanState& s) noexcept;
bool CheckFor_PCX(ScanState& s) noexcept;
bool CheckFor_FLC(ScanState& s) noexcept;
bool CheckFor_FLI(ScanState& s) noexcept;
bool CheckFor_CUR(ScanState& s) noexcept;
bool CheckFor_ICO_vista(ScanState& s) noexcept;
bool CheckFor_ICO32(ScanState& s) noexcept;
bool CheckFor_BMP(ScanState& s) noexcept;
bool CheckFor_BMP2(ScanState& s) noexcept;
bool CheckFor_GIF(ScanState& s) noexcept;
bool CheckFor_JPG(ScanState& s) noexcept;
// A kept JPEG find moves the search cursor this many bytes short of its length.
inline constexpr std::int64_t kJpgSkipBack = 5;
// What CheckFor_JPG would hand the writer for a match at `P`, told from no more than the first
// `most` bytes of its window: the find's length, 0 when it would hand none; nothing when those
// bytes cannot tell (a Photoshop block, the file's first byte, an end marker further on).
std::optional<std::int64_t> JpgFindLengthAt(ScanState& s, std::int64_t P, std::size_t most);
// The block's first file position is in s.BlockStart.
bool CheckFor_WAV_AVI_ANI(ScanState& s) noexcept;
bool CheckFor_PNG(ScanState& s) noexcept;
bool CheckFor_MID(ScanState& s) noexcept;
bool CheckFor_TIF(ScanState& s) noexcept;
bool CheckFor_MP3(ScanState& s) noexcept;
bool CheckFor_WMF(ScanState& s) noexcept;

// True when `position` (a DIB header position plus one) went out in this block already.
bool YparxeiToOffsetStoBMPheader(const ScanState& s, std::int64_t position) noexcept;

}  // namespace scan
