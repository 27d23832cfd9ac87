#include "avm1/globals/movie_clip_class.h"
#include "avm1/globals/text_snapshot_class.h"

#include "avm1/clip_interface.h"
#include "avm1/function.h"
#include "avm1/globals/movie_clip_drawing.h"
#include "avm1/variable_loads.h"
#include "avm1/vm.h"
#include "mv/engine/button.h"
#include "mv/engine/display_geometry.h"
#include "mv/engine/hit_test.h"
#include "player/button_object.h"
#include "player/clip_object.h"
#include "player/clip_transform.h"
#include "player/movie_scripts.h"
#include "player/static_text_characters.h"
#include "player/text_field_object.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace mv::engine::avm1 {

namespace {

// The clip a method was called on, or null when `this` is not a clip.
ClipInterface* this_clip(NativeCall& call) {
    Object* self = call.this_object();
    return self ? self->as_clip() : nullptr;
}

// gotoAndPlay/gotoAndStop's frame: a 1-based number, a label, or a string holding a number.
std::optional<std::size_t> frame_argument(NativeCall& call, ClipInterface& clip, const Value& frame) {
    if (frame.is_string()) {
        if (auto labelled = clip.frame_of_label(frame.as_string())) return labelled;
        char* end = nullptr;
        const std::string& text = frame.as_string();
        double number = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != 0) return std::nullopt;
        if (!(number >= 1)) return std::nullopt;
        return std::size_t(number) - 1;
    }
    double number = call.vm.to_number(frame, call.swf_version);
    if (!std::isfinite(number)) return std::nullopt;
    return number < 1 ? 0 : std::size_t(number) - 1;
}

ClipObject* this_clip_object(NativeCall& call) {
    auto* self = dynamic_cast<ClipObject*>(call.this_object());
    return self && self->clip() ? self : nullptr;
}

Value object_value(ClipObject* object) {
    return object ? Value(static_cast<Object*>(object)) : Value();
}

// A script depth argument, or nothing when it is not a finite number.
std::optional<int> depth_argument(NativeCall& call, std::size_t index) {
    double depth = call.vm.to_number(call.arg(index), call.swf_version);
    if (!std::isfinite(depth)) return std::nullopt;
    return int(std::clamp(depth, double(-script_depth_base), 2130690045.0));
}

// Copies the enumerable members of attachMovie's and duplicateMovieClip's init object.
void initialize(NativeCall& call, ClipObject* object, const Value& init) {
    Object* source = init.object_or_null();
    if (!object || !source) return;
    for (const Property& property : source->properties())
        if (!property.has(dont_enum) && property.visible_to(call.swf_version))
            call.vm.set_member(Value(static_cast<Object*>(object)), property.name,
                               call.vm.get_member(Value(source), property.name, call.swf_version),
                               call.swf_version);
}

// getBounds and getRect: the extent of the clip's content in the coordinates of a target clip (the
// clip itself when none is given), as an object of xMin, xMax, yMin and yMax in pixels; getRect leaves
// lines out. A clip with no content reports the largest twip count on every side.
Value bounds_in_target(NativeCall& call, bool with_strokes) {
    ClipObject* self = this_clip_object(call);
    if (!self) return Value();
    MovieClip* target = self->clip();
    if (!call.arg(0).is_undefined()) {
        ClipObject* other = clip_of_target(call, call.arg(0));
        if (!other) return Value();
        target = other->clip();
    }
    // The largest twip count. Seen from another clip, the box can go through the transform in single
    // precision, which keeps 24 bits of it: 2^27.
    const bool single_precision =
        self->scripts().single_precision_bounds(call.swf_version) && target != self->clip();
    const double no_content =
        (single_precision ? double(std::int64_t{1} << 27) : 0x7FFFFFF) / swf::twips_per_pixel;
    double x_min = no_content, x_max = no_content, y_min = no_content, y_max = no_content;
    auto content = content_bounds(*self->clip(), with_strokes);
    auto from_target = inverse(world_matrix(*target));
    if (content && from_target) {
        swf::Rect r = transformed_bounds(*content, *from_target * world_matrix(*self->clip()));
        x_min = r.x_min / swf::twips_per_pixel;
        x_max = r.x_max / swf::twips_per_pixel;
        y_min = r.y_min / swf::twips_per_pixel;
        y_max = r.y_max / swf::twips_per_pixel;
    }
    Object* result = call.vm.new_object();
    result->define("xMin", Value(x_min));
    result->define("xMax", Value(x_max));
    result->define("yMin", Value(y_min));
    result->define("yMax", Value(y_max));
    return Value(result);
}

