#include "player/movie_imports.h"

#include "mv/swf/reader.h"

#include <exception>

namespace mv::engine {

std::unique_ptr<swf::Movie> take_import(const swf::Movie& importer, const swf::Import& import,
                                        const LoadReply& reply, PlaybackContext& context, Log& log) {
    if (reply.state() != LoadReply::State::done) {
        log.warn("cannot import characters from " + import.url + ": the load failed");
        return nullptr;
    }
    std::unique_ptr<swf::Movie> library;
    try {
        library = std::make_unique<swf::Movie>(swf::read_movie(reply.bytes()));
    } catch (const std::exception& e) {
        log.warn("cannot import characters from " + import.url + ": " + e.what());
        return nullptr;
    }
    for (const auto& [id, name] : import.ids) {
        auto exported = library->exports.find(name);
        if (exported == library->exports.end())
            log.warn(import.url + " exports no \"" + name + "\"");
        else
            context.imports[{&importer, id}] = {library.get(), exported->second};
    }
    return library;
}

} // namespace mv::engine
