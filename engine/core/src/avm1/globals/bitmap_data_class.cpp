// flash.display.BitmapData: the constructor (with the reference player's size limits), the size
// properties, pixel access, fillRect, copyPixels, pixelDissolve, clone, dispose, compare and hitTest. Methods
// on a disposed bitmap, and calls with too few arguments, answer -1 as the reference player does.
#include "avm1/bitmap_data_object.h"
#include "avm1/conversions.h"
#include "avm1/globals/filter_members.h"
#include "avm1/globals/flash_package.h"
#include "avm1/globals/geom_members.h"
#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/native_part.h"
#include "avm1/vm.h"
#include "filters/filter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace mv::engine::avm1 {
namespace {

// Side and area limits of new bitmaps: SWF 10 allows 8191 pixels a side and 16777215 pixels in all;
// earlier versions 2880 a side.
bool size_allowed(double width, double height, int swf_version) {
    if (!(width >= 1 && height >= 1)) return false;
    if (swf_version >= 10) return width <= 8191 && height <= 8191 && width * height <= 16777215;
    return width <= 2880 && height <= 2880;
}

BitmapDataObject* bitmap_of(const Value& value) {
    auto* bitmap = native_of<BitmapDataObject>(value);
    return bitmap && !bitmap->disposed() ? bitmap : nullptr;
}

BitmapDataObject* this_bitmap(NativeCall& call) {
    return bitmap_of(call.this_value);
}

// A coordinate argument or member: truncated, NaN as 0, far values held in int range.
int coordinate(double number) {
    return int(std::clamp(to_integer(number), -1e9, 1e9));
}
int coordinate_arg(NativeCall& call, std::size_t index) {
    return coordinate(call.vm.to_number(call.arg(index), call.swf_version));
}
int coordinate_member(NativeCall& call, const Value& object, std::string_view name) {
    return coordinate(geom::number_member(call, object, name));
}
std::uint32_t color_arg(NativeCall& call, std::size_t index) {
    return to_uint32(call.vm.to_number(call.arg(index), call.swf_version));
}

struct Area {
    int x, y, width, height;
};
Area area_of(NativeCall& call, const Value& rectangle) {
    return {coordinate_member(call, rectangle, "x"), coordinate_member(call, rectangle, "y"),
            coordinate_member(call, rectangle, "width"), coordinate_member(call, rectangle, "height")};
}

Value bitmap_data_constructor(NativeCall& call) {
    double width = to_integer(call.vm.to_number(call.arg(0), call.swf_version));
    double height = to_integer(call.vm.to_number(call.arg(1), call.swf_version));
    if (!size_allowed(width, height, call.swf_version)) {
        call.construction_failed = true;
        return Value();
    }
    bool transparent = call.args.size() < 3 || call.vm.to_boolean(call.arg(2), call.swf_version);
    std::uint32_t fill = call.args.size() < 4 ? 0xFFFFFFFFu : color_arg(call, 3);
    Object* self = call.this_object();
    Object* prototype = self ? self->prototype() : nullptr;
    auto* bitmap =
        call.vm.heap().make<BitmapDataObject>(prototype, int(width), int(height), transparent, fill);
    if (bitmap->disposed()) {
        call.construction_failed = true;
        return Value();
    }
    return native_constructed(call, bitmap);
}

Value get_pixel(NativeCall& call) {
    BitmapDataObject* bitmap = this_bitmap(call);
    if (!bitmap || call.args.size() < 2) return Value(-1);
    int x = coordinate_arg(call, 0), y = coordinate_arg(call, 1);
    if (!bitmap->contains(x, y)) return Value(0);
    return Value(double(bitmap->pixel32(x, y) & 0xFFFFFF));
}

Value get_pixel32(NativeCall& call) {
    BitmapDataObject* bitmap = this_bitmap(call);
    if (!bitmap || call.args.size() < 2) return Value(-1);
    int x = coordinate_arg(call, 0), y = coordinate_arg(call, 1);
    if (!bitmap->contains(x, y)) return Value(0);
    return Value(double(std::int32_t(bitmap->pixel32(x, y))));
}

// setPixel keeps the pixel's alpha; setPixel32 replaces it.
template <bool WithAlpha> Value set_pixel(NativeCall& call) {
    BitmapDataObject* bitmap = this_bitmap(call);
    if (!bitmap || call.args.size() < 3) return Value();
    int x = coordinate_arg(call, 0), y = coordinate_arg(call, 1);
    if (!bitmap->contains(x, y)) return Value();
    std::uint32_t color = color_arg(call, 2);
    if (!WithAlpha) color = (bitmap->pixel32(x, y) & 0xFF000000u) | (color & 0xFFFFFF);
    bitmap->set_pixel32(x, y, color);
    return Value();
}

Value fill_rect(NativeCall& call) {
    BitmapDataObject* bitmap = this_bitmap(call);
    if (!bitmap || call.args.size() < 2 || !call.arg(0).is_object()) return Value();
    Area area = area_of(call, call.arg(0));
    bitmap->fill_rect(area.x, area.y, area.width, area.height, color_arg(call, 1));
    return Value();
}

// applyFilter(source, sourceRect, destPoint, filter): the filter runs over the part of the source
// inside the rectangle, as if nothing lay around it, and the result lands at the point, cut to this
// bitmap. Answers 0 when it ran, -1 (as the other methods) when an argument is missing.
Value apply_filter(NativeCall& call) {
    BitmapDataObject* bitmap = this_bitmap(call);
    BitmapDataObject* source = bitmap_of(call.arg(0));
    auto filter = filter_of(call.arg(3));
    if (!bitmap || !source || !call.arg(1).is_object() || !call.arg(2).is_object() || !filter)
        return Value(-1);
    Area area = area_of(call, call.arg(1));
    int dx = coordinate_member(call, call.arg(2), "x"), dy = coordinate_member(call, call.arg(2), "y");
    area.width = std::min(area.width, source->width());
    area.height = std::min(area.height, source->height());
    filters::ImagePtr image = filters::make_image(area.width, area.height);
    if (!image) return Value(0);
    cairo_surface_flush(source->surface());
    for (int y = 0; y < area.height; ++y) {
        std::uint32_t* row = filters::image_row(image.get(), y);
        for (int x = 0; x < area.width; ++x)
            row[x] = source->contains(area.x + x, area.y + y) ? source->stored(area.x + x, area.y + y) : 0;
    }
    filters::apply_filter(*filter, image.get(), 1.0);
    cairo_surface_flush(bitmap->surface());
    for (int y = 0; y < area.height; ++y) {
        const std::uint32_t* row = filters::image_row(image.get(), y);
        for (int x = 0; x < area.width; ++x) {
            if (!bitmap->contains(dx + x, dy + y)) continue;
            std::uint32_t pixel = row[x];
            if (!bitmap->transparent()) pixel = premultiply(unpremultiply(pixel) | 0xFF000000u);
            bitmap->store(dx + x, dy + y, pixel);
        }
    }
    bitmap->mark_dirty();
    return Value(0);
}

// The offsets into `area` of `source` that land inside `target` when its corner goes to (dx, dy), as
// [x0, x1) by [y0, y1); empty when nothing lands.
struct Offsets {
    int x0, y0, x1, y1;
};
Offsets offsets_inside(const Area& area, const BitmapDataObject& source, int dx, int dy,
                       const BitmapDataObject& target) {
    return {std::max({0, -dx, -area.x}), std::max({0, -dy, -area.y}),
            std::min({area.width, target.width() - dx, source.width() - area.x}),
            std::min({area.height, target.height() - dy, source.height() - area.y})};
}

// Premultiplied pixel arithmetic: a channel scaled by an alpha, and `top` laid over `bottom`.
std::uint32_t scale_channels(std::uint32_t pixel, std::uint32_t alpha) {
    std::uint32_t out = 0;
    for (int shift : {0, 8, 16, 24})
        out |= ((((pixel >> shift) & 0xFF) * alpha + 127) / 255) << shift;
    return out;
}
std::uint32_t over(std::uint32_t top, std::uint32_t bottom) {
    return top + scale_channels(bottom, 255 - (top >> 24));
}

// copyPixels(source, sourceRect, destPoint, [alphaBitmap, alphaPoint,] mergeAlpha). A transparent
// alpha bitmap multiplies the source's alpha by its own, alphaPoint lining up with the rectangle's
// corner, and limits the copy to where it has pixels; an opaque one changes nothing. The result
// replaces the pixels of a transparent bitmap, unless mergeAlpha lays it over them; on an opaque
// bitmap it is always laid over them, which stay opaque.
Value copy_pixels(NativeCall& call) {
    BitmapDataObject* bitmap = this_bitmap(call);
    BitmapDataObject* source = bitmap_of(call.arg(0));
    if (!bitmap || !source || !call.arg(1).is_object() || !call.arg(2).is_object()) return Value();
    Area area = area_of(call, call.arg(1));
    int dx = coordinate_member(call, call.arg(2), "x"), dy = coordinate_member(call, call.arg(2), "y");
    BitmapDataObject* alpha = bitmap_of(call.arg(3));
    if (alpha && !alpha->transparent()) alpha = nullptr;
    int ax = 0, ay = 0;
    if (alpha && call.arg(4).is_object()) {
        ax = coordinate_member(call, call.arg(4), "x");
        ay = coordinate_member(call, call.arg(4), "y");
    }
    bool blend = !bitmap->transparent() || call.vm.to_boolean(call.arg(5), call.swf_version);
    auto [x0, y0, x1, y1] = offsets_inside(area, *source, dx, dy, *bitmap);
    if (x0 >= x1 || y0 >= y1) return Value();
    cairo_surface_flush(source->surface());
    cairo_surface_flush(bitmap->surface());
    if (alpha) cairo_surface_flush(alpha->surface());
    // A bitmap copied onto itself is read from a copy of the rectangle.
    const int columns = x1 - x0;
    std::vector<std::uint32_t> snapshot;
    if (source == bitmap) {
        snapshot.reserve(std::size_t(columns) * std::size_t(y1 - y0));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                snapshot.push_back(source->stored(area.x + x, area.y + y));
    }
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            std::uint32_t pixel =
                snapshot.empty() ? source->stored(area.x + x, area.y + y)
                                 : snapshot[std::size_t(y - y0) * std::size_t(columns) + std::size_t(x - x0)];
            if (alpha) {
                if (!alpha->contains(ax + x, ay + y)) continue;
                pixel = scale_channels(pixel, alpha->stored(ax + x, ay + y) >> 24);
            }
            bitmap->store(dx + x, dy + y, blend ? over(pixel, bitmap->stored(dx + x, dy + y)) : pixel);
        }
    bitmap->mark_dirty();
    return Value();
}

