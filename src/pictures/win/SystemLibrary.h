#pragma once
// Libraries of the platform, loaded from its system folder only (never from the program's or
// the current folder).

#include <windows.h>

namespace pictures {

// `name` from the system folder; nullptr when that folder or the library cannot be had.
HMODULE LoadSystemLibrary(const char* name);

}  // namespace pictures
