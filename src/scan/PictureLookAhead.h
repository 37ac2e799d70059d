#pragma once
// The picture finds the engine is to check next, offered to the host ahead of their turn: the
// next matches of the current pass as the detector will measure them, when it keeps each find
// before them. A wrong guess costs only the host's time: the host answers a check from a check
// made ahead only for exactly the same bytes.

#include <cstdint>
#include <span>

#include "scan/Formats.h"
#include "scan/ScanState.h"

namespace scan {

// Called by the writer as it is about to check the find of `length` bytes at `from`. Nothing is
// lost when nothing can be offered: each find is then checked in its turn.
void OfferPicturesAhead(ScanState& s, Format format, std::int64_t from, std::int64_t length) noexcept;
// Called once a block is searched, with the matches of its first JPEG row: the first finds of
// that pass are offered before the passes of the rows before it, which the checks then overlap.
void OfferFirstPicturesOfPass(ScanState& s, std::span<const std::uint32_t> matches) noexcept;
// Lets every find offered ahead go (a new block or file).
void DropPicturesAhead(ScanState& s);

}  // namespace scan
