#pragma once
// What the flash.filters classes share: each is a constructor making a FilterObject, whose arguments set
// its properties in order; the properties are accessors on the prototype; clone() makes an equal filter.
// Display objects' `filters` property converts between such objects and the filters they draw with.
//
//   define_filter_class(vm, "BlurFilter", swf::BlurFilter{}, {
//       filter_number<swf::BlurFilter>("blurX", get, set), ...});

#include "avm1/filter_object.h"
#include "avm1/function.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv::engine::avm1 {

class Vm;

struct FilterMember {
    std::string_view name;
    std::function<Value(NativeCall&, const swf::Filter&)> get;
    std::function<void(NativeCall&, swf::Filter&, const Value&)> set;
};

// flash.filters.<name>, installed on the `flash.filters` package. With a `native_group`, the
// constructor is ASnative(native_group, 0) and member i's getter and setter are ASnative(native_group,
// 1 + 2i) and (native_group, 2 + 2i).
void define_filter_class(Vm& vm, std::string_view name, swf::Filter initial,
                         std::vector<FilterMember> members, int native_group = 0);

double number_of(NativeCall& call, const Value& value);
bool flag_of(NativeCall& call, const Value& value);
std::string text_of(NativeCall& call, const Value& value);

// Arrays of numbers (matrices, gradient colours): each element as a number; not an object, no numbers.
std::vector<double> numbers_of(NativeCall& call, const Value& array);
Value numbers_array(NativeCall& call, const std::vector<double>& numbers);

// The limits the reference player holds the properties to.
double blur_size(double v);        // 0..255
int quality_of(double v);          // 0..15 passes
double strength_of(double v);      // 0..255
double alpha_of(double v);         // 0..1
std::uint8_t alpha_byte(double v); // 0..1 as 0..255
double degrees_of(double radians);
double radians_of(double degrees);
// A 0xRRGGBB number into a colour, keeping the colour's alpha.
void set_rgb(swf::Rgba& color, double v);
double rgb_of(const swf::Rgba& color);

// A property of filter kind F as a number (`set` receives the number the script's conversion gives).
template <class F, class Get, class Set> FilterMember filter_number(std::string_view name, Get get, Set set) {
    return {
        name, [get](NativeCall&, const swf::Filter& f) { return Value(double(get(std::get<F>(f)))); },
        [set](NativeCall& call, swf::Filter& f, const Value& v) { set(std::get<F>(f), number_of(call, v)); }};
}
template <class F, class Get, class Set> FilterMember filter_flag(std::string_view name, Get get, Set set) {
    return {
        name, [get](NativeCall&, const swf::Filter& f) { return Value(bool(get(std::get<F>(f)))); },
        [set](NativeCall& call, swf::Filter& f, const Value& v) { set(std::get<F>(f), flag_of(call, v)); }};
}

// Gradient filters' colors, alphas and ratios, over their stops. Setting colors sets how many stops
// there are (new ones opaque, at ratio 0); alphas and ratios change the stops there are.
template <class F> std::vector<FilterMember> gradient_members() {
    auto member = [](std::string_view name, auto get, auto set) {
        return FilterMember{name,
                            [get](NativeCall& call, const swf::Filter& f) {
                                std::vector<double> out;
                                for (const swf::GradientStop& stop : std::get<F>(f).stops)
                                    out.push_back(get(stop));
                                return numbers_array(call, out);
                            },
                            [set](NativeCall& call, swf::Filter& f, const Value& v) {
                                set(std::get<F>(f).stops, numbers_of(call, v));
                            }};
    };
    return {member(
                "colors", [](const swf::GradientStop& s) { return rgb_of(s.color); },
                [](std::vector<swf::GradientStop>& stops, const std::vector<double>& v) {
                    stops.resize(std::min<std::size_t>(v.size(), 16), swf::GradientStop{0, {0, 0, 0, 255}});
                    for (std::size_t i = 0; i < stops.size(); ++i)
                        set_rgb(stops[i].color, v[i]);
                }),
            member(
                "alphas", [](const swf::GradientStop& s) { return s.color.a / 255.0; },
                [](std::vector<swf::GradientStop>& stops, const std::vector<double>& v) {
                    for (std::size_t i = 0; i < stops.size() && i < v.size(); ++i)
                        stops[i].color.a = alpha_byte(v[i]);
                }),
            member(
                "ratios", [](const swf::GradientStop& s) { return double(s.ratio); },
                [](std::vector<swf::GradientStop>& stops, const std::vector<double>& v) {
                    for (std::size_t i = 0; i < stops.size() && i < v.size(); ++i)
                        stops[i].ratio = std::uint8_t(std::isnan(v[i]) ? 0 : std::clamp(v[i], 0.0, 255.0));
                })};
}

