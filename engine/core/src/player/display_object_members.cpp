#include "player/display_object_members.h"

#include "avm1/bitmap_data_object.h"
#include "avm1/globals/filter_members.h"
#include "avm1/globals/geom_members.h"
#include "avm1/globals/native_table.h"
#include "avm1/vm.h"
#include "mv/engine/bitmap.h"
#include "mv/engine/button.h"
#include "mv/engine/movie_clip.h"
#include "player/button_object.h"
#include "player/clip_object.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace mv::engine {

namespace {

using avm1::NativeCall;
using avm1::Value;

DisplayObject* object_of_this(NativeCall& call) {
    if (auto* clip = dynamic_cast<ClipObject*>(call.this_object())) return clip->clip();
    if (auto* button = dynamic_cast<ButtonObject*>(call.this_object())) return button->button();
    return nullptr;
}

void define(avm1::Vm& vm, avm1::Object& prototype, std::string_view name,
            std::function<Value(NativeCall&, DisplayObject&)> get,
            std::function<void(NativeCall&, DisplayObject&, const Value&)> set) {
    auto getter = vm.new_function(name, [get](NativeCall& call) {
        DisplayObject* obj = object_of_this(call);
        return obj ? get(call, *obj) : Value();
    });
    auto setter = vm.new_function(name, [set](NativeCall& call) {
        if (DisplayObject* obj = object_of_this(call)) set(call, *obj, call.arg(0));
        return Value();
    });
    prototype.define_accessor(name, getter, setter, avm1::dont_enum | avm1::version8);
}

// Twips of a scrollRect edge: pixels, NaN and infinities as 0, held to what a rectangle can hold.
swf::Twips twips_of(double pixels) {
    if (!std::isfinite(pixels)) return 0;
    return swf::Twips(std::lround(std::clamp(pixels, -1e6, 1e6) * swf::twips_per_pixel));
}

} // namespace

void install_display_object_members(avm1::Vm& vm, avm1::Object& prototype, bool with_scroll_rect) {
    // Reads give fresh copies; writing the array again is what changes the object.
    define(
        vm, prototype, "filters",
        [](NativeCall& call, DisplayObject& obj) { return avm1::filters_array(call, obj.filters); },
        [](NativeCall& call, DisplayObject& obj, const Value& v) {
            obj.filters = avm1::filters_from(call, v);
        });
    define(
        vm, prototype, "cacheAsBitmap",
        [](NativeCall&, DisplayObject& obj) { return Value(obj.cache_as_bitmap); },
        [](NativeCall& call, DisplayObject& obj, const Value& v) {
            obj.cache_as_bitmap = call.vm.to_boolean(v, call.swf_version);
        });
    if (!with_scroll_rect) return;
    // attachBitmap(bitmapData, depth, pixelSnapping, smoothing): the bitmap's pixels shown in this clip
    // at the depth, live, from the clip's origin.
    avm1::define_method(vm, prototype, "attachBitmap", [](NativeCall& call) {
        auto* self = dynamic_cast<ClipObject*>(call.this_object());
        auto* bitmap = dynamic_cast<avm1::BitmapDataObject*>(call.arg(0).object_or_null());
        MovieClip* clip = self ? self->clip() : nullptr;
        if (!clip || !bitmap || bitmap->disposed() || call.args.size() < 2) return Value();
        double depth = call.vm.to_number(call.arg(1), call.swf_version);
        if (!std::isfinite(depth)) return Value();
        auto shown = std::make_shared<Bitmap>(0);
        shown->attached = bitmap->shared_pixels();
        shown->smoothing = call.vm.to_boolean(call.arg(3), call.swf_version);
        clip->add_child(std::move(shown), script_depth_base + int(std::clamp(depth, -16384.0, 1048575.0)));
        return Value();
    });
    // A rectangle-like object sets it; anything else takes it away.
    define(
        vm, prototype, "scrollRect",
        [](NativeCall& call, DisplayObject& obj) {
            if (!obj.scroll_rect) return Value();
            const swf::Rect& r = *obj.scroll_rect;
            return avm1::geom::new_rectangle(call, r.x_min / swf::twips_per_pixel,
                                             r.y_min / swf::twips_per_pixel, r.width() / swf::twips_per_pixel,
                                             r.height() / swf::twips_per_pixel);
        },
        [](NativeCall& call, DisplayObject& obj, const Value& v) {
            if (!v.is_object()) {
                obj.scroll_rect.reset();
                return;
            }
            auto number = [&](std::string_view name) { return avm1::geom::number_member(call, v, name); };
            swf::Twips x = twips_of(number("x")), y = twips_of(number("y"));
            obj.scroll_rect = swf::Rect{x, x + std::max(0, twips_of(number("width"))), y,
                                        y + std::max(0, twips_of(number("height")))};
        });
    // scale9Grid: a rectangle-like object with some area sets the grid; anything else takes it away.
    define(
        vm, prototype, "scale9Grid",
        [](NativeCall& call, DisplayObject& obj) {
            const MovieClip* clip = obj.as_movie_clip();
            if (!clip || !clip->scale9_grid) return Value();
            const swf::Rect& r = *clip->scale9_grid;
            return avm1::geom::new_rectangle(call, r.x_min / swf::twips_per_pixel,
                                             r.y_min / swf::twips_per_pixel, r.width() / swf::twips_per_pixel,
                                             r.height() / swf::twips_per_pixel);
        },
        [](NativeCall& call, DisplayObject& obj, const Value& v) {
            MovieClip* clip = obj.as_movie_clip();
            if (!clip) return;
            auto number = [&](std::string_view name) { return avm1::geom::number_member(call, v, name); };
            swf::Twips x = v.is_object() ? twips_of(number("x")) : 0,
                       y = v.is_object() ? twips_of(number("y")) : 0;
            swf::Twips w = v.is_object() ? twips_of(number("width")) : 0;
            swf::Twips h = v.is_object() ? twips_of(number("height")) : 0;
            if (w > 0 && h > 0)
                clip->scale9_grid = swf::Rect{x, x + w, y, y + h};
            else
                clip->scale9_grid.reset();
        });
}

} // namespace mv::engine