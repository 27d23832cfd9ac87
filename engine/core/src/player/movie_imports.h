#pragma once
// Characters a movie takes from library movies (ImportAssets): the main movie's and those of movies
// scripts load share this.

#include "mv/engine/host/load_reply.h"
#include "mv/engine/host/log.h"
#include "mv/engine/movie_clip.h"
#include "mv/swf/movie.h"

#include <memory>

namespace mv::engine {

// Reads the library that `reply` brought for `import` of `importer` and points the imported ids at
// its exports in `context`. Returns the library, which must outlive the clips, or null when the load
// failed or brought no movie; what went wrong goes to `log`.
std::unique_ptr<swf::Movie> take_import(const swf::Movie& importer, const swf::Import& import,
                                        const LoadReply& reply, PlaybackContext& context, Log& log);

} // namespace mv::engine
