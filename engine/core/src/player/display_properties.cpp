#include "player/display_properties.h"

#include "avm1/object.h"
#include "avm1/vm.h"
#include "mv/engine/display_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mv::engine {

namespace {

using avm1::Value;

constexpr double twips = swf::twips_per_pixel;

// The scale and rotation a matrix shows, as _xscale, _yscale and _rotation report them.
struct Decomposed {
    double x_scale, y_scale, rotation; // scales as factors, rotation in degrees
};

// Twips hold integers: positions set from script are truncated to a twentieth of a pixel.
double to_twips(double pixels) {
    return double(to_int32_or_min(pixels * twips));
}

// The matrix keeps finite terms whatever scale or rotation a script asked for.
double finite_term(double term) {
    if (std::isnan(term)) return 0;
    return std::clamp(term, -32768.0, 32768.0);
}

Decomposed decompose(const swf::Matrix& m) {
    return {std::hypot(m.a, m.b), std::hypot(m.c, m.d), std::atan2(m.b, m.a) * 180.0 / std::numbers::pi};
}

bool same_linear_part(const swf::Matrix& x, const swf::Matrix& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d;
}

// What a script set last while the matrix is still the one it made, else what the matrix shows.
Decomposed decompose(const DisplayObject& object) {
    const auto& scripted = object.scripted_scale;
    if (scripted && same_linear_part(scripted->made, object.matrix))
        return {scripted->x_scale, scripted->y_scale, scripted->rotation};
    return decompose(object.matrix);
}

void recompose(DisplayObject& object, const Decomposed& d) {
    swf::Matrix& m = object.matrix;
    double r = d.rotation * std::numbers::pi / 180.0;
    m.a = finite_term(d.x_scale * std::cos(r));
    m.b = finite_term(d.x_scale * std::sin(r));
    m.c = finite_term(-d.y_scale * std::sin(r));
    m.d = finite_term(d.y_scale * std::cos(r));
    object.scripted_scale = DisplayObject::ScriptedScale{m, d.x_scale, d.y_scale, d.rotation};
}

// A rotation in degrees brought into [-180, 180].
double normal_rotation(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r > 180) r -= 360;
    if (r < -180) r += 360;
    return r;
}

// _width and _height: the extent of the object's content in its parent's space, in pixels.
swf::Rect parent_space_bounds(const DisplayObject& object) {
    auto content = content_bounds(object);
    return content ? transformed_bounds(*content, object.matrix) : swf::Rect{};
}

} // namespace

// A number as the player's 32-bit integer conversion leaves it: truncated, and anything out of range
// (the infinities included) the smallest integer.
std::int32_t to_int32_or_min(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

double display_property_number(avm1::Vm& vm, const Value& value, int swf_version) {
    return value.is_undefined() || value.is_null() ? std::nan("") : vm.to_number(value, swf_version);
}

// The display properties keep the names of the property table: a script of any version, SWF 7 on
// included, may spell them in any case (clip._X), unlike its variables and members.
bool same_property_name(std::string_view name, std::string_view property) {
    return avm1::same_name(name, property, 6);
}

double x_scale_of(const DisplayObject& object) {
    return decompose(object).x_scale;
}

double y_scale_of(const DisplayObject& object) {
    return decompose(object).y_scale;
}

std::optional<Value> get_display_property(const DisplayObject& c, std::string_view name, int swf_version) {
    auto is = [&](std::string_view property) { return same_property_name(name, property); };
    const swf::Matrix& m = c.matrix;
    if (is("_x")) return Value(m.tx / twips);
    if (is("_y")) return Value(m.ty / twips);
    if (is("_xscale")) return Value(decompose(c).x_scale * 100.0);
    if (is("_yscale")) return Value(decompose(c).y_scale * 100.0);
    if (is("_rotation")) return Value(decompose(c).rotation);
    // Text fields size their box rather than scale it (TextFieldObject).
    bool scales_to_size = c.kind() != DisplayKind::edit_text;
    if (is("_width") && scales_to_size) return Value(parent_space_bounds(c).width() / twips);
    if (is("_height") && scales_to_size) return Value(parent_space_bounds(c).height() / twips);
    if (is("_alpha")) return Value(c.color_transform.a_mult / 256.0 * 100.0);
    if (is("_visible")) return Value(c.visible);
    if (is("_name")) return Value(c.name);
    return std::nullopt;
}

bool set_display_property(avm1::Vm& vm, DisplayObject& c, std::string_view name, const Value& value,
                          int swf_version) {
    auto is = [&](std::string_view property) { return same_property_name(name, property); };
    auto number = [&] { return display_property_number(vm, value, swf_version); };
    swf::Matrix& m = c.matrix;
    if (is("_x")) {
        if (double v = number(); !std::isnan(v)) m.tx = to_twips(v);
    } else if (is("_y")) {
        if (double v = number(); !std::isnan(v)) m.ty = to_twips(v);
    } else if (is("_xscale") || is("_yscale") || is("_rotation")) {
        // An infinite scale reads back as set; an infinite rotation as NaN.
        double v = number();
        if (std::isnan(v)) return true;
        Decomposed d = decompose(c);
        if (is("_xscale"))
            d.x_scale = v / 100.0;
        else if (is("_yscale"))
            d.y_scale = v / 100.0;
        else
            d.rotation = normal_rotation(v);
        recompose(c, d);
    } else if ((is("_width") || is("_height")) && c.kind() != DisplayKind::edit_text) {
        // The box asked for is taken against the content's box turned by the rotation alone: the
        // scale of one axis makes the size asked for, the other keeps the size the box has across.
        // An object with no extent keeps its scale.
        bool across = is("_width");
        double v = number();
        auto content = content_bounds(c);
        if (!std::isfinite(v) || !content) return true;
        Decomposed d = decompose(c);
        double r = d.rotation * std::numbers::pi / 180.0;
        double cos = std::abs(std::cos(r)), sin = std::abs(std::sin(r));
        double turned_width = cos * content->width() + sin * content->height();
        double turned_height = sin * content->width() + cos * content->height();
        if (turned_width <= 0 || turned_height <= 0) return true;
        swf::Rect now = parent_space_bounds(c);
        if (across) {
            d.x_scale = v * twips / turned_width;
            d.y_scale = now.height() / turned_height;
        } else {
            d.x_scale = now.width() / turned_width;
            d.y_scale = v * twips / turned_height;
        }
        recompose(c, d);
    } else if (is("_alpha")) {
        // The multiplier keeps the low 16 bits of the integer conversion (an infinity makes 0).
        if (double v = number(); !std::isnan(v))
            c.color_transform.a_mult = static_cast<std::int16_t>(to_int32_or_min(v * 2.56));
    } else if (is("_visible")) {
        // Taken as a number: what is no number (undefined, "false", an object) leaves it as it is.
        if (value.is_boolean()) {
            c.visible = value.as_boolean();
        } else if (double v = number(); !std::isnan(v)) {
            c.visible = v != 0;
        }
    } else if (is("_name")) {
        c.name = vm.to_string(value, swf_version);
    } else {
        return false;
    }
    return true;
}

} // namespace mv::engine
