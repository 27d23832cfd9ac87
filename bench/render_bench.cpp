// How fast the engine draws a busy vector movie at 499x350 (gradients, alpha, nested sprites that
// move), and how that compares with drawing the very same paths straight with cairo: the ratio is the
// engine's overhead (display-list walk, colour transforms, pattern set-up). A second scene has ten
// objects with drop shadows, beside the same shadows made with cairo and pixman's own convolution. A
// third is a frame full of text fields, half in a device font and half in an embedded one, beside the
// same lines drawn with cairo alone: the ratio is the cost of the field layout and of drawing glyph by
// glyph.

#include "mv/engine/host.h"
#include "mv/engine/movie_player.h"
#include "mv/swf/font.h"
#include "mv/swf/reader.h"
#include "mv/swf/shape_builder.h"
#include "mv/swf/tag_writer.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace mv;

constexpr int width = 499, height = 350;
constexpr int sprites = 40, pieces = 3, sprite_frames = 12, root_frames = 24;

// The scene as functions of time, shared by the movie and by the hand-drawn version.
swf::Matrix piece_matrix(int piece, int frame) {
    double angle = (frame + piece * 4) * (2 * M_PI / sprite_frames);
    double c = std::cos(angle), s = std::sin(angle);
    return {c, s, -s, c, 600.0 * piece, 0};
}

swf::Matrix sprite_matrix(int sprite, int frame) {
    double x = std::fmod(sprite * 37.0 + frame * 6.0, width) * 20, y = (sprite * 53 % height) * 20.0;
    double scale = 0.6 + 0.1 * (sprite % 5);
    return {scale, 0, 0, scale, x, y};
}

std::vector<swf::Shape> make_shapes() {
    std::vector<swf::Shape> shapes;
    {
        swf::ShapeBuilder b(1);
        auto fill = b.add_fill(swf::radial_gradient(
            {{0, {255, 255, 255, 255}}, {128, {255, 128, 0, 200}}, {255, {128, 0, 64, 0}}},
            swf::gradient_box({-800, 800, -800, 800})));
        b.circle(0, 0, 800, fill);
        shapes.push_back(b.build());
    }
    {
        swf::ShapeBuilder b(2);
        auto fill = b.add_fill(swf::linear_gradient({{0, {0, 128, 255, 255}}, {255, {0, 255, 128, 160}}},
                                                    swf::gradient_box({-600, 600, -400, 400}, 0.5)));
        auto line = b.add_line(40, {0, 0, 0, 255});
        b.rect({-600, 600, -400, 400}, fill, line);
        shapes.push_back(b.build());
    }
    {
        swf::ShapeBuilder b(3);
        auto fill = b.add_solid_fill({200, 30, 90, 128});
        b.move_to(0, -700)
            .fill1(fill)
            .curve_to(700, -700, 700, 0)
            .curve_to(700, 700, 0, 700)
            .line_to(-500, 0)
            .line_to(0, -700);
        shapes.push_back(b.build());
    }
    return shapes;
}

std::vector<uint8_t> make_movie(const std::vector<swf::Shape>& shapes) {
    swf::MovieWriter movie(8, {0, width * 20, 0, height * 20}, 24.0);
    movie.set_background_color({240, 240, 230, 255});
    for (const swf::Shape& s : shapes)
        movie.define_shape(s);
    swf::SpriteWriter sprite;
    for (int f = 0; f < sprite_frames; ++f) {
        for (int p = 0; p < pieces; ++p) {
            swf::PlaceObject place;
            place.depth = uint16_t(p + 1);
            place.move = f > 0;
            if (f == 0) place.character = swf::CharacterId(p + 1);
            place.matrix = piece_matrix(p, f);
            sprite.place_object(place);
        }
        sprite.show_frame();
    }
    movie.define_sprite(10, sprite);
    for (int f = 0; f < root_frames; ++f) {
        for (int i = 0; i < sprites; ++i) {
            swf::PlaceObject place;
            place.depth = uint16_t(i + 1);
            place.move = f > 0;
            if (f == 0) place.character = 10;
            place.matrix = sprite_matrix(i, f);
            if (i % 3 == 0) {
                swf::ColorTransform fade;
                fade.a_mult = 180;
                place.color_transform = fade;
            }
            movie.place_object(place);
        }
        movie.show_frame();
    }
    return movie.finish();
}

