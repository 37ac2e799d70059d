#pragma once
// Registry keys and values of the machine and of the user.

#include <windows.h>

#include <string>

namespace services {

// Deletes one key that has no subkeys. Returns whether the key is gone because of this call;
// a missing key or one that still holds subkeys is left as it is.
bool DeleteRegistryKey(HKEY root, const std::string& key);

}  // namespace services
