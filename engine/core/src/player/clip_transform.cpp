#include "player/clip_transform.h"

#include "avm1/globals/flash_package.h"
#include "avm1/globals/geom_members.h"
#include "avm1/globals/native_table.h"
#include "avm1/vm.h"
#include "mv/engine/display_geometry.h"
#include "player/clip_object.h"

#include <algorithm>
#include <cmath>

namespace mv::engine {

namespace {

using avm1::NativeCall;
using avm1::Object;
using avm1::Value;

constexpr double twips = swf::twips_per_pixel;

// A Transform: the clip it reads and writes, kept as an ordinary reference for the collector.
class TransformObject final : public Object {
  public:
    TransformObject(Object* prototype, Object* clip) : Object(prototype), m_clip(clip) {}
    MovieClip* clip() const {
        auto* object = dynamic_cast<ClipObject*>(m_clip);
        return object && object->on_stage() ? object->clip() : nullptr;
    }
    void trace(avm1::Tracer& tracer) override {
        Object::trace(tracer);
        tracer.mark(m_clip);
    }

  private:
    Object* m_clip;
};

MovieClip* clip_of_this(NativeCall& call) {
    auto* transform = dynamic_cast<TransformObject*>(call.this_object());
    return transform ? transform->clip() : nullptr;
}

swf::ColorTransform world_color(const MovieClip& clip) {
    swf::ColorTransform world = clip.color_transform;
    for (const MovieClip* parent = clip.parent(); parent; parent = parent->parent())
        world = combine(parent->color_transform, world);
    return world;
}

Value matrix_value(NativeCall& call, const swf::Matrix& m) {
    Value args[] = {m.a, m.b, m.c, m.d, m.tx / twips, m.ty / twips};
    return avm1::construct_package_class(call.vm, "geom", "Matrix", args, call.swf_version);
}

Value color_value(NativeCall& call, const swf::ColorTransform& c) {
    Value args[] = {c.r_mult / 256.0, c.g_mult / 256.0, c.b_mult / 256.0, c.a_mult / 256.0,
                    double(c.r_add),  double(c.g_add),  double(c.b_add),  double(c.a_add)};
    return avm1::construct_package_class(call.vm, "geom", "ColorTransform", args, call.swf_version);
}

// The stage pixels the clip's content covers, whole pixels around it; a clip showing nothing covers
// none.
Value pixel_bounds_value(NativeCall& call, const MovieClip& clip) {
    double x = 0, y = 0, width = 0, height = 0;
    if (auto bounds = content_bounds(clip)) {
        swf::Rect r = transformed_bounds(*bounds, world_matrix(clip));
        x = std::floor(r.x_min / twips);
        y = std::floor(r.y_min / twips);
        width = std::ceil(r.x_max / twips) - x;
        height = std::ceil(r.y_max / twips) - y;
    }
    Value args[] = {x, y, width, height};
    return avm1::construct_package_class(call.vm, "geom", "Rectangle", args, call.swf_version);
}

std::int16_t color_term(double value) {
    return std::isfinite(value) ? std::int16_t(std::clamp(std::trunc(value), -32768.0, 32767.0)) : 0;
}

void set_matrix(NativeCall& call, MovieClip& clip, const Value& matrix) {
    if (!avm1::geom::is_instance(call, matrix, "Matrix")) return;
    auto number = [&](const char* name) { return avm1::geom::number_member(call, matrix, name); };
    swf::Matrix m{number("a"),
                  number("b"),
                  number("c"),
                  number("d"),
                  std::trunc(number("tx") * twips),
                  std::trunc(number("ty") * twips)};
    if (std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
        std::isfinite(m.tx) && std::isfinite(m.ty))
        clip.matrix = m;
}

void set_color(NativeCall& call, MovieClip& clip, const Value& color) {
    if (!avm1::geom::is_instance(call, color, "ColorTransform")) return;
    auto number = [&](const char* name) { return avm1::geom::number_member(call, color, name); };
    swf::ColorTransform& c = clip.color_transform;
    c.r_mult = color_term(number("redMultiplier") * 256);
    c.g_mult = color_term(number("greenMultiplier") * 256);
    c.b_mult = color_term(number("blueMultiplier") * 256);
    c.a_mult = color_term(number("alphaMultiplier") * 256);
    c.r_add = color_term(number("redOffset"));
    c.g_add = color_term(number("greenOffset"));
    c.b_add = color_term(number("blueOffset"));
    c.a_add = color_term(number("alphaOffset"));
}

avm1::NativeCallable getter(Value (*get)(NativeCall&, const MovieClip&)) {
    return [get](NativeCall& call) {
        MovieClip* clip = clip_of_this(call);
        return clip ? get(call, *clip) : Value();
    };
}

void accessor(avm1::Vm& vm, Object& object, std::string_view name, avm1::NativeCallable get,
              avm1::NativeCallable set) {
    object.define_accessor(name, vm.new_function(name, std::move(get)),
                           set ? vm.new_function(name, std::move(set)) : nullptr, avm1::dont_enum);
}

Value construct_transform(NativeCall& call, Object* prototype) {
    ClipObject* clip = clip_of_target(call, call.arg(0));
    if (!clip) {
        call.construction_failed = true;
        return Value();
    }
    return Value(call.vm.heap().make<TransformObject>(prototype, clip));
}

} // namespace

ClipObject* clip_of_target(NativeCall& call, const Value& target) {
    Object* object = target.object_or_null();
    if (!object && target.is_string()) {
        if (Object* current = call.vm.current_target())
            object = call.vm.resolve_target(*current, target.as_string());
    }
    auto* clip = dynamic_cast<ClipObject*>(object);
    return clip && clip->on_stage() && clip->clip() ? clip : nullptr;
}

void install_transform_class(avm1::Vm& vm, Object& clip_prototype) {
    Object* prototype = vm.new_object();
    avm1::define_package_class(
        vm, avm1::flash_package(vm, "geom"), "Transform", prototype, [](NativeCall& call) {
            Object* own_prototype = call.this_object() ? call.this_object()->prototype() : nullptr;
            return construct_transform(call, own_prototype);
        });
    accessor(vm, *prototype, "matrix",
             getter([](NativeCall& call, const MovieClip& clip) { return matrix_value(call, clip.matrix); }),
             [](NativeCall& call) {
                 if (MovieClip* clip = clip_of_this(call)) set_matrix(call, *clip, call.arg(0));
                 return Value();
             });
    accessor(vm, *prototype, "colorTransform", getter([](NativeCall& call, const MovieClip& clip) {
                 return color_value(call, clip.color_transform);
             }),
             [](NativeCall& call) {
                 if (MovieClip* clip = clip_of_this(call)) set_color(call, *clip, call.arg(0));
                 return Value();
             });
    accessor(vm, *prototype, "concatenatedMatrix", getter([](NativeCall& call, const MovieClip& clip) {
                 return matrix_value(call, world_matrix(clip));
             }),
             nullptr);
    accessor(
        vm, *prototype, "concatenatedColorTransform",
        getter([](NativeCall& call, const MovieClip& clip) { return color_value(call, world_color(clip)); }),
        nullptr);
    accessor(vm, *prototype, "pixelBounds", getter(pixel_bounds_value), nullptr);

    // MovieClip.transform (SWF 8): a new Transform of the clip at each read; a write takes the
    // matrix and colour transform of another Transform.
    auto get = vm.new_function("transform", [prototype](NativeCall& call) {
        auto* clip = dynamic_cast<ClipObject*>(call.this_object());
        if (!clip || !clip->on_stage()) return Value();
        return Value(call.vm.heap().make<TransformObject>(prototype, clip));
    });
    auto set = vm.new_function("transform", [](NativeCall& call) {
        auto* self = dynamic_cast<ClipObject*>(call.this_object());
        auto* source = dynamic_cast<TransformObject*>(call.arg(0).object_or_null());
        MovieClip* from = source ? source->clip() : nullptr;
        if (!self || !self->clip() || !from) return Value();
        self->clip()->matrix = from->matrix;
        self->clip()->color_transform = from->color_transform;
        return Value();
    });
    clip_prototype.define_accessor("transform", get, set, avm1::dont_enum | avm1::version8);
}

} // namespace mv::engine
