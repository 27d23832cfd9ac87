#pragma once
// Small in-memory movies and pixel canvases for the display, timeline and rendering tests.
// Movies are assembled straight from the model, so each test shows exactly the tags it is about.

#include "mv/engine/host.h"
#include "mv/engine/movie_player.h"
#include "mv/engine/render_target.h"
#include "mv/swf/avm1_assembler.h"
#include "mv/swf/bit_writer.h"
#include "mv/swf/button.h"
#include "mv/swf/movie.h"
#include "mv/swf/tag_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mv::engine::test {

inline swf::Rgba rgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {r, g, b, a};
}

inline swf::FillStyle solid(swf::Rgba c) {
    swf::FillStyle f;
    f.color = c;
    return f;
}

inline swf::Matrix translate(double x_px, double y_px) {
    return {1, 0, 0, 1, x_px * 20, y_px * 20};
}
inline swf::Matrix scale_translate(double s, double x_px, double y_px) {
    return {s, 0, 0, s, x_px * 20, y_px * 20};
}

inline swf::Path rect_path(double x, double y, double w, double h) { // pixels
    using Op = swf::PathCommand::Op;
    x *= 20, y *= 20, w *= 20, h *= 20;
    return {{Op::move_to, {x, y}, {}},
            {Op::line_to, {x + w, y}, {}},
            {Op::line_to, {x + w, y + h}, {}},
            {Op::line_to, {x, y + h}, {}},
            {Op::close, {}, {}}};
}

// A shape of one filled rectangle (pixels, in the shape's own space).
inline swf::Shape rect_shape(swf::CharacterId id, double x, double y, double w, double h,
                             swf::FillStyle fill) {
    swf::Shape s;
    s.id = id;
    s.version = 3;
    s.bounds = {swf::Twips(x * 20), swf::Twips((x + w) * 20), swf::Twips(y * 20), swf::Twips((y + h) * 20)};
    s.edge_bounds = s.bounds;
    swf::ShapeLayer layer;
    layer.styles.fills.push_back(fill);
    layer.fills.push_back({0, rect_path(x, y, w, h)});
    s.styles = layer.styles;
    s.layers.push_back(layer);
    return s;
}

