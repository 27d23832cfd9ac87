#include "player/movie_clip_loader_class.h"

#include "avm1/globals/as_broadcaster.h"
#include "avm1/globals/native_table.h"
#include "avm1/target_paths.h"
#include "avm1/vm.h"
#include "player/clip_object.h"
#include "player/clip_transform.h"
#include "player/movie_scripts.h"

#include <cmath>

namespace mv::engine {

namespace {

using avm1::NativeCall;
using avm1::Value;

Value construct_loader(NativeCall& call) {
    avm1::Object* loader = call.this_object();
    if (!call.constructing || !loader) return Value();
    avm1::initialize_broadcaster(call.vm, *loader);
    Value listeners = call.vm.get_member(Value(loader), "_listeners", call.swf_version);
    if (avm1::Object* list = listeners.object_or_null()) {
        Value self(loader);
        call.vm.call_method(*list, "push", {&self, 1});
    }
    return Value();
}

// {bytesLoaded, bytesTotal} of the movie in the target clip, or of the one on its way into it;
// undefined when there is no such clip.
Value get_progress(NativeCall& call) {
    ClipObject* clip = clip_of_target(call, call.arg(0));
    if (!clip) return Value();
    avm1::Object* progress = call.vm.new_object();
    Value loaded(double(clip->movie_length())), total = loaded;
    if (MovieClip* target = clip->clip())
        if (std::optional<MovieLoader::Arrived> arrived = clip->scripts().loader().arriving(*target)) {
            loaded = Value(double(arrived->loaded));
            total = Value(double(arrived->total));
        }
    progress->define("bytesLoaded", loaded, 0);
    progress->define("bytesTotal", total, 0);
    return Value(progress);
}

// Where loadClip and unloadClip put a movie: a level by number (or by "_levelN"), or a clip given
// as an object or a target path. Nothing for anything else.
std::optional<MovieLoader::Target> target_of(NativeCall& call, const Value& target) {
    if (target.is_number()) {
        double level = std::floor(target.as_number());
        if (!(level >= 0 && level < 1e6)) return std::nullopt;
        return MovieLoader::Target{{}, int(level)};
    }
    if (target.is_string())
        if (std::optional<int> level = avm1::level_number(target.as_string(), call.swf_version))
            return MovieLoader::Target{{}, *level};
    if (!target.is_string() && !target.object_or_null()) return std::nullopt;
    ClipObject* clip = clip_of_target(call, target);
    if (!clip) return std::nullopt;
    return MovieLoader::Target{clip->clip()->weak_from_this(), std::nullopt};
}

// loadClip(url, target): true when the load was asked for.
Value load_clip(NativeCall& call) {
    avm1::Object* loader = call.this_object();
    if (call.args.size() < 2 || !loader) return Value();
    if (!call.arg(0).is_string()) return Value(false);
    std::optional<MovieLoader::Target> where = target_of(call, call.arg(1));
    ClipObject* current = dynamic_cast<ClipObject*>(call.vm.current_target());
    if (!where || !current) return Value(false);
    current->scripts().loader().load(*where, call.arg(0).as_string(), loader);
    return Value(true);
}

Value unload_clip(NativeCall& call) {
    std::optional<MovieLoader::Target> where = target_of(call, call.arg(0));
    ClipObject* current = dynamic_cast<ClipObject*>(call.vm.current_target());
    if (!where || !current) return Value(false);
    current->scripts().loader().unload(*where);
    return Value(true);
}

} // namespace

void install_movie_clip_loader_class(avm1::Vm& vm) {
    avm1::Object* prototype = vm.new_object();
    avm1::define_class(vm, "MovieClipLoader", prototype, construct_loader);
    avm1::define_method(vm, *prototype, "getProgress", get_progress);
    avm1::define_method(vm, *prototype, "loadClip", load_clip);
    avm1::define_method(vm, *prototype, "unloadClip", unload_clip);
}

} // namespace mv::engine
