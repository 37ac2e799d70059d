#pragma once
// The picture check of the writer of finds on Win32: a stored find is kept when the picture
// loader gives it a size of at least one pixel each way, and a GIF only with at least one frame.

#include <string>

namespace scan::win {

bool IsPictureFile(const std::string& path);

}  // namespace scan::win
