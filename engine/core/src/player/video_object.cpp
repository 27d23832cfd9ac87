/*
 * Answers a script's reads and writes on a video and installs the class whose prototype carries
 * attachVideo and clear. Both paths first ask video() for the live object, so after it has left
 * the stage reads yield nothing, writes are refused and the methods do nothing. Names are tried in
 * order: the video's own members, then shared display properties, then the few underscore names
 * handled here. Nothing is cached, so each read reflects the video's present state.
 */
#include "player/video_object.h"

#include "avm1/globals/native_table.h"
#include "avm1/native_part.h"
#include "avm1/vm.h"
#include "media/video_stream_definition.h"
#include "mv/engine/display_geometry.h"
#include "mv/engine/movie_clip.h"
#include "player/clip_object.h"
#include "player/display_properties.h"
#include "player/movie_scripts.h"
#include "player/net_stream_object.h"

namespace mv::engine {

using avm1::Value;

VideoObject::VideoObject(avm1::Object* prototype, MovieScripts& scripts, const std::shared_ptr<Video>& video)
    : avm1::Object(prototype), m_scripts(scripts), m_video(video) {}

// A non-null result also promises a non-null parent, which display_path and `_parent` dereference
// unchecked. The temporary lock ends on return, so fetch the pointer anew for each operation
// instead of storing it.
Video* VideoObject::video() const {
    std::shared_ptr<Video> video = m_video.lock();
    return video && video->parent() ? video.get() : nullptr; // the parent's list keeps it alive
}

std::optional<std::string> VideoObject::display_path() const {
    Video* v = video();
    if (!v) return std::string();
    return m_scripts.object_of(*v->parent()).target_path() + "." + v->name;
}

std::optional<Value> VideoObject::get_computed(avm1::Vm&, std::string_view name, int swf_version) {
    Video* v = video();
    // The empty check also protects the name[0] test further down.
    if (!v || name.empty()) return std::nullopt;
    auto is = [&](std::string_view member) { return avm1::same_name(name, member, swf_version); };
    if (is("width") || is("height")) {
        // With a feed attached, the size comes from its current picture and never falls back to
        // the definition, even before a picture arrives.
        if (v->feed) {
            std::shared_ptr<const VideoFrame> picture = v->attached_picture();
            if (!picture) return Value(0);
            return Value(is("width") ? picture->width : picture->height);
        }
        // The video's own stream: the size its definition gives.
        const auto* definition =
            v->source_movie ? v->source_movie->find<swf::OpaqueDefinition>(v->character) : nullptr;
        auto stream = definition ? media::read_video_stream_definition(definition->data) : std::nullopt;
        if (!stream) return Value(0);
        return Value(is("width") ? stream->width : stream->height);
    }
    if (is("smoothing")) return Value(v->smoothing);
    if (is("deblocking")) return Value(v->deblocking);
    if (name[0] != '_') return std::nullopt;
    if (auto shown = get_display_property(*v, name, swf_version)) return shown;
    if (is("_width") || is("_height")) {
        // Unlike `width`, this measures the content after the video's own matrix, so scaling or
        // turning it changes the result; twips become pixels.
        auto content = content_bounds(*v);
        if (!content) return Value(0);
        swf::Rect box = transformed_bounds(*content, v->matrix);
        return Value((is("_width") ? box.width() : box.height()) / swf::twips_per_pixel);
    }
    if (is("_parent")) return Value(&m_scripts.object_of(*v->parent()));
    if (is("_root")) return Value(&m_scripts.root_object());
    return std::nullopt;
}

bool VideoObject::set_computed(avm1::Vm& vm, std::string_view name, const Value& value, int swf_version) {
    Video* v = video();
    if (!v || name.empty()) return false;
    auto is = [&](std::string_view member) { return avm1::same_name(name, member, swf_version); };
    // Returning true claims the name, so the write is dropped here and not passed back as
    // unhandled.
    if (is("width") || is("height")) return true; // read-only
    if (is("smoothing")) {
        v->smoothing = vm.to_boolean(value, swf_version);
        return true;
    }
    if (is("deblocking")) {
        const double level = vm.to_number(value, swf_version);
        // The range is tested before the cast because converting an out-of-range double to int is
        // undefined. NaN fails both comparisons and gives 0; 6.9 becomes 6, while 7.5 and -1
        // become 0.
        v->deblocking = level >= 0 && level <= 7 ? static_cast<int>(level) : 0;
        return true;
    }
    if (name[0] != '_') return false;
    if (set_display_property(vm, *v, name, value, swf_version)) return true;
    return is("_parent") || is("_root");
}

avm1::Object* install_video_class(avm1::Vm& vm) {
    avm1::Object* prototype = vm.new_object();
    avm1::NativeFunction* constructor = vm.new_function("Video", [](avm1::NativeCall&) { return Value(); });
    constructor->define("prototype", Value(prototype), avm1::dont_enum | avm1::dont_delete);
    prototype->define("constructor", Value(constructor), avm1::dont_enum | avm1::dont_delete);
    vm.global().define("Video", Value(constructor), avm1::dont_enum);
    // A stream's pictures from now on; anything that is no stream detaches the video.
    avm1::define_method(vm, *prototype, "attachVideo", [](avm1::NativeCall& call) {
        // A script may call the method on some other object; the cast then gives null and the call
        // does nothing.
        auto* self = dynamic_cast<VideoObject*>(call.this_object());
        Video* v = self ? self->video() : nullptr;
        if (!v) return Value();
        auto* stream = avm1::native_of<NetStreamObject>(call.arg(0));
        v->attach(stream ? stream->feed() : nullptr);
        return Value();
    });
    avm1::define_method(vm, *prototype, "clear", [](avm1::NativeCall& call) {
        auto* self = dynamic_cast<VideoObject*>(call.this_object());
        if (Video* v = self ? self->video() : nullptr) v->clear();
        return Value();
    });
    return prototype;
}

} // namespace mv::engine
