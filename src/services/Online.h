#pragma once
// Whether the computer is online, and the download of one file from the web.

#include <windows.h>

#include <string>

namespace services {

bool IsInternetConnected();
bool IsLanConnection();
bool IsModemConnection();
// Any of the three above; each asks the platform anew.
bool IsOnline();

// Downloads `url` (http or https only) into `localFile`, fresh rather than from the cache. Only a
// success answer of the server counts, and at most 16 MB are taken. The bytes arrive in a file
// beside `localFile` and replace it only when the download succeeded, so a failed one leaves the
// old file as it was. Returns the platform's status, 0 = success.
LONG DownloadUrlToFile(const std::string& url, const std::string& localFile);

}  // namespace services
