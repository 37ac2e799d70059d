#pragma once
// Searches of the look-ahead window for a format's end marker that remember, per file, what they
// searched: the many matches of one signature then do not search the same bytes again, which
// would take hours for a file of nothing but signatures without their end markers.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/ByteReader.h"
#include "scan/ScanState.h"

namespace scan {

enum class MarkerCase { Exact, Ignored };
// Which memory of a marker a search keeps: a search that goes on past another's answer (the
// next end marker after a refused find) keeps its own, so that at each start of a flood the two
// do not wipe out what the other learnt.
enum class MarkerPass { First, Next };

// The same answer as InStr(view, marker, from) (InStrNoCase with MarkerCase::Ignored), for a view
// of the scanned file's bytes from the file position `viewStart` on.
std::size_t FindInView(ScanState& s, base::ByteView view, std::int64_t viewStart,
                       std::string_view marker, std::size_t from = 1,
                       MarkerCase c = MarkerCase::Exact);

// The same for W the look-ahead window of the current match, or a part of it that starts where
// the window starts.
std::size_t FindInWindow(ScanState& s, base::ByteView W, std::string_view marker,
                         std::size_t from = 1, MarkerCase c = MarkerCase::Exact,
                         MarkerPass pass = MarkerPass::First);

// The same way remembered, in the look-ahead window W: the 1-based position z of the first run
// of five zero bytes at or after `from` whose W[z - 3] is 1 (the end of a TIFF picture); 0 when
// there is none.
std::size_t FindMarkedZeroRunInWindow(ScanState& s, base::ByteView W, std::size_t from);

}  // namespace scan
