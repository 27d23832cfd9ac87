#pragma once
// One playing movie: its main timeline, where the stage sits in the host's object rectangle, what
// changed since the last frame, and drawing on request. Time comes from the host, which calls
// advance() at frame_rate() ticks a second; nothing here reads a clock.
//
//   mv::engine::HeadlessHost host;
//   mv::engine::MoviePlayer player(host.host());
//   player.load(mv::swf::read_movie(bytes));
//   player.set_viewport({0, 0, 499, 350});
//   player.advance();                      // host.invalidation.rects() now lists what changed
//   player.render(target);

#include "mv/engine/display_changes.h"
#include "mv/engine/frame_renderer.h"
#include "mv/engine/host.h"
#include "mv/engine/input_event.h"
#include "mv/engine/movie_clip.h"
#include "mv/engine/render_rect.h"
#include "mv/engine/stage_placement.h"
#include "mv/swf/movie.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mv::engine {

class MovieScripts;

class MoviePlayer : private TimelineObserver {
  public:
    explicit MoviePlayer(Host host);
    ~MoviePlayer() override;
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // Starts `movie` at its first frame, playing. Replaces what was loaded before. A movie that imports
    // characters (ImportAssets) asks the navigator for the movies they come from and shows its first
    // frame once they are answered.
    void load(swf::Movie movie);
    // Reads and starts a file's bytes; on a malformed file keeps nothing loaded and returns false
    // with a one-line reason in `error`.
    bool load_bytes(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    void unload();
    bool loaded() const { return m_root != nullptr; }
    const swf::Movie* movie() const { return m_movie.get(); }

    // The object rectangle in the host's logical pixels; a change redraws everything.
    void set_viewport(const PixelRect& object_rect);
    const PixelRect& viewport() const { return m_viewport; }
    StagePlacement placement() const;
    // Transparent: the stage background is not painted (the movie lies over what the target holds).
    void set_transparent(bool transparent);
    bool transparent() const { return m_transparent; }
    swf::Rgba background() const { return m_background; }
    double frame_rate() const;

    // One tick of the host's timer: every timeline moves on one frame.
    void advance();
    // Runs the script timers (setInterval, setTimeout) that fell due by the clock's time now.
    void run_timers();
    // The user's pointer, keys and focus, in stage pixels. True when the movie took the event (the
    // pointer is over something that answers it, a key went to a focused object).
    bool handle_input(const InputEvent& event);
    // The pointer the movie wants shown where the pointer last was: a hand over buttons that ask for
    // one. The host hears of each change through Invalidation::set_cursor.
    Cursor cursor() const { return m_cursor; }
    // Transport, as the hosts' frame calls have it (frames 0-based).
    void play();
    void stop();
    bool playing() const;
    void set_loop(bool loop);
    bool loop() const { return m_loop; }
    // The folder SharedObject keeps the movie's data in: one of the player's user, which the container
    // chooses. Applies from the next load; empty (the default): scripts can store nothing.
    void set_shared_object_folder(std::filesystem::path folder) {
        m_shared_object_folder = std::move(folder);
    }
    void goto_frame(std::size_t frame);
    bool goto_label(const std::string& label);
    void rewind() { goto_frame(0); }
    void forward();
    void back();
    std::size_t current_frame() const;
    std::size_t total_frames() const;
    MovieClip* root() { return m_root.get(); }
    // The roots of the movies scripts loaded into levels 1 and up, lowest first.
    std::vector<std::shared_ptr<MovieClip>> levels() const;

    // The container's view of the movie's variables, paths as seen from the main timeline: "var",
    // "/a/b:var", "_root.a.var", "_level0.var", "a.b.var"; "$version" is the player version. Nothing
    // when the variable is undefined or no movie is loaded.
    std::optional<std::string> get_variable(std::string_view path);
    // Creates or overwrites the variable with `text`; a path through a missing clip changes nothing.
    void set_variable(std::string_view path, const std::string& text);
    // Runs the container's ExternalInterface request ("<invoke name=...>") against the callbacks the
    // movie added and answers the result in the same XML encoding ("<string>hi</string>"). Nothing
    // when the request is malformed or names no callback: the driver reports a failed call.
    std::optional<std::string> call_function(std::string_view request);

    // What changed with the last state change (advance, jump, viewport or background), in logical
    // pixels inside the viewport; the same rectangles went to Host::invalidate.
    const DirtyRegion& last_changes() const { return m_changes; }

    // Draws the current frame into `target` (its clip and origin as given). Draws nothing when no
    // movie is loaded, except the background in opaque mode.
    void render(const RenderTarget& target);

  private:
    void background_changed(swf::Rgba color) override;
    void frame_starting(MovieClip& clip, std::size_t frame) override;
    void frame_action(MovieClip& clip, const swf::RawTag& tag) override;
    void frame_entered(MovieClip& clip, std::size_t frame) override;
    void clip_ticking(MovieClip& clip) override;
    void clip_removed(MovieClip& clip) override;
    bool waits_for_unload(MovieClip& clip) override;
    void clip_gone(MovieClip& clip) override;
    void root_replaced(std::shared_ptr<MovieClip> root) override;
    // Runs the scripts that the last change queued.
    void run_scripts();
    // Plays the frames the main timeline's stream sound has already been heard for.
    void catch_up_with_stream(std::span<MovieClip* const> roots);
    // Enters the first frame once every import is answered (loaded or failed).
    void start_when_imported();
    // Compares the display with what was last reported and tells the host what changed.
    void publish_changes(bool everything = false);
    swf::Matrix to_logical() const;

    Host m_host;
    std::unique_ptr<swf::Movie> m_movie;
    struct PendingImport {
        const swf::Import* import;
        std::shared_ptr<LoadReply> reply;
    };
    std::vector<PendingImport> m_imports;
    std::vector<std::unique_ptr<swf::Movie>> m_libraries; // the movies characters were imported from
    bool m_started = false;                               // the first frame was entered
    PlaybackContext m_context;
    std::shared_ptr<MovieClip> m_root;
    std::unique_ptr<MovieScripts> m_scripts;
    std::unique_ptr<FrameRenderer> m_renderer;
    PixelRect m_viewport;
    bool m_viewport_set = false;
    bool m_transparent = false;
    bool m_loop = true;
    std::filesystem::path m_shared_object_folder;
    swf::Rgba m_background{255, 255, 255, 255};
    bool m_background_changed = false;
    std::vector<DisplayItem> m_shown;
    DirtyRegion m_changes;
    Cursor m_cursor = Cursor::arrow;
};

} // namespace mv::engine