struct Scene {
    std::vector<swf::Shape> shapes = make_shapes();
    std::vector<uint8_t> file = make_movie(shapes);
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(width) * height);
};

Scene& scene() {
    static Scene s;
    return s;
}

// The engine: one tick and a full redraw, as a host does when everything moves.
struct EngineRun {
    engine::HeadlessHost host;
    engine::MoviePlayer player{host.host()};
    engine::RenderTarget target;

    explicit EngineRun(const std::vector<uint8_t>& file = scene().file) {
        player.load_bytes(file);
        player.set_viewport({0, 0, width, height});
        target = {scene().pixels.data(), width * 4, width, height, {}, 0, 0};
    }
    void frame() {
        player.advance();
        player.render(target);
    }
};

// The same shapes at the same places, with nothing but cairo: paths and patterns built once.
struct DirectRun {
    cairo_surface_t* surface;
    std::vector<cairo_path_t*> paths;
    std::vector<cairo_pattern_t*> fills;
    int frame_number = 0;

    DirectRun() {
        surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(scene().pixels.data()),
                                                      CAIRO_FORMAT_ARGB32, width, height, width * 4);
        cairo_t* cr = cairo_create(surface);
        for (const swf::Shape& s : scene().shapes) {
            const swf::ShapeLayer& layer = s.layers.at(0);
            cairo_new_path(cr);
            for (const swf::PathCommand& c : layer.fills.at(0).path)
                append(cr, c);
            paths.push_back(cairo_copy_path(cr));
            fills.push_back(pattern(layer.styles.fills.at(0)));
        }
        cairo_destroy(cr);
    }
    ~DirectRun() {
        for (auto* p : paths)
            cairo_path_destroy(p);
        for (auto* p : fills)
            cairo_pattern_destroy(p);
        cairo_surface_destroy(surface);
    }
    static void append(cairo_t* cr, const swf::PathCommand& c) {
        double x, y;
        switch (c.op) {
        case swf::PathCommand::Op::move_to:
            cairo_move_to(cr, c.to.x, c.to.y);
            break;
        case swf::PathCommand::Op::line_to:
            cairo_line_to(cr, c.to.x, c.to.y);
            break;
        case swf::PathCommand::Op::curve_to:
            cairo_get_current_point(cr, &x, &y);
            cairo_curve_to(cr, x + 2.0 / 3 * (c.control.x - x), y + 2.0 / 3 * (c.control.y - y),
                           c.to.x + 2.0 / 3 * (c.control.x - c.to.x),
                           c.to.y + 2.0 / 3 * (c.control.y - c.to.y), c.to.x, c.to.y);
            break;
        case swf::PathCommand::Op::close:
            cairo_close_path(cr);
            break;
        }
    }
    static cairo_pattern_t* pattern(const swf::FillStyle& f) {
        cairo_pattern_t* p;
        if (f.kind == swf::FillKind::solid)
            return cairo_pattern_create_rgba(f.color.r / 255.0, f.color.g / 255.0, f.color.b / 255.0,
                                             f.color.a / 255.0);
        p = f.kind == swf::FillKind::linear_gradient ? cairo_pattern_create_linear(-1, 0, 1, 0)
                                                     : cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
        for (const auto& s : f.gradient.stops)
            cairo_pattern_add_color_stop_rgba(p, s.ratio / 255.0, s.color.r / 255.0, s.color.g / 255.0,
                                              s.color.b / 255.0, s.color.a / 255.0);
        cairo_matrix_t m;
        cairo_matrix_init(&m, f.matrix.a, f.matrix.b, f.matrix.c, f.matrix.d, f.matrix.tx, f.matrix.ty);
        cairo_matrix_scale(&m, 16384, 16384);
        cairo_matrix_invert(&m);
        cairo_pattern_set_matrix(p, &m);
        return p;
    }
    void frame() {
        ++frame_number;
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 240 / 255.0, 240 / 255.0, 230 / 255.0);
        cairo_paint(cr);
        int root = frame_number % root_frames, child = frame_number % sprite_frames;
        for (int i = 0; i < sprites; ++i) {
            swf::Matrix outer = swf::Matrix{0.05, 0, 0, 0.05, 0, 0} * sprite_matrix(i, root);
            for (int p = 0; p < pieces; ++p) {
                swf::Matrix m = outer * piece_matrix(p, child);
                cairo_matrix_t cm;
                cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
                cairo_set_matrix(cr, &cm);
                cairo_new_path(cr);
                cairo_append_path(cr, paths[size_t(p)]);
                cairo_set_source(cr, fills[size_t(p)]);
                if (i % 3 == 0) {
                    cairo_save(cr);
                    cairo_clip_preserve(cr);
                    cairo_paint_with_alpha(cr, 180 / 256.0);
                    cairo_restore(cr);
                } else {
                    cairo_fill_preserve(cr);
                }
                if (p == 1) {
                    cairo_set_source_rgb(cr, 0, 0, 0);
                    cairo_identity_matrix(cr);
                    cairo_set_line_width(cr,
                                         std::max(1.0, 2 * std::sqrt(std::fabs(m.a * m.d - m.b * m.c)) * 20));
                    cairo_stroke(cr);
                }
                cairo_new_path(cr);
            }
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
};