// The order pixelDissolve visits the pixels of a region in: a maximal-length Galois shift register of
// the fewest bits whose period covers the region, each state naming a pixel index (states past the
// region are skipped). The seed picks the starting state; the seed of the state after the last pixel
// visited continues the sequence, so repeated calls with the returned seed reach every pixel once
// before any comes back.
class DissolveOrder {
  public:
    DissolveOrder(std::uint32_t pixels, std::uint32_t seed) : m_pixels(pixels) {
        int bits = std::clamp(int(std::bit_width(pixels)), 2, int(std::size(taps)) - 1);
        m_taps = taps[bits];
        m_period = (std::uint32_t{1} << bits) - 1;
        m_state = seed % m_period + 1;
    }
    // The next pixel index.
    std::uint32_t next() {
        for (;;) {
            std::uint32_t index = m_state - 1;
            m_state = (m_state >> 1) ^ ((m_state & 1) ? m_taps : 0);
            if (index < m_pixels) return index;
        }
    }
    std::uint32_t seed() const { return m_state - 1; }

  private:
    // Feedback masks with a period of 2^bits - 1, by number of bits.
    static constexpr std::uint32_t taps[] = {
        0,       0,       0x3,     0x6,      0xC,      0x14,     0x30,     0x60,     0xB8,
        0x110,   0x240,   0x500,   0x829,    0x100D,   0x2015,   0x6000,   0xD008,   0x12000,
        0x20400, 0x40023, 0x90000, 0x140000, 0x300000, 0x420000, 0xE10000, 0x1200000};
    std::uint32_t m_pixels, m_taps, m_period, m_state;
};

