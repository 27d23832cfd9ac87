// The program's embedded files as streams: both drivers serve the FLV wrapper and its skins from the
// RCDATA resources of the program module.
#pragma once

#include "vcl/streams.h"

#include <memory>

// A read-only stream over the program's RCDATA resource named Name (any letter case), or nullptr when
// there is none.
std::unique_ptr<TStream> OpenProgramResource(const WideString& Name);
