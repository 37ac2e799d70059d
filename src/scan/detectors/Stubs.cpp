// Detectors not written yet: they find nothing. When a detector gets its own file, delete its
// line here.

#include "scan/Detectors.h"

namespace scan {

bool CheckFor_PCX(ScanState&) noexcept { return false; }

}  // namespace scan