// A shape of one stroked polyline (pixels).
inline swf::Shape line_shape(swf::CharacterId id, std::vector<swf::Point> points_px, swf::LineStyle line,
                             bool closed = false) {
    using Op = swf::PathCommand::Op;
    swf::Shape s;
    s.id = id;
    s.version = 4;
    swf::Path path;
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (size_t i = 0; i < points_px.size(); ++i) {
        swf::Point p{points_px[i].x * 20, points_px[i].y * 20};
        path.push_back({i == 0 ? Op::move_to : Op::line_to, p, {}});
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    if (closed) path.push_back({Op::close, {}, {}});
    double half = line.width / 2.0;
    s.bounds = {swf::Twips(x0 - half), swf::Twips(x1 + half), swf::Twips(y0 - half), swf::Twips(y1 + half)};
    swf::ShapeLayer layer;
    layer.styles.lines.push_back(line);
    layer.strokes.push_back({0, path});
    s.styles = layer.styles;
    s.layers.push_back(layer);
    return s;
}

inline swf::PlaceObject place(uint16_t depth, swf::CharacterId id, swf::Matrix m = {}) {
    swf::PlaceObject p;
    p.depth = depth;
    p.character = id;
    p.matrix = m;
    return p;
}

inline swf::PlaceObject move(uint16_t depth, swf::Matrix m) {
    swf::PlaceObject p;
    p.depth = depth;
    p.move = true;
    p.matrix = m;
    return p;
}

inline swf::RemoveObject remove(uint16_t depth) {
    swf::RemoveObject r;
    r.depth = depth;
    return r;
}

// A placement with an instance name, for scripts to find the clip by.
inline swf::PlaceObject named(uint16_t depth, swf::CharacterId id, std::string name) {
    swf::PlaceObject p = place(depth, id);
    p.name = std::move(name);
    return p;
}

// A DoAction tag of assembler source.
inline swf::RawTag actions(std::string_view source) {
    return {std::uint16_t(swf::TagCode::do_action), swf::assemble_avm1(source)};
}

// Assembler source calling `clip.method(args...)` and dropping the result; `clip` is a variable and
// each argument an assembler literal ("10", "\"text\"").
inline std::string method_call(std::string_view clip, std::string_view method,
                               std::initializer_list<std::string> args = {}) {
    std::string source = "push ";
    for (auto it = std::rbegin(args); it != std::rend(args); ++it)
        source += *it + ", ";
    source += std::to_string(args.size()) + ", \"" + std::string(clip) + "\"; getVariable; push \"" +
              std::string(method) + "\"; callMethod; pop\n";
    return source;
}

// Assembler source making an empty clip `name` on the main timeline at script depth `depth`, at
// (x, y) pixels.
inline std::string empty_clip(std::string_view name, int depth, int x = 0, int y = 0) {
    std::string n = "\"" + std::string(name) + "\"";
    return "push " + std::to_string(depth) + ", " + n + ", 2, \"_root\"; getVariable; push " +
           "\"createEmptyMovieClip\"; callMethod; pop\n" + "push " + n + "; getVariable; push \"_x\", " +
           std::to_string(x) + "; setMember\n" + "push " + n + "; getVariable; push \"_y\", " +
           std::to_string(y) + "; setMember\n";
}

// A movie of `width` x `height` pixels on a background, with frames added through frame().
struct MovieBuilder {
    swf::Movie movie;

    MovieBuilder(int width, int height, swf::Rgba background = rgb(255, 255, 255)) {
        movie.header.frame_size = {0, width * 20, 0, height * 20};
        movie.header.frame_rate = 24 << 8;
        movie.background = background;
        movie.timeline.frames.emplace_back();
    }
    template <class T> MovieBuilder& define(T character) {
        swf::CharacterId id = character.id;
        movie.dictionary[id] = std::move(character);
        return *this;
    }
    // Tags go to the last frame; next_frame() starts another.
    template <class T> MovieBuilder& tag(T t) {
        movie.timeline.frames.back().tags.push_back(std::move(t));
        return *this;
    }
    MovieBuilder& next_frame() {
        movie.timeline.frames.emplace_back();
        movie.header.frame_count = uint16_t(movie.timeline.frames.size());
        return *this;
    }
    swf::Movie build() const { return movie; }
};

// A player on a headless host, playing `movie` (a fixture that builds its own loads it in its
// constructor), and what the movie's scripts traced.
struct PlayingMovie {
    HeadlessHost host;
    MoviePlayer player{host.host()};

    PlayingMovie() = default;
    explicit PlayingMovie(swf::Movie movie) { player.load(std::move(movie)); }
    const std::vector<std::string>& traces() { return host.log.traces(); }
};

// A DefineButton2 showing `records` (each with its matrix only), with condition actions of assembler
// source for the given condition words (transition bits, a key code above them from bit 9).
struct ButtonRecordFields {
    std::uint8_t states; // swf::ButtonState bits
    swf::CharacterId character;
    std::uint16_t depth;
    swf::Matrix matrix{};
    swf::BlendMode blend_mode = swf::BlendMode::normal; // written when not normal
};
inline swf::OpaqueDefinition
button(swf::CharacterId id, const std::vector<ButtonRecordFields>& records,
       const std::vector<std::pair<std::uint16_t, std::string_view>>& actions = {}) {
    swf::ButtonDefinition definition;
    definition.id = id;
    for (const ButtonRecordFields& r : records)
        definition.records.push_back({r.states, r.character, r.depth, r.matrix, {}, r.blend_mode, {}});
    for (const auto& [conditions, source] : actions)
        definition.actions.push_back(
            {std::uint16_t(conditions & 0x01FF), std::uint8_t(conditions >> 9), swf::assemble_avm1(source)});
    return {id, std::uint16_t(swf::TagCode::define_button2), swf::write_button2(definition)};
}

// A sprite whose frames are lists of tags.
inline swf::Sprite sprite(swf::CharacterId id, std::vector<std::vector<swf::ControlTag>> frames) {
    swf::Sprite s;
    s.id = id;
    for (auto& tags : frames)
        s.timeline.frames.push_back({std::move(tags)});
    s.timeline.declared_frame_count = uint16_t(frames.size());
    return s;
}

// Pixels the tests draw into and probe.
struct Canvas {
    int width, height;
    std::vector<uint32_t> pixels;

    Canvas(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    RenderTarget target() { return RenderTarget{pixels.data(), width * 4, width, height, {}, 0, 0}; }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

inline int channel(uint32_t px, int shift) {
    return int((px >> shift) & 0xFF);
}

// "0xAARRGGBB" for readable failures.
inline std::string hex(uint32_t px) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", px);
    return buf;
}

// True when one rectangle of `region` holds all of `r`.
inline bool covered(const DirtyRegion& region, const PixelRect& r) {
    for (const PixelRect& d : region.rects())
        if (d.contains(r)) return true;
    return false;
}

// True when every channel is within `tolerance` of the expected pixel.
inline bool near(uint32_t actual, uint32_t expected, int tolerance = 2) {
    for (int shift : {0, 8, 16, 24})
        if (std::abs(channel(actual, shift) - channel(expected, shift)) > tolerance) return false;
    return true;
}

// Renders the first frame of `movie` at its stage size (or into `viewport`) on a canvas.
inline Canvas draw(swf::Movie movie, int width = 100, int height = 100) {
    HeadlessHost host;
    MoviePlayer player(host.host());
    player.load(std::move(movie));
    player.set_viewport({0, 0, width, height});
    Canvas canvas(width, height);
    player.render(canvas.target());
    return canvas;
}

struct Probe {
    int x, y;
    uint32_t expected;
    int tolerance = 2;
};

inline void expect_probes(const Canvas& c, const std::vector<Probe>& probes) {
    for (const Probe& p : probes)
        EXPECT_TRUE(near(c.at(p.x, p.y), p.expected, p.tolerance))
            << "at (" << p.x << ", " << p.y << "): " << hex(c.at(p.x, p.y)) << ", expected "
            << hex(p.expected);
}

inline void expect_probes(const Canvas& c, std::initializer_list<Probe> probes) {
    expect_probes(c, std::vector<Probe>(probes));
}

// A DefineFont3 body naming "Mono": the space and every small letter advance half an em.
inline swf::OpaqueDefinition mono_font(swf::CharacterId id) {
    swf::BitWriter out;
    out.u16(id);
    out.u8(0x80 | 0x04); // HasLayout, WideCodes
    out.u8(0);
    out.u8(4);
    for (char c : std::string_view("Mono"))
        out.u8(std::uint8_t(c));
    constexpr std::uint16_t glyphs = 27;
    out.u16(glyphs);
    for (std::uint16_t i = 0; i <= glyphs; ++i) // offsets, then the code table's
        out.u16(std::uint16_t(2 * (glyphs + 1) + i));
    for (std::uint16_t i = 0; i < glyphs; ++i)
        out.u8(0); // empty shapes
    out.u16(' ');
    for (char32_t c = 'a'; c <= 'z'; ++c)
        out.u16(std::uint16_t(c));
    out.u16(16384); // ascent, descent, leading
    out.u16(4096);
    out.u16(0);
    for (std::uint16_t i = 0; i < glyphs; ++i)
        out.u16(10240);
    return {id, std::uint16_t(swf::TagCode::define_font3), out.data()};
}

// A DefineEditText body: an input field of `bounds` (pixels) in "Mono" at 20 pixels, showing `text`
// (as HTML when `html`).
inline swf::OpaqueDefinition mono_field(swf::CharacterId id, swf::CharacterId font, swf::Rect bounds,
                                        std::string text, bool multiline = false, bool word_wrap = false,
                                        bool html = false) {
    swf::BitWriter out;
    out.u16(id);
    swf::write_rect(out, {bounds.x_min * 20, bounds.x_max * 20, bounds.y_min * 20, bounds.y_max * 20});
    out.align();
    out.u8(0x80 | (word_wrap ? 0x40 : 0) | (multiline ? 0x20 : 0) |
           0x01); // HasText, WordWrap, Multiline, HasFont
    out.u8(html ? 0x02 : 0);
    out.u16(font);
    out.u16(400);
    out.string(""); // no variable
    out.string(text);
    return {id, std::uint16_t(swf::TagCode::define_edit_text), out.data()};
}

} // namespace mv::engine::test
