#include "urlmon_url.h"

#include "win/strings.h"
#include "win/urlmon.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace mvwin::urlmon {

namespace {

bool starts_with_ignoring_case(const std::string& text, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

} // namespace

HRESULT prepare_url(std::u16string_view wide, std::string& url, bool& is_file) {
    url = MvWideToUtf8(wide);
    size_t first = url.find_first_not_of(" \t\r\n");
    size_t last = url.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) return INET_E_INVALID_URL;
    url = url.substr(first, last - first + 1);
    is_file = starts_with_ignoring_case(url, "file:");
    if (is_file) return S_OK;
    bool is_http = starts_with_ignoring_case(url, "http:") || starts_with_ignoring_case(url, "https:");
    if (is_http) std::replace(url.begin(), url.end(), '\\', '/'); // as browsers read them

    CURLU* parsed = curl_url();
    // Blanks and other unsafe characters are escaped rather than refused, as the platform does.
    CURLUcode rc =
        curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE);
    HRESULT hr = S_OK;
    if (rc != CURLUE_OK) {
        hr = url.find(':') == std::string::npos || !is_http ? INET_E_UNKNOWN_PROTOCOL : INET_E_INVALID_URL;
    } else if (!is_http) {
        hr = INET_E_UNKNOWN_PROTOCOL;
    } else {
        char* normalized = nullptr;
        if (curl_url_get(parsed, CURLUPART_URL, &normalized, 0) == CURLUE_OK && normalized)
            url = normalized;
        else
            hr = INET_E_INVALID_URL;
        curl_free(normalized);
    }
    curl_url_cleanup(parsed);
    return hr;
}

} // namespace mvwin::urlmon
