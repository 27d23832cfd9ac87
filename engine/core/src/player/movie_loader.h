#pragma once
// The movies scripts load into clips and levels (loadMovie, loadMovieNum, MovieClipLoader.loadClip)
// and take out again (unloadMovie, unloadMovieNum, unloadClip). A load asked for during a frame is
// answered between frames, in the order asked:
//  - into a clip: the clip's content becomes the loaded movie's main timeline. The clip keeps its
//    name, depth, placement and clip events, and its script object (references scripts hold keep
//    naming it), whose variables are dropped; its scripts run by the loaded movie's SWF version.
//  - into level N (N > 0): the movie's main timeline becomes the root of that level, replacing the
//    one there.
// A query in the URL ("child.swf?a=1&b=2") gives the loaded timeline those variables before its
// first frame runs. A MovieClipLoader that asked hears onLoadStart and onLoadProgress (bytes loaded,
// bytes total, 0 while unknown) between frames as the bytes arrive, and onLoadComplete once they all did,
// then onLoadInit once the new first frame's actions ran (the loads of one answer in reverse order); a load
// that fails tells it onLoadError with "URLNotFound". A JPEG, PNG or GIF file loads as a movie showing the
// image at the clip's origin; a damaged one leaves the target as it was and tells onLoadError
// "LoadNeverCompleted". Other bytes that are no movie give the clip empty content.
//
// A loaded movie that imports characters (ImportAssets) waits for the movies they come from; their
// sprites' initialisation actions then run on the new content after its own first frame's.
//
// A newer load into the same clip or level drops an older one that is still waiting. Loaded movies
// stay with the player until it unloads: clips and action blocks refer to their tags.

#include "avm1/root.h"
#include "mv/engine/host/navigator.h"
#include "mv/engine/movie_clip.h"
#include "mv/swf/movie.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mv::engine {

class MovieScripts;

namespace avm1 {
class Object;
}

class MovieLoader {
  public:
    // Where a load goes: a clip, or a level.
    struct Target {
        std::weak_ptr<MovieClip> clip;
        std::optional<int> level;
    };

    explicit MovieLoader(MovieScripts& scripts);
    ~MovieLoader();
    MovieLoader(const MovieLoader&) = delete;
    MovieLoader& operator=(const MovieLoader&) = delete;

    // Asks the host for `url`; `listener` (a MovieClipLoader, or null) hears how it goes.
    void load(const Target& where, const std::string& url, avm1::Object* listener);
    // Empties the clip, or takes the level away, between frames.
    void unload(const Target& where);
    // Finishes the loads and unloads that are due; the scripts they start run before it returns.
    void deliver();

    // The root of level `level` (1 and up), or null.
    MovieClip* level(int level) const;
    // The level whose root `clip` is (0 for the main timeline), or nothing.
    std::optional<int> level_of(const MovieClip& clip) const;
    // Every loaded level's root, lowest level first.
    std::vector<std::shared_ptr<MovieClip>> levels() const;
    // How much of a load into `clip` still arriving has come: bytes loaded and total (0 while unknown);
    // nothing when no load into it is on the way.
    struct Arrived {
        std::uint64_t loaded = 0, total = 0;
    };
    std::optional<Arrived> arriving(const MovieClip& clip) const;
    // The URL `movie` was loaded from; empty for the main movie.
    std::string url_of(const swf::Movie* movie) const;

  private:
    struct Pending {
        Target where;
        std::string url;
        std::shared_ptr<LoadReply> reply; // null: an unload
        std::optional<avm1::Root> listener;
        bool read = false;                                 // the reply's bytes were read (into `movie`)
        std::unique_ptr<swf::Movie> movie{};               // what they held, when a movie or an image
        bool damaged = false;                              // they held an image that would not decode
        std::vector<std::shared_ptr<LoadReply>> imports{}; // one for each of `movie`'s imports
        std::uint64_t told = 0;                            // bytes the listener heard of so far
        bool started = false;                              // the listener heard onLoadStart
    };
    struct Init {
        avm1::Root listener;
        std::weak_ptr<MovieClip> clip;
    };
    void ask(Pending pending);
    // Reads the answered bytes of `pending` and asks for the movies it imports from; true once
    // everything it needs has been answered.
    bool ready(Pending& pending);
    void finish(Pending& pending, std::vector<Init>& inits);
    // What the listener of a load still arriving is to hear of how far it got: nothing unless more
    // came since it last heard.
    struct Progress {
        avm1::Root listener;
        avm1::Value target;
        bool start = false; // onLoadStart first
        Arrived bytes;
    };
    std::optional<Progress> progress(Pending& pending);
    // The script object a load's listener hears of: the target clip, or the level's root; undefined
    // when neither is there.
    avm1::Value target_object(const Target& where);
    // Puts `movie`'s main timeline (an empty one when null) where `where` says; the new root.
    std::shared_ptr<MovieClip> place(const Target& where, const swf::Movie* movie);
    // The level `where` names, through its clip when that is a level's root.
    std::optional<int> level_of(const Target& where) const;
    void broadcast(avm1::Object& listener, const char* event, std::vector<avm1::Value> args);

    MovieScripts& m_scripts;
    std::vector<Pending> m_pending;
    std::vector<std::unique_ptr<swf::Movie>> m_movies;
    std::map<const swf::Movie*, std::string> m_urls;
    std::map<int, std::shared_ptr<MovieClip>> m_levels;
};

} // namespace mv::engine
