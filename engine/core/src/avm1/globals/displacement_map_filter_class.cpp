// flash.filters.DisplacementMapFilter(mapBitmap, mapPoint, componentX, componentY, scaleX, scaleY, mode,
// color, alpha): its properties are accessors on the prototype, set from the arguments in that order.
#include "avm1/bitmap_data_object.h"
#include "avm1/conversions.h"
#include "avm1/displacement_map_filter_object.h"
#include "avm1/globals/filter_members.h"
#include "avm1/globals/flash_package.h"
#include "avm1/globals/geom_members.h"
#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/native_part.h"
#include "avm1/vm.h"

#include <array>

namespace mv::engine::avm1 {

namespace {

struct Member {
    const char* name;
    Value (*get)(NativeCall&, DisplacementMap&);
    void (*set)(NativeCall&, DisplacementMap&, const Value&);
};

// The modes there are; anything else reads as the first.
constexpr std::array<const char*, 4> modes = {"wrap", "clamp", "ignore", "color"};

const Member members[] = {
    {"mapBitmap",
     [](NativeCall&, DisplacementMap& m) { return m.map_bitmap ? Value(m.map_bitmap) : Value(); },
     [](NativeCall&, DisplacementMap& m, const Value& v) {
         // Only a bitmap replaces the map.
         if (native_of<BitmapDataObject>(v)) m.map_bitmap = v.object_or_null();
     }},
    {"mapPoint",
     [](NativeCall& call, DisplacementMap& m) { return geom::new_point(call, m.point_x, m.point_y); },
     [](NativeCall& call, DisplacementMap& m, const Value& v) {
         if (!v.is_object()) return;
         m.point_x = geom::number_member(call, v, "x");
         m.point_y = geom::number_member(call, v, "y");
     }},
    {"componentX", [](NativeCall&, DisplacementMap& m) { return Value(m.component_x); },
     [](NativeCall& call, DisplacementMap& m, const Value& v) {
         m.component_x = to_uint32(number_of(call, v));
     }},
    {"componentY", [](NativeCall&, DisplacementMap& m) { return Value(m.component_y); },
     [](NativeCall& call, DisplacementMap& m, const Value& v) {
         m.component_y = to_uint32(number_of(call, v));
     }},
    {"scaleX", [](NativeCall&, DisplacementMap& m) { return Value(m.scale_x); },
     [](NativeCall& call, DisplacementMap& m, const Value& v) { m.scale_x = number_of(call, v); }},
    {"scaleY", [](NativeCall&, DisplacementMap& m) { return Value(m.scale_y); },
     [](NativeCall& call, DisplacementMap& m, const Value& v) { m.scale_y = number_of(call, v); }},
    {"mode", [](NativeCall&, DisplacementMap& m) { return Value(m.mode); },
     [](NativeCall& call, DisplacementMap& m, const Value& v) {
         std::string mode = text_of(call, v);
         m.mode = modes[0];
         for (const char* known : modes)
             if (mode == known) m.mode = known;
     }},
    {"color", [](NativeCall&, DisplacementMap& m) { return Value(m.color); },
     [](NativeCall& call, DisplacementMap& m, const Value& v) {
         m.color = double(to_uint32(number_of(call, v)) & 0xFFFFFFu);
     }},
    {"alpha", [](NativeCall&, DisplacementMap& m) { return Value(m.alpha); },
     [](NativeCall& call, DisplacementMap& m, const Value& v) { m.alpha = alpha_of(number_of(call, v)); }},
};

DisplacementMapFilterObject* filter_of_this(NativeCall& call) {
    return native_of<DisplacementMapFilterObject>(call.this_object());
}

} // namespace

void install_displacement_map_filter_class(Vm& vm) {
    Object* prototype = vm.new_object();
    define_package_class(
        vm, flash_package(vm, "filters"), "DisplacementMapFilter", prototype, [](NativeCall& call) {
            // `new` made a filter object; super(...) from a script class gives its
            // object one as its native part.
            auto* self = native_target<DisplacementMapFilterObject>(call, [&](Object* proto) {
                return call.vm.heap().make<DisplacementMapFilterObject>(proto, DisplacementMap{});
            });
            self->map() = DisplacementMap{};
            for (std::size_t i = 0; i < call.args.size() && i < std::size(members); ++i)
                members[i].set(call, self->map(), call.args[i]);
            return constructor_result(call, self);
        });
    vm.prototypes().instance_kinds.emplace_back(prototype, [](Vm& vm, Object* instance_prototype) -> Object* {
        return vm.heap().make<DisplacementMapFilterObject>(instance_prototype, DisplacementMap{});
    });
    for (const Member& member : members) {
        auto get = vm.new_function(member.name, [&member](NativeCall& call) {
            DisplacementMapFilterObject* self = filter_of_this(call);
            return self ? member.get(call, self->map()) : Value();
        });
        auto set = vm.new_function(member.name, [&member](NativeCall& call) {
            if (DisplacementMapFilterObject* self = filter_of_this(call))
                member.set(call, self->map(), call.arg(0));
            return Value();
        });
        prototype->define_accessor(member.name, get, set, dont_enum);
    }
    define_method(vm, *prototype, "clone", [](NativeCall& call) {
        DisplacementMapFilterObject* self = filter_of_this(call);
        if (!self) return Value();
        Value made =
            construct_package_class(call.vm, "filters", "DisplacementMapFilter", {}, call.swf_version);
        if (auto* copy = native_of<DisplacementMapFilterObject>(made)) copy->map() = self->map();
        return made;
    });
}

} // namespace mv::engine::avm1