// The clip's content as a box on the stage, in twips, or nothing when it has no content.
std::optional<swf::Rect> stage_bounds(const MovieClip& clip) {
    auto content = content_bounds(clip);
    if (!content) return std::nullopt;
    return transformed_bounds(*content, world_matrix(clip));
}

// hitTest(x, y[, shapeFlag]) and hitTest(target): whether the stage point, or the other clip's box, meets
// the clip's box; with shapeFlag, whether the point touches what the clip shows.
Value hit_test(NativeCall& call) {
    ClipObject* self = this_clip_object(call);
    if (!self) return Value();
    auto own = stage_bounds(*self->clip());
    if (call.args.size() >= 2) {
        double x = call.vm.to_number(call.arg(0), call.swf_version) * swf::twips_per_pixel;
        double y = call.vm.to_number(call.arg(1), call.swf_version) * swf::twips_per_pixel;
        if (call.vm.to_boolean(call.arg(2), call.swf_version)) return Value(hit_test(*self->clip(), {x, y}));
        return Value(own && x >= own->x_min && x <= own->x_max && y >= own->y_min && y <= own->y_max);
    }
    ClipObject* other = clip_of_target(call, call.arg(0));
    if (!other) return Value();
    auto theirs = stage_bounds(*other->clip());
    return Value(own && theirs && own->x_min <= theirs->x_max && theirs->x_min <= own->x_max &&
                 own->y_min <= theirs->y_max && theirs->y_min <= own->y_max);
}

// The display object a script object stands for, when it is on the stage: what setMask can take.
std::shared_ptr<DisplayObject> mask_object(Object* object) {
    if (auto* clip = dynamic_cast<ClipObject*>(object); clip && clip->on_stage() && clip->clip())
        return clip->clip()->shared_from_this();
    if (auto* text = dynamic_cast<TextFieldObject*>(object); text && text->field())
        return text->field()->shared_from_this();
    if (auto* button = dynamic_cast<ButtonObject*>(object); button && button->button())
        return button->button()->shared_from_this();
    return nullptr;
}

// localToGlobal and globalToLocal: moves the x and y members of a point object between the clip's
// space and the stage's, in pixels.
void convert_point(NativeCall& call, bool to_stage) {
    ClipObject* self = this_clip_object(call);
    Object* point = call.arg(0).object_or_null();
    if (!self || !point) return;
    swf::Matrix world = world_matrix(*self->clip());
    std::optional<swf::Matrix> m = to_stage ? std::optional(world) : inverse(world);
    if (!m) return;
    Value holder(point);
    auto read = [&](std::string_view name) {
        return call.vm.to_number(call.vm.get_member(holder, name, call.swf_version), call.swf_version);
    };
    swf::Point p = m->apply({read("x") * swf::twips_per_pixel, read("y") * swf::twips_per_pixel});
    call.vm.set_member(holder, "x", Value(p.x / swf::twips_per_pixel), call.swf_version);
    call.vm.set_member(holder, "y", Value(p.y / swf::twips_per_pixel), call.swf_version);
}

void method(Vm& vm, Object& prototype, std::string_view name, NativeCallable body,
            std::uint32_t flags = dont_enum | dont_delete) {
    prototype.define(name, Value(vm.new_function(name, std::move(body))), flags);
}

} // namespace

