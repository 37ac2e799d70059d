/*
 * Loads a library by its full path in the system folder, bypassing the search order.
 */
#include "pictures/win/SystemLibrary.h"

#include <string>

namespace pictures {

HMODULE LoadSystemLibrary(const char* name) {
    char system[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryA(system, MAX_PATH);
    // A buffer too small yields the length needed, not 0.
    if (n == 0 || n >= MAX_PATH) return nullptr;
    return LoadLibraryA((std::string(system) + "\\" + name).c_str());
}

}  // namespace pictures
