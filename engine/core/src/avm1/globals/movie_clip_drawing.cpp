#include "avm1/globals/movie_clip_drawing.h"

#include "avm1/array_object.h"
#include "avm1/bitmap_data_object.h"
#include "avm1/conversions.h"
#include "avm1/function.h"
#include "avm1/native_part.h"
#include "avm1/vm.h"
#include "player/clip_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace mv::engine::avm1 {

namespace {

// The gradient square's side in pixels (32768 twips).
constexpr double gradient_square_pixels = 1638.4;
// From SWF 8 on a gradient has up to 15 stops.
constexpr std::size_t max_gradient_stops = 15;

Drawing* this_drawing(NativeCall& call) {
    auto* self = dynamic_cast<ClipObject*>(call.this_object());
    MovieClip* clip = self ? self->clip() : nullptr;
    return clip ? &clip->drawing() : nullptr;
}

double number(NativeCall& call, const Value& value) {
    return call.vm.to_number(value, call.swf_version);
}

double member(NativeCall& call, const Value& object, std::string_view name) {
    return number(call, call.vm.get_member(object, name, call.swf_version));
}

std::string text(NativeCall& call, const Value& value) {
    return call.vm.to_string(value, call.swf_version);
}

// Pixels to twips, as the player keeps coordinates; what is not a number draws at 0.
double twips(double pixels) {
    if (!std::isfinite(pixels)) return 0;
    return std::round(std::clamp(pixels * swf::twips_per_pixel, -2147483647.0, 2147483647.0));
}

swf::Point point_argument(NativeCall& call, std::size_t index) {
    return {twips(number(call, call.arg(index))), twips(number(call, call.arg(index + 1)))};
}

// A colour argument's 0xRRGGBB with an alpha in percent (clamped to 0..100).
swf::Rgba color(double rgb, double alpha_percent) {
    std::uint32_t v = std::uint32_t(to_int32(rgb));
    double alpha = std::isfinite(alpha_percent) ? std::clamp(alpha_percent, 0.0, 100.0) : 0.0;
    return {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v),
            std::uint8_t(std::lround(alpha * 255 / 100))};
}

std::optional<std::vector<Value>> array_values(NativeCall& call, const Value& value) {
    Object* array = value.object_or_null();
    if (!array || !array->is_array()) return std::nullopt;
    std::vector<Value> values;
    std::size_t length = std::size_t(array->array_length());
    for (std::size_t i = 0; i < length && i <= max_gradient_stops; ++i)
        values.push_back(call.vm.get_member(value, std::to_string(i), call.swf_version));
    return values;
}

// The matrix a gradient takes, in twips: the box form {matrixType: "box", x, y, w, h, r}, the form of
// flash.geom.Matrix {a, b, c, d, tx, ty}, or the 3x3 form {a, b, d, e, g, h} over a unit square.
std::optional<swf::Matrix> gradient_matrix(NativeCall& call, const Value& value) {
    if (!value.object_or_null()) return std::nullopt;
    auto get = [&](std::string_view name) { return call.vm.get_member(value, name, call.swf_version); };
    auto num = [&](std::string_view name) { return member(call, value, name); };
    swf::Matrix m;
    if (text(call, get("matrixType")) == "box") {
        double w = num("w"), h = num("h"), r = num("r");
        m.a = std::cos(r) * w / gradient_square_pixels;
        m.b = std::sin(r) * h / gradient_square_pixels;
        m.c = -std::sin(r) * w / gradient_square_pixels;
        m.d = std::cos(r) * h / gradient_square_pixels;
        m.tx = (num("x") + w / 2) * swf::twips_per_pixel;
        m.ty = (num("y") + h / 2) * swf::twips_per_pixel;
    } else if (get("tx").is_undefined() && !get("g").is_undefined()) {
        constexpr double unit = 32768 / swf::twips_per_pixel; // the square over the unit one
        m = {num("a") / unit,
             num("b") / unit,
             num("d") / unit,
             num("e") / unit,
             num("g") * swf::twips_per_pixel,
             num("h") * swf::twips_per_pixel};
    } else {
        m = {num("a"),
             num("b"),
             num("c"),
             num("d"),
             num("tx") * swf::twips_per_pixel,
             num("ty") * swf::twips_per_pixel};
    }
    return m;
}