// pixelDissolve(source, sourceRect, destPoint, [randomSeed, numPixels, fillColor]): numPixels pixels
// of the rectangle, in the order the seed gives, take the source's pixel (alpha and all), or the fill
// colour when the source is this bitmap. Answers the seed that continues the dissolve.
Value pixel_dissolve(NativeCall& call) {
    BitmapDataObject* bitmap = this_bitmap(call);
    BitmapDataObject* source = bitmap_of(call.arg(0));
    if (!bitmap || !source || !call.arg(1).is_object() || !call.arg(2).is_object()) return Value(-1);
    Area area = area_of(call, call.arg(1));
    int dx = coordinate_member(call, call.arg(2), "x"), dy = coordinate_member(call, call.arg(2), "y");
    auto seed = std::uint32_t(to_uint32(call.vm.to_number(call.arg(3), call.swf_version)));
    double wanted = to_integer(call.vm.to_number(call.arg(4), call.swf_version));
    std::uint32_t fill = color_arg(call, 5);
    auto [x0, y0, x1, y1] = offsets_inside(area, *source, dx, dy, *bitmap);
    if (x0 >= x1 || y0 >= y1) return Value(double(seed));
    auto width = std::uint32_t(x1 - x0), pixels = width * std::uint32_t(y1 - y0);
    auto count = std::uint32_t(std::clamp(wanted, 0.0, double(pixels)));
    cairo_surface_flush(source->surface());
    cairo_surface_flush(bitmap->surface());
    DissolveOrder order(pixels, seed);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t index = order.next();
        int x = x0 + int(index % width), y = y0 + int(index / width);
        std::uint32_t pixel = source == bitmap ? premultiply(fill) : source->stored(area.x + x, area.y + y);
        if (!bitmap->transparent()) pixel = premultiply(unpremultiply(pixel) | 0xFF000000u);
        bitmap->store(dx + x, dy + y, pixel);
    }
    bitmap->mark_dirty();
    return Value(double(order.seed()));
}