Object* install_movie_clip_class(Vm& vm) {
    Object* prototype = vm.new_object();
    NativeFunction* constructor = vm.new_function("MovieClip", [](NativeCall&) { return Value(); });
    constructor->define("prototype", Value(prototype), dont_enum | dont_delete);
    prototype->define("constructor", Value(constructor), dont_enum | dont_delete);
    vm.global().define("MovieClip", Value(constructor), dont_enum);
    // A clip with button handlers shows the hand cursor, and answers the pointer while enabled.
    prototype->define("useHandCursor", Value(true), dont_enum);
    prototype->define("enabled", Value(true), dont_enum);

    // startDrag([lockCenter[, left, top, right, bottom]]) and stopDrag(), as the actions do.
    method(vm, *prototype, "startDrag", [](NativeCall& call) {
        ClipInterface* clip = this_clip(call);
        if (!clip) return Value();
        std::optional<DragBounds> bounds;
        if (call.args.size() >= 5) {
            auto at = [&](std::size_t i) { return call.vm.to_number(call.arg(i), call.swf_version); };
            bounds = DragBounds{at(1), at(2), at(3), at(4)};
        }
        clip->start_drag(call.vm.to_boolean(call.arg(0), call.swf_version), bounds);
        return Value();
    });
    method(vm, *prototype, "stopDrag", [](NativeCall& call) {
        if (ClipInterface* clip = this_clip(call)) clip->end_drag();
        return Value();
    });
    method(vm, *prototype, "play", [](NativeCall& call) {
        if (ClipInterface* clip = this_clip(call)) clip->play();
        return Value();
    });
    method(vm, *prototype, "stop", [](NativeCall& call) {
        if (ClipInterface* clip = this_clip(call)) clip->stop();
        return Value();
    });
    method(vm, *prototype, "nextFrame", [](NativeCall& call) {
        if (ClipInterface* clip = this_clip(call)) clip->next_frame();
        return Value();
    });
    method(vm, *prototype, "prevFrame", [](NativeCall& call) {
        if (ClipInterface* clip = this_clip(call)) clip->previous_frame();
        return Value();
    });
    for (bool play : {true, false}) {
        method(vm, *prototype, play ? "gotoAndPlay" : "gotoAndStop", [play](NativeCall& call) {
            ClipInterface* clip = this_clip(call);
            if (!clip) return Value();
            // "path:frame" jumps the timeline the path names, as GotoFrame2 does.
            Value where = call.arg(0);
            if (where.is_string()) {
                std::string text = where.as_string();
                if (auto colon = text.rfind(':'); colon != std::string::npos) {
                    Object* target = call.vm.resolve_target(*call.this_object(), text.substr(0, colon));
                    clip = target ? target->as_clip() : nullptr;
                    if (!clip) return Value();
                    where = Value(text.substr(colon + 1));
                }
            }
            if (auto frame = frame_argument(call, *clip, where)) clip->goto_frame(*frame, play);
            return Value();
        });
    }
    // SWF 5 scripts do not see getDepth.
    method(
        vm, *prototype, "getDepth",
        [](NativeCall& call) {
            auto* self = dynamic_cast<ClipObject*>(call.this_object());
            MovieClip* clip = self ? self->clip() : nullptr;
            if (!clip) return Value();
            return Value(double(clip->depth - script_depth_base));
        },
        dont_enum | dont_delete | version6);
    method(vm, *prototype, "removeMovieClip", [](NativeCall& call) {
        if (ClipInterface* clip = this_clip(call)) clip->remove();
        return Value();
    });
    method(vm, *prototype, "getBytesLoaded", [](NativeCall& call) {
        auto* self = dynamic_cast<ClipObject*>(call.this_object());
        return self && self->clip() ? Value(double(self->movie_length())) : Value();
    });
    method(vm, *prototype, "getBytesTotal", [](NativeCall& call) {
        auto* self = dynamic_cast<ClipObject*>(call.this_object());
        return self && self->clip() ? Value(double(self->movie_length())) : Value();
    });
    method(vm, *prototype, "loadMovie", [](NativeCall& call) {
        ClipInterface* clip = this_clip(call);
        if (!clip || call.args.empty()) return Value();
        LoadRequest request;
        request.url = call.vm.to_string(call.arg(0), call.swf_version);
        request.kind = request.url.empty() ? LoadRequest::Kind::unload : LoadRequest::Kind::movie;
        std::string how = call.vm.to_string(call.arg(1), call.swf_version);
        if (same_name(how, "GET", 6)) request.method = LoadRequest::Method::get;
        if (same_name(how, "POST", 6)) request.method = LoadRequest::Method::post;
        clip->load(request);
        return Value();
    });
    method(vm, *prototype, "unloadMovie", [](NativeCall& call) {
        if (ClipInterface* clip = this_clip(call)) clip->load({LoadRequest::Kind::unload, {}, {}, {}});
        return Value();
    });
    method(vm, *prototype, "attachMovie", [](NativeCall& call) {
        ClipObject* self = this_clip_object(call);
        auto depth = depth_argument(call, 2);
        if (!self || !depth) return Value();
        std::string symbol = call.vm.to_string(call.arg(0), call.swf_version);
        const auto& exports = self->scripts().movie_of(*self->clip()).exports;
        auto it = exports.find(symbol);
        if (it == exports.end())
            for (it = exports.begin(); it != exports.end() && !same_name(it->first, symbol, 6); ++it) {
            }
        if (it == exports.end()) return Value();
        std::shared_ptr<DisplayObject> child = self->clip()->create_child(it->second);
        // An exported button is attached too; it answers with its own object and takes no init object.
        std::shared_ptr<Button> button;
        if (child && child->kind() == DisplayKind::button) button = std::static_pointer_cast<Button>(child);
        if (MovieClip* clip = child ? child->as_movie_clip() : nullptr)
            self->scripts().exempt_from_queued_construction(*clip);
        ClipObject* added =
            self->add_clip(std::move(child), call.vm.to_string(call.arg(1), call.swf_version), *depth);
        if (button) return button->parent() ? Value(&self->scripts().object_of(*button)) : Value();
        initialize(call, added, call.arg(3));
        // Its class's constructor runs now, seeing the init object's members.
        if (added) added->construct();
        return object_value(added);
    });
    method(vm, *prototype, "createEmptyMovieClip", [](NativeCall& call) {
        ClipObject* self = this_clip_object(call);
        auto depth = depth_argument(call, 1);
        if (!self || !depth) return Value();
        return object_value(self->add_clip(self->clip()->create_empty_clip(),
                                           call.vm.to_string(call.arg(0), call.swf_version), *depth));
    });
    method(vm, *prototype, "duplicateMovieClip", [](NativeCall& call) {
        ClipObject* self = this_clip_object(call);
        auto depth = depth_argument(call, 1);
        if (!self || !depth) return Value();
        ClipObject* copy = self->duplicate_clip(call.vm.to_string(call.arg(0), call.swf_version), *depth);
        initialize(call, copy, call.arg(2));
        if (copy) copy->construct();
        return object_value(copy);
    });
    method(vm, *prototype, "swapDepths", [](NativeCall& call) {
        ClipObject* self = this_clip_object(call);
        // A clip waiting for its unload handlers keeps its depth.
        if (!self || !self->clip()->parent() || self->clip()->unloaded()) return Value();
        MovieClip& clip = *self->clip();
        std::int32_t target;
        if (auto* other = dynamic_cast<ClipObject*>(call.arg(0).object_or_null())) {
            if (!other->clip() || other->clip()->parent() != clip.parent() || other->clip()->unloaded())
                return Value();
            target = other->clip()->depth;
        } else {
            // A depth outside the scripts' range is refused, not clamped.
            double depth = call.vm.to_number(call.arg(0), call.swf_version);
            if (!(depth >= -script_depth_base && depth <= 2130690045.0)) return Value();
            target = script_depth_base + std::int32_t(depth);
        }
        clip.parent()->swap_children(clip.depth, target);
        return Value();
    });
    method(vm, *prototype, "createTextField", [](NativeCall& call) {
        ClipObject* self = this_clip_object(call);
        auto depth = depth_argument(call, 1);
        if (!self || !depth || call.args.size() < 6) return Value();
        auto twips = [&](std::size_t index) {
            double pixels = call.vm.to_number(call.arg(index), call.swf_version);
            return std::isfinite(pixels) ? std::int32_t(std::clamp(pixels * 20, -1e9, 1e9)) : 0;
        };
        swf::Rect bounds{0, std::max(twips(4), 0), 0, std::max(twips(5), 0)};
        auto field = std::make_shared<EditText>(0, bounds);
        field->matrix.tx = twips(2);
        field->matrix.ty = twips(3);
        EditText& placed = *field;
        self->add_clip(std::move(field), call.vm.to_string(call.arg(0), call.swf_version), *depth);
        TextFieldObject& object = self->scripts().object_of(placed);
        // From SWF 8 on, the new field is the result.
        return call.swf_version >= 8 ? Value(static_cast<Object*>(&object)) : Value();
    });
    method(vm, *prototype, "getNextHighestDepth", [](NativeCall& call) {
        ClipObject* self = this_clip_object(call);
        if (!self) return Value();
        const auto& objects = self->clip()->display_list().objects();
        std::int32_t highest = objects.empty() ? 0 : objects.rbegin()->first - script_depth_base + 1;
        return Value(double(std::max(highest, 0)));
    });
    method(vm, *prototype, "loadVariables", [](NativeCall& call) {
        ClipObject* self = this_clip_object(call);
        if (!self || call.args.empty()) return Value();
        std::string method_name = call.vm.to_string(call.arg(1), call.swf_version);
        UrlRequest::Method method = same_name(method_name, "GET", 6)    ? UrlRequest::Method::get
                                    : same_name(method_name, "POST", 6) ? UrlRequest::Method::post
                                                                        : UrlRequest::Method::none;
        load_variables(call.vm, *self, call.vm.to_string(call.arg(0), call.swf_version), method,
                       timeline_variables(*self, method, call.swf_version), call.swf_version);
        return Value();
    });
    method(vm, *prototype, "getInstanceAtDepth", [](NativeCall& call) {
        ClipObject* self = this_clip_object(call);
        auto depth = depth_argument(call, 0);
        if (!self || !depth) return Value();
        DisplayObject* found = self->clip()->display_list().at(script_depth_base + *depth);
        MovieClip* clip = found ? found->as_movie_clip() : nullptr;
        return clip ? Value(static_cast<Object*>(&self->scripts().object_of(*clip))) : Value();
    });
    // setMask(mask): a clip, a text field or a button, or a path to one; null or undefined removes
    // the mask. A value that names nothing on the stage leaves the mask as it was.
    method(vm, *prototype, "setMask", [](NativeCall& call) {
        ClipObject* self = this_clip_object(call);
        if (!self || call.args.empty()) return Value();
        const Value& target = call.arg(0);
        if (target.is_nullish()) {
            self->clip()->set_script_mask(nullptr);
            return Value(true);
        }
        Object* named = target.object_or_null();
        if (!named) {
            // A path to the object, or a clip's path and then one from there ("_level0:_root.m").
            std::string path = call.vm.to_string(target, call.swf_version);
            Object* current = call.vm.current_target();
            if (current) named = call.vm.resolve_target(*current, path);
            if (auto colon = path.rfind(':'); !mask_object(named) && current && colon != std::string::npos)
                if (Object* owner = call.vm.resolve_target(*current, path.substr(0, colon)))
                    named = call.vm.resolve_target(*owner, path.substr(colon + 1));
        }
        std::shared_ptr<DisplayObject> mask = mask_object(named);
        if (!mask) return Value(false);
        self->clip()->set_script_mask(mask);
        return Value(true);
    });
    method(vm, *prototype, "getBounds", [](NativeCall& call) { return bounds_in_target(call, true); });
    method(vm, *prototype, "getRect", [](NativeCall& call) { return bounds_in_target(call, false); });
    method(
        vm, *prototype, "getTextSnapshot",
        [](NativeCall& call) {
            ClipObject* self = this_clip_object(call);
            MovieClip* clip = self ? self->clip() : nullptr;
            if (!clip) return Value();
            StaticTextCharacters text = static_text_characters(*clip, self->scripts().movie_of(*clip));
            return Value(new_text_snapshot(call.vm, std::move(text.text), std::move(text.line_starts)));
        },
        dont_enum | dont_delete | version6);
    method(vm, *prototype, "hitTest", hit_test);
    method(vm, *prototype, "localToGlobal", [](NativeCall& call) {
        convert_point(call, true);
        return Value();
    });
    method(vm, *prototype, "globalToLocal", [](NativeCall& call) {
        convert_point(call, false);
        return Value();
    });
    install_drawing_methods(vm, *prototype);
    return prototype;
}

} // namespace mv::engine::avm1