// beginGradientFill's and lineGradientStyle's arguments: (type, colors, alphas, ratios, matrix
// [, spreadMethod, interpolationMethod, focalPointRatio]). Nothing when they make no gradient: a type
// other than "linear" or "radial", lists that are not arrays or differ in length, a ratio outside
// 0..255.
std::optional<swf::FillStyle> gradient_argument(NativeCall& call) {
    if (call.args.size() < 5 || call.args.size() > 8) return std::nullopt;
    std::string type = text(call, call.arg(0));
    if (type != "linear" && type != "radial") return std::nullopt;
    auto colors = array_values(call, call.arg(1));
    auto alphas = array_values(call, call.arg(2));
    auto ratios = array_values(call, call.arg(3));
    if (!colors || !alphas || !ratios || colors->empty()) return std::nullopt;
    if (alphas->size() != colors->size() || ratios->size() != colors->size()) return std::nullopt;
    if (colors->size() > max_gradient_stops) return std::nullopt;
    auto matrix = gradient_matrix(call, call.arg(4));
    if (!matrix) return std::nullopt;
    swf::FillStyle style;
    style.kind = type == "linear" ? swf::FillKind::linear_gradient : swf::FillKind::radial_gradient;
    style.matrix = *matrix;
    for (std::size_t i = 0; i < colors->size(); ++i) {
        double ratio = number(call, (*ratios)[i]);
        if (ratio <= -1 || ratio >= 256) return std::nullopt;
        swf::GradientStop stop;
        stop.ratio = std::isnan(ratio) ? 0 : std::uint8_t(std::clamp(std::trunc(ratio), 0.0, 255.0));
        stop.color = color(number(call, (*colors)[i]), number(call, (*alphas)[i]));
        style.gradient.stops.push_back(stop);
    }
    std::string spread = text(call, call.arg(5));
    style.gradient.spread = spread == "reflect"  ? swf::SpreadMode::reflect
                            : spread == "repeat" ? swf::SpreadMode::repeat
                                                 : swf::SpreadMode::pad;
    if (text(call, call.arg(6)) == "linearRGB")
        style.gradient.interpolation = swf::InterpolationMode::linear_rgb;
    double focal = number(call, call.arg(7));
    if (style.kind == swf::FillKind::radial_gradient && std::isfinite(focal) && focal != 0) {
        style.kind = swf::FillKind::focal_gradient;
        // Kept as a shape keeps it: 8.8 fixed point, the fraction cut off toward zero.
        style.gradient.focal_point = std::trunc(std::clamp(focal, -1.0, 1.0) * 256) / 256;
    }
    return style;
}

// lineStyle(thickness, rgb, alpha, pixelHinting, noScale, capsStyle, jointStyle, miterLimit); no
// thickness means no line.
std::optional<swf::LineStyle> line_argument(NativeCall& call) {
    if (call.arg(0).is_undefined()) return std::nullopt;
    double thickness = number(call, call.arg(0));
    if (!std::isfinite(thickness)) thickness = 0;
    swf::LineStyle line;
    line.width = std::uint16_t(std::lround(std::clamp(thickness, 0.0, 255.0) * swf::twips_per_pixel));
    line.color =
        color(number(call, call.arg(1)), call.arg(2).is_undefined() ? 100 : number(call, call.arg(2)));
    line.pixel_hinting = call.vm.to_boolean(call.arg(3), call.swf_version);
    std::string scale = text(call, call.arg(4));
    line.no_hscale = scale == "none" || scale == "horizontal";
    line.no_vscale = scale == "none" || scale == "vertical";
    std::string caps = text(call, call.arg(5));
    line.start_cap = line.end_cap = caps == "none"     ? swf::CapStyle::none
                                    : caps == "square" ? swf::CapStyle::square
                                                       : swf::CapStyle::round;
    std::string joint = text(call, call.arg(6));
    line.join = joint == "miter"   ? swf::JoinStyle::miter
                : joint == "bevel" ? swf::JoinStyle::bevel
                                   : swf::JoinStyle::round;
    if (!call.arg(7).is_undefined()) {
        double limit = number(call, call.arg(7));
        line.miter_limit = std::isfinite(limit) ? std::clamp(limit, 1.0, 255.0) : 3.0;
    }
    return line;
}

// The pixels of a BitmapData argument, or null when it is none (or was disposed).
std::shared_ptr<const DrawingBitmap> bitmap_argument(const Value& value) {
    auto* data = native_of<BitmapDataObject>(value);
    if (!data || data->disposed() || !data->surface()) return nullptr;
    cairo_surface_t* surface = data->surface();
    cairo_surface_flush(surface);
    const unsigned char* bytes = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    if (!bytes) return nullptr;
    auto bitmap = std::make_shared<DrawingBitmap>();
    bitmap->width = data->width();
    bitmap->height = data->height();
    bitmap->pixels.resize(std::size_t(bitmap->width) * std::size_t(bitmap->height));
    for (int y = 0; y < bitmap->height; ++y)
        std::memcpy(&bitmap->pixels[std::size_t(y) * bitmap->width], bytes + std::size_t(y) * stride,
                    std::size_t(bitmap->width) * 4);
    return bitmap;
}

