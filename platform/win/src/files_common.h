// Helpers shared by the file calls.
#pragma once

#include "win/files.h"

#include <string>
#include <sys/stat.h>

namespace mv::win {

// The platform's error for a failed host call on `host_path`: a missing name is ERROR_FILE_NOT_FOUND when
// its folder exists and ERROR_PATH_NOT_FOUND when the folder does not.
DWORD error_from_errno(int error, const std::string& host_path);
FILETIME filetime_from_timespec(const struct timespec& time);
DWORD attributes_from_stat(const struct stat& st);
// Copies a path under the sizing rules of GetCurrentDirectory and GetFullPathName: a buffer too small gets
// nothing, and the call returns the size needed including the terminator.
DWORD copy_path_out(const std::u16string& text, DWORD capacity, LPWSTR buffer);

} // namespace mv::win