// Frames of `run` one after another.
template <class Run> void frames(benchmark::State& state, Run& run) {
    for (auto _ : state)
        run.frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Both in turn, so the ratio compares runs under the same machine load.
template <class Direct> void engine_over_cairo(benchmark::State& state, EngineRun& engine_run) {
    Direct direct_run;
    double engine_s = 0, direct_s = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine_run.frame();
        auto t1 = std::chrono::steady_clock::now();
        direct_run.frame();
        auto t2 = std::chrono::steady_clock::now();
        engine_s += std::chrono::duration<double>(t1 - t0).count();
        direct_s += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["engine_over_cairo"] = direct_s > 0 ? engine_s / direct_s : 0;
    state.counters["engine_fps"] = engine_s > 0 ? double(state.iterations()) / engine_s : 0;
    state.counters["cairo_fps"] = direct_s > 0 ? double(state.iterations()) / direct_s : 0;
}

void BM_EngineFrame(benchmark::State& state) {
    EngineRun run;
    frames(state, run);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);

void BM_CairoDirectFrame(benchmark::State& state) {
    DirectRun run;
    frames(state, run);
}
BENCHMARK(BM_CairoDirectFrame)->Unit(benchmark::kMillisecond);

void BM_EngineOverCairo(benchmark::State& state) {
    EngineRun run;
    engine_over_cairo<DirectRun>(state, run);
}
BENCHMARK(BM_EngineOverCairo)->Unit(benchmark::kMillisecond);

// Ten gradient boxes, each with a two-pass drop shadow, drifting a little every frame.
constexpr int filtered_objects = 10, filtered_frames = 24;
constexpr double shadow_blur = 8, shadow_distance = 4, shadow_alpha = 0.6;
constexpr int shadow_passes = 2;

swf::Matrix filtered_matrix(int object, int frame) {
    double x = 30 + (object % 5) * 90 + frame % 8, y = 70 + (object / 5) * 150 + frame % 5;
    return {1, 0, 0, 1, x * 20, y * 20};
}

swf::DropShadowFilter bench_shadow() {
    swf::DropShadowFilter f;
    f.color = {0, 0, 0, std::uint8_t(std::lround(shadow_alpha * 255))};
    f.style.blur_x = f.style.blur_y = shadow_blur;
    f.style.distance = shadow_distance;
    f.style.passes = shadow_passes;
    return f;
}

std::vector<uint8_t> make_filtered_movie(const std::vector<swf::Shape>& shapes) {
    swf::MovieWriter movie(8, {0, width * 20, 0, height * 20}, 24.0);
    movie.set_background_color({240, 240, 230, 255});
    movie.define_shape(shapes.at(1));
    for (int f = 0; f < filtered_frames; ++f) {
        for (int i = 0; i < filtered_objects; ++i) {
            swf::PlaceObject place;
            place.version = 3;
            place.depth = uint16_t(i + 1);
            place.move = f > 0;
            if (f == 0) {
                place.character = 2;
                place.filters = {bench_shadow()};
            }
            place.matrix = filtered_matrix(i, f);
            movie.place_object(place);
        }
        movie.show_frame();
    }
    return movie.finish();
}

struct FilteredScene {
    std::vector<uint8_t> file = make_filtered_movie(scene().shapes);
};

FilteredScene& filtered_scene() {
    static FilteredScene s;
    return s;
}

// The same boxes and shadows by hand: each box drawn by cairo into its own picture, its shadow blurred
// by pixman's convolution filter (the box passes folded into one kernel, across then down), tinted,
// moved, and composited under the box.
struct FilteredDirectRun {
    static constexpr int box_w = 60, box_h = 40; // shape 2's extent, stroke included
    static constexpr int radius = int(shadow_blur / 2) * shadow_passes, margin = radius + 4;
    static constexpr int layer_w = box_w + 2 * margin + 2, layer_h = box_h + 2 * margin + 2;
    cairo_surface_t* surface;
    cairo_path_t* path;
    cairo_pattern_t* fill;
    std::vector<pixman_fixed_t> across, down;
    int frame_number = 0;

    FilteredDirectRun() {
        surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(scene().pixels.data()),
                                                      CAIRO_FORMAT_ARGB32, width, height, width * 4);
        cairo_t* cr = cairo_create(surface);
        const swf::ShapeLayer& layer = scene().shapes.at(1).layers.at(0);
        cairo_new_path(cr);
        for (const swf::PathCommand& c : layer.fills.at(0).path)
            DirectRun::append(cr, c);
        path = cairo_copy_path(cr);
        fill = DirectRun::pattern(layer.styles.fills.at(0));
        cairo_destroy(cr);
        // Two boxes 2r+1 wide convolved: a triangle of 4r+1 taps.
        int r = int(shadow_blur / 2);
        std::vector<double> w(1, 1.0);
        for (int p = 0; p < shadow_passes; ++p) {
            std::vector<double> next(w.size() + 2 * r, 0.0);
            for (size_t i = 0; i < w.size(); ++i)
                for (int k = 0; k <= 2 * r; ++k)
                    next[i + k] += w[i] / (2 * r + 1);
            w = next;
        }
        across = {pixman_int_to_fixed(int(w.size())), pixman_int_to_fixed(1)};
        down = {pixman_int_to_fixed(1), pixman_int_to_fixed(int(w.size()))};
        for (double v : w) {
            across.push_back(pixman_double_to_fixed(v));
            down.push_back(pixman_double_to_fixed(v));
        }
    }
    ~FilteredDirectRun() {
        cairo_path_destroy(path);
        cairo_pattern_destroy(fill);
        cairo_surface_destroy(surface);
    }
    void frame() {
        ++frame_number;
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 240 / 255.0, 240 / 255.0, 230 / 255.0);
        cairo_paint(cr);
        int f = frame_number % filtered_frames;
        pixman_color_t black{0, 0, 0, std::uint16_t(shadow_alpha * 0xFFFF)};
        pixman_image_t* tint = pixman_image_create_solid_fill(&black);
        int offset = int(std::lround(shadow_distance * std::cos(M_PI / 4)));
        for (int i = 0; i < filtered_objects; ++i) {
            cairo_surface_t* box = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layer_w, layer_h);
            cairo_t* bc = cairo_create(box);
            cairo_matrix_t cm;
            cairo_matrix_init(&cm, 0.05, 0, 0, 0.05, margin + box_w / 2.0 + 1, margin + box_h / 2.0 + 1);
            cairo_set_matrix(bc, &cm);
            cairo_append_path(bc, path);
            cairo_set_source(bc, fill);
            cairo_fill_preserve(bc);
            cairo_set_source_rgb(bc, 0, 0, 0);
            cairo_identity_matrix(bc);
            cairo_set_line_width(bc, 2);
            cairo_stroke(bc);
            cairo_destroy(bc);
            cairo_surface_flush(box);
            auto bits = [](cairo_surface_t* s) {
                return pixman_image_create_bits(PIXMAN_a8r8g8b8, cairo_image_surface_get_width(s),
                                                cairo_image_surface_get_height(s),
                                                reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s)),
                                                cairo_image_surface_get_stride(s));
            };
            pixman_image_t* source = bits(box);
            pixman_image_t* half = pixman_image_create_bits(PIXMAN_a8, layer_w, layer_h, nullptr, 0);
            pixman_image_t* blurred = pixman_image_create_bits(PIXMAN_a8, layer_w, layer_h, nullptr, 0);
            pixman_image_t* out = pixman_image_create_bits(PIXMAN_a8r8g8b8, layer_w, layer_h, nullptr, 0);
            pixman_image_set_filter(source, PIXMAN_FILTER_CONVOLUTION, across.data(), int(across.size()));
            pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, half, 0, 0, 0, 0, 0, 0, layer_w,
                                     layer_h);
            pixman_image_set_filter(half, PIXMAN_FILTER_CONVOLUTION, down.data(), int(down.size()));
            pixman_image_composite32(PIXMAN_OP_SRC, half, nullptr, blurred, 0, 0, 0, 0, 0, 0, layer_w,
                                     layer_h);
            pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
            pixman_image_composite32(PIXMAN_OP_SRC, tint, blurred, out, 0, 0, 0, 0, offset, offset,
                                     layer_w - offset, layer_h - offset);
            pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, out, 0, 0, 0, 0, 0, 0, layer_w,
                                     layer_h);
            pixman_image_t* frame_image = bits(surface);
            swf::Matrix m = filtered_matrix(i, f);
            int x = int(m.tx / 20) - box_w / 2 - margin - 1, y = int(m.ty / 20) - box_h / 2 - margin - 1;
            pixman_image_composite32(PIXMAN_OP_OVER, out, nullptr, frame_image, 0, 0, 0, 0, x, y, layer_w,
                                     layer_h);
            for (pixman_image_t* image : {source, half, blurred, out, frame_image})
                pixman_image_unref(image);
            cairo_surface_destroy(box);
        }
        pixman_image_unref(tint);
        cairo_destroy(cr);
        cairo_surface_mark_dirty(surface);
    }
};

