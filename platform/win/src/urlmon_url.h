// Checking a URL before a download starts.
#pragma once

#include "win/types.h"

#include <string>
#include <string_view>

namespace mvwin::urlmon {

// S_OK with the URL to fetch (a file URL as given, an http or https URL normalised with unsafe
// characters escaped), or the INET_E code the call fails with.
HRESULT prepare_url(std::u16string_view wide, std::string& url, bool& is_file);

} // namespace mvwin::urlmon
