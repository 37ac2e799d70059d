// Detectors not written yet: they find nothing. When a detector gets its own file, delete its
// line here.

#include "scan/Detectors.h"

namespace scan {

bool CheckFor_PCX(ScanState&) noexcept { return false; }

// Written with the icon, cursor and bitmap detectors.
bool CheckFor_CUR(ScanState&) noexcept { return false; }
bool CheckFor_ICO_vista(ScanState&) noexcept { return false; }
bool CheckFor_ICO32(ScanState&) noexcept { return false; }
bool CheckFor_BMP(ScanState&) noexcept { return false; }
bool CheckFor_BMP2(ScanState&) noexcept { return false; }
bool YparxeiToOffsetStoBMPheader(const ScanState&, std::int64_t) noexcept { return false; }

}  // namespace scan