void method(Vm& vm, Object& prototype, std::string_view name, NativeCallable body) {
    prototype.define(name, Value(vm.new_function(name, std::move(body))), dont_enum | dont_delete | version6);
}

} // namespace

void install_drawing_methods(Vm& vm, Object& prototype) {
    method(vm, prototype, "moveTo", [](NativeCall& call) {
        if (Drawing* drawing = this_drawing(call); drawing && call.args.size() >= 2)
            drawing->move_to(point_argument(call, 0));
        return Value();
    });
    method(vm, prototype, "lineTo", [](NativeCall& call) {
        if (Drawing* drawing = this_drawing(call); drawing && call.args.size() >= 2)
            drawing->line_to(point_argument(call, 0));
        return Value();
    });
    method(vm, prototype, "curveTo", [](NativeCall& call) {
        if (Drawing* drawing = this_drawing(call); drawing && call.args.size() >= 4)
            drawing->curve_to(point_argument(call, 0), point_argument(call, 2));
        return Value();
    });
    method(vm, prototype, "lineStyle", [](NativeCall& call) {
        if (Drawing* drawing = this_drawing(call)) drawing->set_line_style(line_argument(call));
        return Value();
    });
    method(vm, prototype, "lineGradientStyle", [](NativeCall& call) {
        if (Drawing* drawing = this_drawing(call))
            if (auto gradient = gradient_argument(call)) drawing->set_line_fill(gradient);
        return Value();
    });
    method(vm, prototype, "beginFill", [](NativeCall& call) {
        Drawing* drawing = this_drawing(call);
        if (!drawing) return Value();
        if (call.arg(0).is_undefined()) {
            drawing->end_fill();
            return Value();
        }
        swf::FillStyle fill;
        fill.color =
            color(number(call, call.arg(0)), call.arg(1).is_undefined() ? 100 : number(call, call.arg(1)));
        drawing->begin_fill(fill);
        return Value();
    });
    method(vm, prototype, "beginGradientFill", [](NativeCall& call) {
        // A null type leaves the open fill as it is; any other call that makes no gradient ends it.
        if (Drawing* drawing = this_drawing(call); drawing && !call.arg(0).is_null())
            drawing->begin_fill(gradient_argument(call));
        return Value();
    });
    // beginBitmapFill(bitmap[, matrix[, repeat[, smoothing]]]): the matrix maps bitmap pixels into
    // the clip's; bitmaps repeat and are not smoothed unless told otherwise.
    method(vm, prototype, "beginBitmapFill", [](NativeCall& call) {
        Drawing* drawing = this_drawing(call);
        if (!drawing) return Value();
        auto bitmap = bitmap_argument(call.arg(0));
        if (!bitmap) {
            drawing->end_fill();
            return Value();
        }
        swf::Matrix m;
        if (call.arg(1).object_or_null()) {
            auto num = [&](std::string_view name) { return member(call, call.arg(1), name); };
            m = {num("a"), num("b"), num("c"), num("d"), num("tx"), num("ty")};
        }
        for (double* term : {&m.a, &m.b, &m.c, &m.d, &m.tx, &m.ty})
            *term *= swf::twips_per_pixel;
        bool repeat = call.arg(2).is_undefined() || call.vm.to_boolean(call.arg(2), call.swf_version);
        bool smooth = call.vm.to_boolean(call.arg(3), call.swf_version);
        swf::FillStyle fill;
        fill.kind = repeat ? (smooth ? swf::FillKind::repeating_bitmap : swf::FillKind::repeating_bitmap_hard)
                           : (smooth ? swf::FillKind::clipped_bitmap : swf::FillKind::clipped_bitmap_hard);
        fill.matrix = m;
        drawing->begin_fill(fill, std::move(bitmap));
        return Value();
    });
    method(vm, prototype, "endFill", [](NativeCall& call) {
        if (Drawing* drawing = this_drawing(call)) drawing->end_fill();
        return Value();
    });
    method(vm, prototype, "clear", [](NativeCall& call) {
        if (Drawing* drawing = this_drawing(call)) drawing->clear();
        return Value();
    });
}

} // namespace mv::engine::avm1
