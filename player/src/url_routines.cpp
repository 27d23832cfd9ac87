// URL pieces both drivers share.
#include "mv_url_routines.h"

const WideString DummyBaseUrl = u"http://mirvanemovie";

WideString StripExtension(const WideString& S) {
    const size_t dot = S.rfind(u'.');
    return dot == WideString::npos ? S : S.substr(0, dot);
}