// The members shadow-like filters share, over their ShadowStyle.
template <class F> std::vector<FilterMember> style_members() {
    std::vector<FilterMember> out = {
        filter_number<F>(
            "blurX", [](const F& f) { return f.style.blur_x; },
            [](F& f, double v) { f.style.blur_x = blur_size(v); }),
        filter_number<F>(
            "blurY", [](const F& f) { return f.style.blur_y; },
            [](F& f, double v) { f.style.blur_y = blur_size(v); }),
        filter_number<F>(
            "strength", [](const F& f) { return f.style.strength; },
            [](F& f, double v) { f.style.strength = strength_of(v); }),
        filter_number<F>(
            "quality", [](const F& f) { return f.style.passes; },
            [](F& f, double v) { f.style.passes = quality_of(v); }),
        filter_flag<F>(
            "knockout", [](const F& f) { return f.style.knockout; },
            [](F& f, bool v) { f.style.knockout = v; }),
    };
    out.push_back(filter_number<F>(
        "distance", [](const F& f) { return f.style.distance; },
        [](F& f, double v) { f.style.distance = v; }));
    out.push_back(filter_number<F>(
        "angle", [](const F& f) { return degrees_of(f.style.angle); },
        [](F& f, double v) { f.style.angle = radians_of(v); }));
    out.push_back(filter_flag<F>(
        "inner", [](const F& f) { return f.style.inner; }, [](F& f, bool v) { f.style.inner = v; }));
    return out;
}
// One of them by name.
template <class F> FilterMember style_member(std::string_view name) {
    for (FilterMember& m : style_members<F>())
        if (m.name == name) return m;
    return {};
}

// A colour as two properties, the 0xRRGGBB number and the alpha (0..1).
template <class F>
std::vector<FilterMember> color_members(std::string_view color, std::string_view alpha, swf::Rgba F::*field) {
    return {filter_number<F>(
                color, [field](const F& f) { return rgb_of(f.*field); },
                [field](F& f, double v) { set_rgb(f.*field, v); }),
            filter_number<F>(
                alpha, [field](const F& f) { return (f.*field).a / 255.0; },
                [field](F& f, double v) { (f.*field).a = alpha_byte(v); })};
}

// Bevels' `type`: "inner", "outer" or "full".
template <class F> FilterMember bevel_type_member() {
    return {"type",
            [](NativeCall&, const swf::Filter& f) {
                const auto& s = std::get<F>(f).style;
                return Value(s.on_top ? "full" : s.inner ? "inner" : "outer");
            },
            [](NativeCall& call, swf::Filter& f, const Value& v) {
                auto& s = std::get<F>(f).style;
                std::string type = text_of(call, v);
                s.on_top = type == "full";
                s.inner = type == "inner";
            }};
}

// GradientGlowFilter and GradientBevelFilter(distance, angle, colors, alphas, ratios, blurX, blurY,
// strength, quality, type, knockout), which differ only in how they draw.
template <class F> void define_gradient_filter_class(Vm& vm, std::string_view name) {
    auto style = style_member<F>;
    std::vector<FilterMember> colors = gradient_members<F>();
    F initial;
    initial.style.inner = true;
    define_filter_class(vm, name, initial,
                        {style("distance"), style("angle"), colors[0], colors[1], colors[2], style("blurX"),
                         style("blurY"), style("strength"), style("quality"), bevel_type_member<F>(),
                         style("knockout")});
}

// A new object of the filter's class, as scripts see that class now; undefined if there is none.
Value filter_value(NativeCall& call, const swf::Filter& filter);
// The filter a script value stands for, if it is a filter object.
std::optional<swf::Filter> filter_of(const Value& value);

// A display object's `filters`: a fresh array of fresh filter objects on each read; a write keeps copies
// of the filter objects in the array (other elements are skipped) and changes nothing else.
Value filters_array(NativeCall& call, const std::vector<swf::Filter>& filters);
std::vector<swf::Filter> filters_from(NativeCall& call, const Value& array);

} // namespace mv::engine::avm1
