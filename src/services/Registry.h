#pragma once
// Registry keys and values of the machine and of the user.

#include <windows.h>

#include <string>

namespace services {

// Deletes one key that has no subkeys. Returns whether the key is gone because of this call;
// a missing key or one that still holds subkeys is left as it is.
bool DeleteRegistryKey(HKEY root, const std::string& key);

// Results of SetRegistryString.
constexpr LONG kRegistryWritten = 0;
constexpr LONG kRegistryOpenFailed = 1;
constexpr LONG kRegistryWriteFailed = 2;

// Writes a string value (an empty name is the key's default value). With `hKey` null the key
// `subKey` of `rootKey` is opened, and closed again; it must exist already.
LONG SetRegistryString(HKEY hKey, HKEY rootKey, const std::string& subKey,
                       const std::string& valueName, const std::string& data);

// Reads a string value of at most 255 characters; "" for anything else or any failure. With
// `hKey` null the key `subKey` of the root named `rootName` is opened for reading, and closed.
// A multi-string value comes back whole (all 256 bytes) when `rawMultiString`, else up to the
// separator before its last string.
std::string GetRegistryString(HKEY hKey, const std::string& rootName, const std::string& subKey,
                              const std::string& valueName, bool rawMultiString);

// "HKEY_CURRENT_USER" and the like to their keys; any other text to the number it starts with
// (0 when none), rounded.
HKEY GetRootKeyFromName(const std::string& rootName);

}  // namespace services