BitmapDataObject* copy_of(Vm& vm, BitmapDataObject& bitmap) {
    auto* copy = vm.heap().make<BitmapDataObject>(bitmap.prototype(), bitmap.width(), bitmap.height(),
                                                  bitmap.transparent(), 0);
    if (copy->disposed()) return nullptr;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            copy->store(x, y, bitmap.stored(x, y));
    copy->mark_dirty();
    return copy;
}

Value clone(NativeCall& call) {
    BitmapDataObject* bitmap = this_bitmap(call);
    if (!bitmap) return Value(-1);
    return object_or_undefined(copy_of(call.vm, *bitmap));
}

// compare(other): 0 when equal, -3 or -4 when the widths or heights differ, otherwise a transparent
// bitmap of the differences: 0xFFrrggbb where the colour differs (this less other, per channel), or
// 0xaaFFFFFF where only the alpha does.
Value compare(NativeCall& call) {
    BitmapDataObject* bitmap = this_bitmap(call);
    if (!bitmap || call.args.empty()) return Value(-1);
    BitmapDataObject* other = bitmap_of(call.arg(0));
    if (!other) return Value(-2);
    if (other == bitmap) return Value(0);
    if (bitmap->width() != other->width()) return Value(-3);
    if (bitmap->height() != other->height()) return Value(-4);
    auto* result = call.vm.heap().make<BitmapDataObject>(bitmap->prototype(), bitmap->width(),
                                                         bitmap->height(), true, 0);
    if (result->disposed()) return Value(-1);
    bool differs = false;
    for (int y = 0; y < bitmap->height(); ++y) {
        for (int x = 0; x < bitmap->width(); ++x) {
            std::uint32_t a = bitmap->pixel32(x, y), b = other->pixel32(x, y);
            if (a == b) continue;
            differs = true;
            std::uint32_t difference = 0;
            if ((a & 0xFFFFFF) != (b & 0xFFFFFF)) {
                auto channel = [&](int shift) { return ((a >> shift & 0xFF) - (b >> shift & 0xFF)) & 0xFF; };
                difference = 0xFF000000u | channel(16) << 16 | channel(8) << 8 | channel(0);
            } else {
                difference = (((a >> 24) - (b >> 24)) & 0xFF) << 24 | 0xFFFFFF;
            }
            result->store(x, y, premultiply(difference));
        }
    }
    result->mark_dirty();
    return differs ? Value(result) : Value(0);
}

