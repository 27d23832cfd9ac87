#include "mv/engine/movie_player.h"
#include "mv/swf/reader.h"
#include "player/mouse_tracker.h"
#include "player/movie_imports.h"
#include "player/movie_scripts.h"
#include "player/movie_sounds.h"
#include "player/script_input.h"
#include "player/shared_object_class.h"

#include <algorithm>
#include <cmath>

namespace mv::engine {

MoviePlayer::MoviePlayer(Host host) : m_host(host) {
    m_context.observer = this;
}

MoviePlayer::~MoviePlayer() {
    // No host calls from here: the host may be tearing down too.
    m_scripts.reset();
    m_root.reset();
}

void MoviePlayer::unload() {
    bool had_movie = loaded();
    m_scripts.reset();
    m_root.reset(); // clips refer to the movie: drop them first
    m_renderer.reset();
    m_movie.reset();
    m_context.movie = nullptr;
    m_context.imports.clear();
    m_context.leaving.clear();
    m_imports.clear();
    m_libraries.clear();
    m_started = false;
    m_shown.clear();
    if (had_movie) {
        m_host.clock.request_frame_rate(0);
        if (m_cursor != Cursor::arrow) m_host.invalidation.set_cursor(m_cursor = Cursor::arrow);
        publish_changes(true);
    }
}

void MoviePlayer::load(swf::Movie movie) {
    unload();
    m_movie = std::make_unique<swf::Movie>(std::move(movie));
    m_context.movie = m_movie.get();
    m_background = m_movie->background.value_or(swf::Rgba{255, 255, 255, 255});
    if (!m_viewport_set) {
        const swf::Rect& stage = m_movie->header.frame_size;
        m_viewport = {0, 0, int32_t(std::lround(stage.width() / swf::twips_per_pixel)),
                      int32_t(std::lround(stage.height() / swf::twips_per_pixel))};
    }
    m_renderer = std::make_unique<FrameRenderer>(*m_movie);
    m_root = std::make_shared<MovieClip>(m_context, m_movie->timeline);
    m_root->set_loops(m_loop);
    m_scripts = std::make_unique<MovieScripts>(m_host, *m_movie, *m_root);
    install_shared_object_class(m_scripts->vm(), m_shared_object_folder);
    // The first frame waits for the movies the main one imports characters from.
    for (const swf::Import& import : m_movie->imports) {
        auto reply = std::make_shared<LoadReply>();
        m_imports.push_back({&import, reply});
        UrlRequest request;
        request.url = import.url;
        m_host.navigator.load(request, reply);
    }
    m_host.clock.request_frame_rate(frame_rate());
    start_when_imported();
}

void MoviePlayer::start_when_imported() {
    for (const PendingImport& pending : m_imports)
        if (pending.reply->pending()) return;
    for (const PendingImport& pending : m_imports)
        if (auto library = take_import(*m_movie, *pending.import, *pending.reply, m_context, m_host.log))
            m_libraries.push_back(std::move(library));
    m_imports.clear();
    m_started = true;
    m_root->enter_first_frame();
    run_scripts();
    publish_changes(true);
}

bool MoviePlayer::load_bytes(std::span<const std::uint8_t> bytes, std::string* error) {
    try {
        load(swf::read_movie(bytes));
        return true;
    } catch (const std::exception& e) {
        unload();
        if (error) *error = e.what();
        return false;
    }
}

void MoviePlayer::set_viewport(const PixelRect& object_rect) {
    m_viewport_set = true;
    if (object_rect == m_viewport) return;
    m_viewport = object_rect;
    publish_changes(true);
}

StagePlacement MoviePlayer::placement() const {
    if (!m_movie) return StagePlacement{};
    const swf::Rect& stage = m_movie->header.frame_size;
    return StagePlacement::show_all(m_viewport, stage.width(), stage.height());
}

void MoviePlayer::set_transparent(bool transparent) {
    if (transparent == m_transparent) return;
    m_transparent = transparent;
    publish_changes(true);
}

double MoviePlayer::frame_rate() const {
    if (!m_movie) return 0;
    double fps = m_movie->header.frames_per_second();
    // A rate of 0 means "as fast as possible" in the format; the player caps such movies. Keep ticks
    // bounded for hosts: 0 becomes the common default, and anything above 120 is held at 120.
    if (!(fps > 0)) return 12.0;
    return std::min(fps, 120.0);
}

void MoviePlayer::advance() {
    if (!m_root) return;
    if (!m_started) return start_when_imported();
    // Data that arrived since the last frame reaches its objects first; then the timelines take
    // their turns (the order is described with MovieClip), and what they queued runs.
    if (m_scripts) m_scripts->sounds().play_to_now();
    if (m_scripts) m_scripts->deliver_loads();
    std::vector<std::shared_ptr<MovieClip>> on_stage = levels();
    std::vector<MovieClip*> roots{m_root.get()};
    for (const std::shared_ptr<MovieClip>& level : on_stage)
        roots.push_back(level.get());
    MovieClip::step_all(roots);
    run_scripts();
    catch_up_with_stream(roots);
    publish_changes();
}

void MoviePlayer::catch_up_with_stream(std::span<MovieClip* const> roots) {
    // A main timeline with a stream sound keeps in step with it: when the host's ticks came late and
    // the sound has gone past the frame shown, the frames it passed play at once, without being drawn
    // (their blocks come too late to be heard, but the next frame's is there in time).
    constexpr int most_frames = 8;
    for (int extra = 0; extra < most_frames && m_scripts && m_root->playing(); ++extra) {
        const std::optional<std::size_t> heard = m_scripts->sounds().stream_frame(*m_root);
        if (!heard || *heard <= m_root->current_frame()) break;
        MovieClip::step_all(roots);
        run_scripts();
    }
}

void MoviePlayer::run_timers() {
    if (!m_scripts) return;
    m_scripts->sounds().play_to_now();
    m_scripts->run_timers();
    publish_changes();
}

void MoviePlayer::run_scripts() {
    if (m_scripts) m_scripts->run_pending();
}

void MoviePlayer::frame_starting(MovieClip& clip, std::size_t frame) {
    if (m_scripts) m_scripts->frame_starting(clip, frame);
}

void MoviePlayer::frame_action(MovieClip& clip, const swf::RawTag& tag) {
    if (m_scripts) m_scripts->frame_action(clip, tag);
}

void MoviePlayer::frame_entered(MovieClip& clip, std::size_t frame) {
    if (m_scripts) {
        m_scripts->sounds().frame_entered(clip, m_scripts->movie_of(clip), frame);
        m_scripts->frame_entered(clip, frame);
    }
}

void MoviePlayer::clip_ticking(MovieClip& clip) {
    if (m_scripts) m_scripts->clip_ticking(clip);
}

void MoviePlayer::clip_removed(MovieClip& clip) {
    if (m_scripts) {
        m_scripts->sounds().clip_removed(clip);
        m_scripts->clip_removed(clip);
    }
}

bool MoviePlayer::waits_for_unload(MovieClip& clip) {
    return m_scripts && m_scripts->waits_for_unload(clip);
}

void MoviePlayer::clip_gone(MovieClip& clip) {
    if (m_scripts) m_scripts->clip_gone(clip);
}

void MoviePlayer::root_replaced(std::shared_ptr<MovieClip> root) {
    root->set_loops(m_loop);
    std::shared_ptr<MovieClip> old = std::exchange(m_root, std::move(root));
    old->detach();
    if (m_scripts) m_scripts->replace_root(*old, *m_root);
    if (const swf::Movie* movie = m_root->source_movie; movie && movie->background)
        background_changed(*movie->background);
    m_root->enter_first_frame();
}

bool MoviePlayer::handle_input(const InputEvent& event) {
    if (!m_scripts) return false;
    bool taken = deliver_to_scripts(*m_scripts, event);
    run_scripts();
    publish_changes();
    Cursor wanted = m_scripts && m_scripts->mouse().wants_hand() ? Cursor::hand : Cursor::arrow;
    if (wanted != m_cursor) {
        m_cursor = wanted;
        m_host.invalidation.set_cursor(wanted);
    }
    return taken;
}

void MoviePlayer::play() {
    if (m_root) m_root->play();
}

void MoviePlayer::stop() {
    if (m_root) m_root->stop();
}

bool MoviePlayer::playing() const {
    return m_root && m_root->playing();
}

void MoviePlayer::set_loop(bool loop) {
    m_loop = loop;
    if (m_root) m_root->set_loops(loop);
}

void MoviePlayer::goto_frame(std::size_t frame) {
    if (!m_root) return;
    m_root->goto_frame(frame);
    run_scripts();
    publish_changes();
}

bool MoviePlayer::goto_label(const std::string& label) {
    if (!m_root) return false;
    auto frame = m_root->frame_of_label(label);
    if (!frame) return false;
    goto_frame(*frame);
    return true;
}

void MoviePlayer::forward() {
    if (m_root && m_root->current_frame() + 1 < m_root->frame_count())
        goto_frame(m_root->current_frame() + 1);
}

void MoviePlayer::back() {
    if (m_root && m_root->current_frame() > 0) goto_frame(m_root->current_frame() - 1);
}

std::vector<std::shared_ptr<MovieClip>> MoviePlayer::levels() const {
    return m_scripts ? m_scripts->loader().levels() : std::vector<std::shared_ptr<MovieClip>>{};
}

std::size_t MoviePlayer::current_frame() const {
    return m_root ? m_root->current_frame() : 0;
}

std::size_t MoviePlayer::total_frames() const {
    return m_root ? m_root->frame_count() : 0;
}

void MoviePlayer::background_changed(swf::Rgba color) {
    if (color == m_background) return;
    m_background = color;
    m_background_changed = true;
}

swf::Matrix MoviePlayer::to_logical() const {
    return m_movie ? stage_to_device(m_movie->header, placement(), 0, 0) : swf::Matrix{};
}

void MoviePlayer::publish_changes(bool everything) {
    std::vector<DisplayItem> now;
    if (m_root && m_movie) now = snapshot_display(*m_movie, *m_root, to_logical());
    for (const std::shared_ptr<MovieClip>& level : levels()) {
        std::vector<DisplayItem> shown = snapshot_display(*m_movie, *level, to_logical());
        now.insert(now.end(), shown.begin(), shown.end());
    }
    m_changes.clear();
    // A new background shows everywhere in opaque mode; in transparent mode it is never painted.
    if (everything || (m_background_changed && !m_transparent))
        m_changes.add(m_viewport);
    else
        diff_snapshots(m_shown, now, m_changes);
    m_background_changed = false;
    m_shown = std::move(now);
    m_changes.clip_to(m_viewport);
    for (const PixelRect& r : m_changes.rects())
        m_host.invalidation.invalidate(r);
}

void MoviePlayer::render(const RenderTarget& target) {
    if (m_root && m_renderer) {
        RenderOptions options;
        options.transparent = m_transparent;
        options.background = m_background;
        if (m_scripts) options.focused = m_scripts->focus().focused();
        m_renderer->render(target, m_viewport, *m_root, options);
        // Higher levels lie over the main timeline.
        options.transparent = true;
        for (const std::shared_ptr<MovieClip>& level : levels())
            m_renderer->render(target, m_viewport, *level, options);
        return;
    }
    if (m_transparent || !target.valid()) return;
    // No movie: the object rectangle still shows the background colour, as the player does.
    swf::Movie empty;
    MovieClip nothing(m_context, empty.timeline);
    FrameRenderer renderer(empty);
    RenderOptions options;
    options.background = m_background;
    renderer.render(target, m_viewport, nothing, options);
}

} // namespace mv::engine