void BM_FilteredEngineFrame(benchmark::State& state) {
    EngineRun run(filtered_scene().file);
    frames(state, run);
}
BENCHMARK(BM_FilteredEngineFrame)->Unit(benchmark::kMillisecond);

void BM_FilteredDirectFrame(benchmark::State& state) {
    FilteredDirectRun run;
    frames(state, run);
}
BENCHMARK(BM_FilteredDirectFrame)->Unit(benchmark::kMillisecond);

// --- A frame full of text: lines in a device font and lines in an embedded font ---

constexpr int text_lines = 24, line_pixels = 14, text_size = 12;
constexpr std::string_view line_text = "the quick brown fox jumps over the lazy dog while text keeps moving";

// A synthetic embedded font: every small letter a bowl and a stem, as many curves as a real glyph.
swf::Font bench_font() {
    swf::Font font;
    font.id = 1;
    font.name = "Bench";
    font.has_layout = true;
    font.ascent = 900;
    font.descent = 200;
    for (char32_t c = 'a'; c <= 'z'; ++c) {
        swf::ShapeBuilder b(0, 1);
        auto fill = b.add_solid_fill({0, 0, 0});
        swf::Twips shift = swf::Twips((c - 'a') % 5 * 20);
        b.circle(280 + shift, -280, 240, fill);
        b.rect({460 + shift, 540 + shift, -720, 0}, fill);
        swf::Shape shape = b.build();
        font.glyphs.push_back({shape.records, {}, c, 600});
    }
    swf::Glyph space;
    space.code = ' ';
    space.advance = 300;
    font.glyphs.push_back(space);
    return font;
}