// Whether `object` has every member of `names` (as duck-typed points and rectangles must).
bool has_members(NativeCall& call, const Value& object, std::initializer_list<const char*> names) {
    if (!object.is_object()) return false;
    for (const char* name : names)
        if (call.vm.get_member(object, name, call.swf_version).is_undefined()) return false;
    return true;
}

// hitTest(firstPoint, firstAlphaThreshold, secondObject, [secondBitmapPoint, secondAlphaThreshold]):
// whether a pixel of at least the threshold alpha (this bitmap placed at firstPoint) meets the
// point, the rectangle, or such a pixel of the second bitmap.
// Bad arguments answer -2 (first point), -3 (second object) or -4 (second bitmap's point).
Value hit_test(NativeCall& call) {
    BitmapDataObject* bitmap = this_bitmap(call);
    if (!bitmap) return Value(-1);
    if (!has_members(call, call.arg(0), {"x", "y"})) return Value(-2);
    int left = coordinate_member(call, call.arg(0), "x"), top = coordinate_member(call, call.arg(0), "y");
    std::uint32_t threshold = color_arg(call, 1) & 0xFF;
    auto solid = [](const BitmapDataObject& image, int x, int y, std::uint32_t alpha) {
        return image.contains(x, y) && (image.pixel32(x, y) >> 24) >= alpha;
    };
    auto any_in = [&](int x0, int y0, int x1, int y1, auto&& test) {
        for (int y = std::max(y0, 0); y < std::min(y1, bitmap->height()); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, bitmap->width()); ++x)
                if (solid(*bitmap, x, y, threshold) && test(x, y)) return true;
        return false;
    };
    const Value& second = call.arg(2);
    if (BitmapDataObject* other = bitmap_of(second)) {
        // Against a bitmap the first point must be a real Point.
        if (!geom::is_instance(call, call.arg(0), "Point")) return Value(-2);
        if (!has_members(call, call.arg(3), {"x", "y"})) return Value(-4);
        int other_left = coordinate_member(call, call.arg(3), "x") - left;
        int other_top = coordinate_member(call, call.arg(3), "y") - top;
        std::uint32_t other_threshold = color_arg(call, 4) & 0xFF;
        return Value(any_in(
            other_left, other_top, other_left + other->width(), other_top + other->height(),
            [&](int x, int y) { return solid(*other, x - other_left, y - other_top, other_threshold); }));
    }
    if (has_members(call, second, {"x", "y", "width", "height"})) {
        Area area = area_of(call, second);
        return Value(any_in(area.x - left, area.y - top, area.x - left + area.width,
                            area.y - top + area.height, [](int, int) { return true; }));
    }
    if (!has_members(call, second, {"x", "y"})) return Value(-3);
    // A point never hits a fully transparent pixel, whatever the threshold.
    int x = coordinate_member(call, second, "x") - left, y = coordinate_member(call, second, "y") - top;
    return Value(solid(*bitmap, x, y, std::max<std::uint32_t>(threshold, 1)));
}

