#include "player/movie_loader.h"

#include "avm1/form_data.h"
#include "avm1/vm.h"
#include "mv/swf/image_movie.h"
#include "mv/swf/reader.h"
#include "player/clip_object.h"
#include "player/movie_imports.h"
#include "player/movie_scripts.h"

#include <algorithm>
#include <utility>

namespace mv::engine {

using avm1::Value;

namespace {

bool same_target(const MovieLoader::Target& a, const MovieLoader::Target& b) {
    if (a.level || b.level) return a.level == b.level;
    std::shared_ptr<MovieClip> clip = a.clip.lock();
    return clip && clip == b.clip.lock();
}

MovieLoader::Arrived arrived_of(const LoadReply& reply) {
    return {reply.bytes_loaded(), reply.bytes_total().value_or(0)};
}

} // namespace

MovieLoader::MovieLoader(MovieScripts& scripts) : m_scripts(scripts) {}

MovieLoader::~MovieLoader() = default;

void MovieLoader::ask(Pending pending) {
    std::erase_if(m_pending, [&](const Pending& older) { return same_target(older.where, pending.where); });
    m_pending.push_back(std::move(pending));
}

void MovieLoader::load(const Target& where, const std::string& url, avm1::Object* listener) {
    Pending pending{where, url, std::make_shared<LoadReply>(), std::nullopt};
    if (listener) pending.listener.emplace(m_scripts.vm().heap(), Value(listener));
    std::shared_ptr<LoadReply> reply = pending.reply;
    ask(std::move(pending));
    UrlRequest request;
    request.url = url;
    m_scripts.vm().host().navigator.load(request, reply);
}

void MovieLoader::unload(const Target& where) {
    ask({where, {}, nullptr, std::nullopt});
}

bool MovieLoader::ready(Pending& pending) {
    if (!pending.reply) return true;
    if (pending.reply->pending()) return false;
    if (!pending.read && pending.reply->state() == LoadReply::State::done) {
        pending.read = true;
        const std::vector<std::uint8_t>& bytes = pending.reply->bytes();
        if (swf::is_image_file(bytes)) {
            try {
                pending.movie = std::make_unique<swf::Movie>(swf::read_image_movie(bytes));
            } catch (const swf::SwfError& e) {
                pending.damaged = true;
                m_scripts.vm().host().log.warn(pending.url + " is a damaged image: " + e.what());
            }
        } else {
            try {
                pending.movie = std::make_unique<swf::Movie>(swf::read_movie(bytes));
            } catch (const std::exception& e) {
                m_scripts.vm().host().log.warn(pending.url + " is not a movie: " + e.what());
            }
        }
        if (pending.movie)
            for (const swf::Import& import : pending.movie->imports) {
                auto reply = std::make_shared<LoadReply>();
                pending.imports.push_back(reply);
                UrlRequest request;
                request.url = import.url;
                m_scripts.vm().host().navigator.load(request, reply);
            }
    }
    return std::none_of(pending.imports.begin(), pending.imports.end(),
                        [](const auto& reply) { return reply->pending(); });
}

std::optional<MovieLoader::Progress> MovieLoader::progress(Pending& pending) {
    if (!pending.listener || !pending.reply || !pending.reply->pending()) return std::nullopt;
    Arrived bytes = arrived_of(*pending.reply);
    if (bytes.loaded <= pending.told) return std::nullopt;
    pending.told = bytes.loaded;
    return Progress{*pending.listener, target_object(pending.where), !std::exchange(pending.started, true),
                    bytes};
}

std::optional<MovieLoader::Arrived> MovieLoader::arriving(const MovieClip& clip) const {
    for (const Pending& pending : m_pending)
        if (pending.reply && pending.reply->pending() && pending.where.clip.lock().get() == &clip)
            return arrived_of(*pending.reply);
    return std::nullopt;
}

Value MovieLoader::target_object(const Target& where) {
    std::shared_ptr<MovieClip> clip = where.clip.lock();
    if (!clip && where.level)
        if (MovieClip* root = level(*where.level)) clip = root->shared_from_this();
    return clip ? Value(&m_scripts.object_of(*clip)) : Value();
}

void MovieLoader::deliver() {
    std::vector<bool> ready_now;
    for (Pending& pending : m_pending)
        ready_now.push_back(ready(pending));
    std::vector<Progress> progress_now;
    for (std::size_t i = 0; i < m_pending.size(); ++i)
        if (!ready_now[i])
            if (std::optional<Progress> p = progress(m_pending[i])) progress_now.push_back(std::move(*p));
    std::vector<Pending> due;
    std::size_t index = 0;
    std::erase_if(m_pending, [&](Pending& pending) {
        if (!ready_now[index++]) return false;
        due.push_back(std::move(pending));
        return true;
    });
    // The listeners' scripts may ask for more loads, which wait for the next delivery.
    for (const Progress& p : progress_now) {
        if (p.start) broadcast(*p.listener.object(), "onLoadStart", {p.target});
        broadcast(*p.listener.object(), "onLoadProgress",
                  {p.target, Value(double(p.bytes.loaded)), Value(double(p.bytes.total))});
    }
    std::vector<Init> inits;
    for (Pending& pending : due)
        finish(pending, inits);
    if (inits.empty()) return;
    m_scripts.run_pending();
    for (auto it = inits.rbegin(); it != inits.rend(); ++it) {
        std::shared_ptr<MovieClip> clip = it->clip.lock();
        if (clip && m_scripts.on_stage(*clip))
            broadcast(*it->listener.object(), "onLoadInit", {Value(&m_scripts.object_of(*clip))});
    }
    m_scripts.run_pending();
}

void MovieLoader::finish(Pending& pending, std::vector<Init>& inits) {
    avm1::Object* listener = pending.listener ? pending.listener->object() : nullptr;
    if (!pending.reply) {
        if (std::optional<int> number = level_of(pending.where); number && *number > 0) {
            auto it = m_levels.find(*number);
            if (it == m_levels.end()) return;
            std::shared_ptr<MovieClip> gone = std::move(it->second);
            m_levels.erase(it);
            gone->detach();
            return;
        }
        place(pending.where, nullptr);
        return;
    }
    const LoadReply& reply = *pending.reply;
    if (reply.state() == LoadReply::State::failed || pending.damaged) {
        if (!listener) return;
        Value target = target_object(pending.where);
        const char* error = pending.damaged ? "LoadNeverCompleted" : "URLNotFound";
        broadcast(*listener, "onLoadError", {target, Value(error), Value(double(reply.http_status()))});
        return;
    }
    const swf::Movie* movie = pending.movie.get();
    std::vector<const swf::Movie*> libraries;
    if (movie) {
        m_movies.push_back(std::move(pending.movie));
        m_urls[movie] = pending.url;
        PlaybackContext& context = m_scripts.root_clip().context();
        for (std::size_t i = 0; i < pending.imports.size(); ++i)
            if (auto library = take_import(*movie, movie->imports[i], *pending.imports[i], context,
                                           m_scripts.vm().host().log)) {
                libraries.push_back(library.get());
                m_movies.push_back(std::move(library));
            }
    }
    std::shared_ptr<MovieClip> root = place(pending.where, movie);
    if (!root) return;
    for (const swf::Movie* library : libraries)
        m_scripts.queue_library_init_actions(*root, *library);
    ClipObject& object = m_scripts.object_of(*root);
    if (auto query = pending.url.find('?'); query != std::string::npos)
        for (auto& [name, value] : avm1::decode_form(std::string_view(pending.url).substr(query + 1)))
            m_scripts.vm().set_member(Value(&object), name, Value(value));
    if (!listener) return;
    std::uint64_t size = movie ? reply.bytes().size() : 0;
    auto bytes = Value(double(size));
    if (!pending.started) broadcast(*listener, "onLoadStart", {Value(&object)});
    if (!pending.started || size != pending.told)
        broadcast(*listener, "onLoadProgress", {Value(&object), bytes, bytes});
    broadcast(*listener, "onLoadComplete", {Value(&object), Value(double(reply.http_status()))});
    inits.push_back({*pending.listener, root});
}

std::shared_ptr<MovieClip> MovieLoader::place(const Target& where, const swf::Movie* movie) {
    static const swf::Timeline empty;
    const swf::Timeline& timeline = movie ? movie->timeline : empty;
    if (std::optional<int> number = level_of(where)) {
        PlaybackContext& context = m_scripts.root_clip().context();
        if (*number == 0) {
            auto root = std::make_shared<MovieClip>(context, timeline);
            root->source_movie = movie;
            if (context.observer) context.observer->root_replaced(root);
            return root;
        }
        if (*number < 0) return nullptr;
        auto root = std::make_shared<MovieClip>(context, timeline, 0, 1);
        root->source_movie = movie;
        std::shared_ptr<MovieClip>& slot = m_levels[*number];
        if (slot) slot->detach();
        slot = root;
        root->enter_first_frame();
        return root;
    }
    std::shared_ptr<MovieClip> old = where.clip.lock();
    if (!old || !old->parent()) return nullptr;
    auto fresh = std::make_shared<MovieClip>(old->context(), timeline, 0, old->nesting());
    fresh->take_placement(*old);
    fresh->character = old->character; // so the timeline still sees its own placement there
    fresh->source_movie = movie;
    m_scripts.adopt(*old, *fresh);
    old->parent()->add_child(fresh, old->depth);
    return fresh;
}

std::optional<int> MovieLoader::level_of(const Target& where) const {
    if (where.level) return where.level;
    std::shared_ptr<MovieClip> clip = where.clip.lock();
    return clip ? level_of(*clip) : std::nullopt;
}

std::optional<int> MovieLoader::level_of(const MovieClip& clip) const {
    if (&clip == &m_scripts.root_clip()) return 0;
    for (const auto& [number, root] : m_levels)
        if (root.get() == &clip) return number;
    return std::nullopt;
}

MovieClip* MovieLoader::level(int level) const {
    auto it = m_levels.find(level);
    return it == m_levels.end() ? nullptr : it->second.get();
}

std::vector<std::shared_ptr<MovieClip>> MovieLoader::levels() const {
    std::vector<std::shared_ptr<MovieClip>> roots;
    for (const auto& [number, root] : m_levels)
        roots.push_back(root);
    return roots;
}

std::string MovieLoader::url_of(const swf::Movie* movie) const {
    auto it = m_urls.find(movie);
    return it == m_urls.end() ? std::string() : it->second;
}

void MovieLoader::broadcast(avm1::Object& listener, const char* event, std::vector<Value> args) {
    args.insert(args.begin(), Value(event));
    m_scripts.vm().call_method(listener, "broadcastMessage", args);
}

} // namespace mv::engine