std::vector<uint8_t> text_field_body(swf::CharacterId id, int line, bool embedded) {
    swf::BitWriter out;
    out.u16(id);
    swf::write_rect(out, {0, width * 20, 0, line_pixels * 20 + 80});
    out.align();
    out.u8(0x80 | 0x08 | 0x04 | (embedded ? 0x01 : 0)); // text, read-only, colour, font
    out.u8(embedded ? 0x01 : 0);                        // outlines
    if (embedded) {
        out.u16(1);
        out.u16(text_size * 20);
    }
    for (uint8_t c : {20, 20, 60, 255})
        out.u8(c);
    out.string("");
    out.string(std::string(line_text.substr(size_t(line) % 7)));
    return out.data();
}

std::vector<uint8_t> make_text_movie() {
    swf::MovieWriter movie(8, {0, width * 20, 0, height * 20}, 24.0);
    movie.set_background_color({255, 255, 255, 255});
    movie.define_font(bench_font(), swf::TagCode::define_font2);
    for (int line = 0; line < text_lines; ++line) {
        auto id = swf::CharacterId(10 + line);
        movie.raw_tag(uint16_t(swf::TagCode::define_edit_text), text_field_body(id, line, line % 2 == 1));
        swf::PlaceObject place;
        place.depth = uint16_t(line + 1);
        place.character = id;
        place.matrix = {1, 0, 0, 1, 0, double(line * line_pixels * 20)};
        movie.place_object(place);
    }
    movie.show_frame();
    return movie.finish();
}

