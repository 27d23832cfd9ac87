#pragma once
// The platform cursor that shows the engine's cursor over a movie.

#include "mv/engine/host.h"
#include "win/user.h"

namespace mv::face {

HCURSOR load_cursor(engine::Cursor cursor);

} // namespace mv::face
