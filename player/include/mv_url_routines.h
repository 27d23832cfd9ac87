// URL pieces both drivers share: the dummy base URL under which they name movies that have no URL of
// their own, and the resource name that a requested URL stands for.
#pragma once

#include "vcl/sysutils.h"

// An http URL whose one-word host names no real server, without a trailing slash: pseudo-URLs built
// on it never leave the process.
extern const WideString DummyBaseUrl;

// S without the part from its last "." on (all of S when it has none), also when that dot lies in a
// directory part.
WideString StripExtension(const WideString& S);