struct TextScene {
    swf::Font font = bench_font();
    std::vector<uint8_t> file = make_text_movie();
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(width) * height);
};

TextScene& text_scene() {
    static TextScene s;
    return s;
}

// The same lines with cairo alone: the device lines through cairo's own text call, the embedded ones
// as glyph paths built once and filled line by line.
struct DirectTextRun {
    cairo_surface_t* surface;
    std::vector<cairo_path_t*> lines; // the embedded lines, in pixels

    DirectTextRun() {
        surface =
            cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(text_scene().pixels.data()),
                                                CAIRO_FORMAT_ARGB32, width, height, width * 4);
        cairo_t* cr = cairo_create(surface);
        swf::Movie movie = swf::read_movie(text_scene().file);
        const auto* tag = movie.find<swf::OpaqueDefinition>(1);
        swf::Font font = *swf::read_font(tag->data, tag->tag());
        double scale = double(text_size) / font.units_per_em;
        for (int line = 1; line < text_lines; line += 2) {
            cairo_new_path(cr);
            double x = 2;
            for (char c : line_text.substr(size_t(line) % 7)) {
                const swf::Glyph* glyph = font.glyph_for(char32_t(c));
                if (!glyph) continue;
                cairo_matrix_t m;
                cairo_matrix_init(&m, scale, 0, 0, scale, x, line * line_pixels + 2 + 900 * scale);
                cairo_set_matrix(cr, &m);
                for (const swf::PathCommand& cmd : glyph->outline)
                    DirectRun::append(cr, cmd);
                x += glyph->advance * scale;
            }
            cairo_identity_matrix(cr);
            lines.push_back(cairo_copy_path(cr));
        }
        cairo_destroy(cr);
    }
    ~DirectTextRun() {
        for (auto* p : lines)
            cairo_path_destroy(p);
        cairo_surface_destroy(surface);
    }
    void frame() {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 20 / 255.0, 20 / 255.0, 60 / 255.0);
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, text_size);
        std::string text;
        for (int line = 0; line < text_lines; line += 2) {
            text = std::string(line_text.substr(size_t(line) % 7));
            cairo_move_to(cr, 2, line * line_pixels + 2 + text_size);
            cairo_show_text(cr, text.c_str());
        }
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        for (cairo_path_t* path : lines) {
            cairo_new_path(cr);
            cairo_append_path(cr, path);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
};

void BM_EngineTextFrame(benchmark::State& state) {
    EngineRun run(text_scene().file);
    frames(state, run);
}
BENCHMARK(BM_EngineTextFrame)->Unit(benchmark::kMillisecond);

void BM_CairoDirectTextFrame(benchmark::State& state) {
    DirectTextRun run;
    frames(state, run);
}
BENCHMARK(BM_CairoDirectTextFrame)->Unit(benchmark::kMillisecond);

void BM_EngineTextOverCairo(benchmark::State& state) {
    EngineRun run(text_scene().file);
    engine_over_cairo<DirectTextRun>(state, run);
}
BENCHMARK(BM_EngineTextOverCairo)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