// threshold(source, sourceRect, destPoint, operation, threshold, [color, mask, copySource]): tests
// each pixel of the source rectangle, as stored and masked, against the masked threshold; passing
// pixels become `color` at destPoint, the others are copied there with copySource. Returns how many
// passed; -1 with fewer than five arguments, -2 without a source bitmap, -3 when it was disposed,
// -4 without a rectangle.
Value threshold(NativeCall& call) {
    BitmapDataObject* bitmap = this_bitmap(call);
    if (!bitmap || call.args.size() < 5) return Value(-1);
    BitmapDataObject* source = bitmap_of(call.arg(0));
    if (!source) return Value(native_of<BitmapDataObject>(call.arg(0)) ? -3 : -2);
    if (!has_members(call, call.arg(1), {"x", "y", "width", "height"})) return Value(-4);
    Area area = area_of(call, call.arg(1));
    int dx = coordinate_member(call, call.arg(2), "x"), dy = coordinate_member(call, call.arg(2), "y");
    std::string operation = call.vm.to_string(call.arg(3), call.swf_version);
    std::uint32_t mask = call.args.size() > 6 ? color_arg(call, 6) : 0xFFFFFFFFu;
    std::uint32_t limit = color_arg(call, 4) & mask;
    // Both the colour and copied pixels are stored as they are, alpha and all, even in an opaque
    // bitmap (which then reads them back unchanged).
    std::uint32_t color = premultiply(call.args.size() > 5 ? color_arg(call, 5) : 0);
    bool copy_source = call.vm.to_boolean(call.arg(7), call.swf_version);
    // An operation that is none of these counts as "<".
    auto passes = [&](std::uint32_t value) {
        value &= mask;
        if (operation == "<=") return value <= limit;
        if (operation == ">") return value > limit;
        if (operation == ">=") return value >= limit;
        if (operation == "==") return value == limit;
        if (operation == "!=") return value != limit;
        return value < limit;
    };
    cairo_surface_flush(source->surface());
    cairo_surface_flush(bitmap->surface());
    std::vector<std::uint32_t> before; // a bitmap tested against itself reads its old pixels
    if (source == bitmap)
        for (int y = 0; y < bitmap->height(); ++y)
            for (int x = 0; x < bitmap->width(); ++x)
                before.push_back(bitmap->stored(x, y));
    int count = 0;
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            int sx = area.x + x, sy = area.y + y, tx = dx + x, ty = dy + y;
            if (!source->contains(sx, sy) || !bitmap->contains(tx, ty)) continue;
            std::uint32_t value =
                before.empty() ? source->stored(sx, sy) : before[std::size_t(sy) * bitmap->width() + sx];
            if (passes(value)) {
                bitmap->store(tx, ty, color);
                ++count;
            } else if (copy_source) {
                bitmap->store(tx, ty, value);
            }
        }
    }
    bitmap->mark_dirty();
    return Value(count);
}

// The size properties: -1 once disposed.
template <class Get> NativeFunction* getter(Vm& vm, std::string_view name, Get get) {
    return vm.new_function(name, [get](NativeCall& call) {
        BitmapDataObject* bitmap = this_bitmap(call);
        return bitmap ? get(call, *bitmap) : Value(-1);
    });
}

} // namespace

void install_bitmap_data_class(Vm& vm) {
    Object* prototype = vm.new_object();
    define_package_class(vm, flash_package(vm, "display"), "BitmapData", prototype, bitmap_data_constructor);
    // The properties are enumerable, as in the reference player.
    prototype->define_accessor(
        "width", getter(vm, "width", [](NativeCall&, BitmapDataObject& b) { return Value(b.width()); }),
        nullptr);
    prototype->define_accessor(
        "height", getter(vm, "height", [](NativeCall&, BitmapDataObject& b) { return Value(b.height()); }),
        nullptr);
    prototype->define_accessor(
        "transparent",
        getter(vm, "transparent", [](NativeCall&, BitmapDataObject& b) { return Value(b.transparent()); }),
        nullptr);
    prototype->define_accessor("rectangle",
                               getter(vm, "rectangle",
                                      [](NativeCall& call, BitmapDataObject& b) {
                                          return geom::new_rectangle(call, 0, 0, b.width(), b.height());
                                      }),
                               nullptr);
    define_method(vm, *prototype, "getPixel", get_pixel);
    define_method(vm, *prototype, "getPixel32", get_pixel32);
    define_method(vm, *prototype, "setPixel", set_pixel<false>);
    define_method(vm, *prototype, "setPixel32", set_pixel<true>);
    define_method(vm, *prototype, "fillRect", fill_rect);
    define_method(vm, *prototype, "copyPixels", copy_pixels);
    define_method(vm, *prototype, "applyFilter", apply_filter);
    define_method(vm, *prototype, "pixelDissolve", pixel_dissolve);
    define_method(vm, *prototype, "clone", clone);
    define_method(vm, *prototype, "compare", compare);
    define_method(vm, *prototype, "hitTest", hit_test);
    define_method(vm, *prototype, "threshold", threshold);
    define_method(vm, *prototype, "dispose", [](NativeCall& call) {
        if (BitmapDataObject* bitmap = this_bitmap(call)) bitmap->dispose();
        return Value();
    });
}

} // namespace mv::engine::avm1
