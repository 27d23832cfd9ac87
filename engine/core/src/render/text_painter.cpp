#include "render/text_painter.h"

#include "display/text_metrics.h"
#include "render/paint.h"
#include "render/shape_painter.h"

#include <algorithm>
#include <cairo-ft.h>
#include <cmath>
#include <vector>

namespace mv::engine::render {

namespace {

constexpr double twips = swf::twips_per_pixel;

void set_matrix(cairo_t* cr, const swf::Matrix& m) {
    cairo_matrix_t cm = to_cairo(m);
    cairo_set_matrix(cr, &cm);
}

void set_color(const TextPaint& paint, swf::Rgba color) {
    if (paint.coverage_only)
        color = {0, 0, 0, 255};
    else
        color = paint.cx.apply(color);
    cairo_set_source_rgba(paint.cr, color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0);
}

swf::Rgba rgb(std::uint32_t color) {
    return {std::uint8_t(color >> 16), std::uint8_t(color >> 8), std::uint8_t(color), 255};
}

// Appends a glyph's outline at `origin` (on the baseline), `scale` units of `space` to a font unit.
void append_glyph(cairo_t* cr, const swf::Matrix& space, const swf::Glyph& glyph, double scale, double x,
                  double y) {
    if (glyph.outline.empty()) return;
    set_matrix(cr, space * swf::Matrix{scale, 0, 0, scale, x, y});
    append_path(cr, glyph.outline);
}

// Fills what has been appended, in device space, with `color`.
// Glyph outlines are shapes and are filled as shapes are (see paint_shape): they cover whole pixels,
// where a pixel's centre lies inside, as the reference player draws embedded text. Alignment zones
// only steer the smoothing of edges, so they change none of these pixels.
void fill_glyphs(const TextPaint& paint, swf::Rgba color) {
    cairo_identity_matrix(paint.cr);
    set_color(paint, color);
    cairo_set_fill_rule(paint.cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_antialias_t antialias = cairo_get_antialias(paint.cr);
    cairo_set_antialias(paint.cr, CAIRO_ANTIALIAS_NONE);
    cairo_fill(paint.cr);
    cairo_set_antialias(paint.cr, antialias);
}

// Glyphs of one format gathered along the lines and drawn together.
class GlyphBatch {
  public:
    GlyphBatch(const TextPaint& paint, TextCache& cache, const swf::Movie& movie, const swf::Matrix& space,
               bool embedded)
        : m_paint(paint), m_cache(cache), m_movie(movie), m_space(space), m_embedded(embedded) {}
    ~GlyphBatch() { flush(); }

    // Sets `c` with its origin at (x, y) pixels of the field, in `format` and `color`.
    void add(const TextFormat& format, swf::Rgba color, char32_t c, double x, double y) {
        if (!m_format || !(*m_format == format) || !(m_color == color)) {
            flush();
            m_format = format;
            m_color = color;
            start();
        }
        if (m_embedded) {
            const swf::Glyph* glyph = m_font ? m_font->glyph_for(c) : nullptr;
            if (glyph) {
                append_glyph(m_paint.cr, m_space, *glyph, m_size / m_font->units_per_em, x, y);
                m_any = true;
            }
        } else if (m_face) {
            m_glyphs.push_back({c, x, y});
        }
    }

    void flush() {
        if (!m_format) return;
        if (m_embedded) {
            if (m_any) fill_glyphs(m_paint, m_color);
            cairo_new_path(m_paint.cr);
            m_any = false;
        } else if (m_face && !m_glyphs.empty()) {
            show_device_glyphs();
        }
        m_glyphs.clear();
        m_format.reset();
    }

  private:
    void start() {
        m_size = std::clamp(m_format->size.value_or(12), 0.0, 1000.0);
        bool bold = m_format->bold.value_or(false), italic = m_format->italic.value_or(false);
        std::string name = m_format->font.value_or("");
        if (m_embedded)
            m_font = m_cache.font_named(m_movie, name, bold, italic);
        else
            m_face = m_cache.device_face(name, bold, italic);
    }

    void show_device_glyphs() {
        cairo_t* cr = m_paint.cr;
        set_matrix(cr, m_space);
        cairo_set_font_face(cr, m_face);
        cairo_set_font_size(cr, m_size);
        std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)> options(
            cairo_font_options_create(), cairo_font_options_destroy);
        cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(cr, options.get());
        cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
        FT_Face face = cairo_ft_scaled_font_lock_face(scaled);
        if (!face) return;
        std::vector<cairo_glyph_t> glyphs;
        glyphs.reserve(m_glyphs.size());
        for (const Pending& p : m_glyphs)
            if (FT_UInt index = FT_Get_Char_Index(face, p.c)) glyphs.push_back({index, p.x, p.y});
        cairo_ft_scaled_font_unlock_face(scaled);
        set_color(m_paint, m_color);
        cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
    }

    struct Pending {
        char32_t c;
        double x, y;
    };
    const TextPaint& m_paint;
    TextCache& m_cache;
    const swf::Movie& m_movie;
    swf::Matrix m_space;
    bool m_embedded;
    std::optional<TextFormat> m_format;
    swf::Rgba m_color;
    double m_size = 12;
    const swf::Font* m_font = nullptr;
    cairo_font_face_t* m_face = nullptr;
    bool m_any = false;
    std::vector<Pending> m_glyphs;
};

void fill_rect(const TextPaint& paint, const swf::Matrix& space, double x, double y, double w, double h,
               swf::Rgba color) {
    set_matrix(paint.cr, space);
    cairo_new_path(paint.cr);
    cairo_rectangle(paint.cr, x, y, w, h);
    cairo_identity_matrix(paint.cr);
    set_color(paint, color);
    cairo_fill(paint.cr);
}

// The background over the box, then the border: one-device-pixel lines whose outer edges run along
// the box's top and left edges and whose inner edges run along its right and bottom edges, so that
// the border reaches one pixel past the box there, as the reference player draws it (without the
// bottom right corner).
void paint_box(const TextPaint& paint, const EditText& field, const swf::Matrix& pixels, double width,
               double height) {
    if (field.background) fill_rect(paint, pixels, 0, 0, width, height, rgb(field.background_color));
    if (!field.border) return;
    cairo_t* cr = paint.cr;
    set_matrix(cr, pixels);
    double ux = 1, uy = 0, vx = 0, vy = 1;
    cairo_user_to_device_distance(cr, &ux, &uy);
    cairo_user_to_device_distance(cr, &vx, &vy);
    double tx = 1 / std::max(1e-9, std::hypot(ux, uy)), ty = 1 / std::max(1e-9, std::hypot(vx, vy));
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, width + tx, ty);
    cairo_rectangle(cr, 0, 0, tx, height + ty);
    cairo_rectangle(cr, width, 0, tx, height);
    cairo_rectangle(cr, 0, height, width, ty);
    cairo_identity_matrix(cr);
    set_color(paint, rgb(field.border_color));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
}

char32_t code_point(const std::u16string& text, std::size_t i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    return c;
}

} // namespace

void paint_static_text(const TextPaint& paint, TextCache& cache, const swf::Movie& movie,
                       swf::CharacterId id) {
    const swf::StaticTextDefinition* text = cache.static_text(movie, id);
    if (!text || !invertible(paint.to_device)) return;
    cairo_t* cr = paint.cr;
    cairo_save(cr);
    swf::Matrix space = paint.to_device * text->matrix;
    for (const swf::TextRecord& record : text->records) {
        const swf::Font* font = cache.font(movie, record.font);
        if (!font || record.height == 0) continue;
        double scale = record.height / font->units_per_em;
        cairo_new_path(cr);
        for (const swf::TextGlyph& glyph : record.glyphs)
            if (glyph.index < font->glyphs.size())
                append_glyph(cr, space, font->glyphs[glyph.index], scale, glyph.x, record.y);
        fill_glyphs(paint, record.color);
    }
    cairo_restore(cr);
}

void paint_edit_text(const TextPaint& paint, TextCache& cache, const swf::Movie& movie, const EditText& field,
                     bool focused) {
    const swf::Rect& box = field.bounds;
    double width = double(box.x_max - box.x_min) / twips, height = double(box.y_max - box.y_min) / twips;
    if (width <= 0 || height <= 0 || !invertible(paint.to_device)) return;
    cairo_t* cr = paint.cr;
    cairo_save(cr);
    // The field's own pixels, from the top-left corner of its box.
    swf::Matrix pixels =
        paint.to_device * swf::Matrix{twips, 0, 0, twips, double(box.x_min), double(box.y_min)};
    // As a mask, a field covers with its glyphs only.
    if (!paint.coverage_only) paint_box(paint, field, pixels, width, height);

    // A field's box clips what it shows; as a mask its glyphs cover wherever they reach.
    if (!paint.coverage_only) {
        set_matrix(cr, pixels);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, width, height);
        cairo_identity_matrix(cr);
        cairo_clip(cr);
    }

    FieldLayout layout = lay_out_field(field, cache.layouts(movie));
    std::size_t first_line = std::size_t(std::max(1, field.scroll)) - 1;
    if (!layout.lines.empty()) first_line = std::min(first_line, layout.lines.size() - 1);
    double dy = layout.top(first_line) - layout.top(0), dx = field.hscroll;
    swf::Matrix shown = pixels * swf::Matrix{1, 0, 0, 1, -dx, -dy};

    bool editing = focused && field.type == EditText::Type::input;
    const EditText::Selection& selection = field.selection();
    bool selecting = focused && !selection.empty() && (field.selectable || editing);
    std::vector<double> tops(layout.lines.size());
    for (std::size_t line = 0; line < tops.size(); ++line)
        tops[line] = layout.top(line);

    // The selection shows as a black band behind its characters, which turn white.
    if (selecting && !paint.coverage_only)
        for (std::size_t i = selection.begin(); i < selection.end() && i < layout.placed.size(); ++i) {
            const FieldLayout::Placed& p = layout.placed[i];
            const FieldLayout::Line& line = layout.lines[p.line];
            fill_rect(paint, shown, layout.start(p.line) + p.left, tops[p.line], p.right - p.left,
                      line.ascent + line.descent, {0, 0, 0, 255});
        }

    std::u16string text = field.text();
    if (field.password)
        for (char16_t& c : text)
            if (c != u'\r') c = u'*';
    {
        GlyphBatch batch(paint, cache, movie, shown, field.embed_fonts);
        std::optional<std::size_t> bulleted; // the last line a bullet was set before
        for (std::size_t i = 0; i < layout.placed.size() && i < text.size(); ++i) {
            const FieldLayout::Placed& p = layout.placed[i];
            // A bulleted paragraph's first line shows a bullet in the room left before it, in the
            // format of its first character.
            if (const FieldLayout::Line& line = layout.lines[p.line];
                line.paragraph_start && line.bullet.value_or(0) > 0 && bulleted != p.line && !p.line_break) {
                bulleted = p.line;
                const TextFormat& format = field.runs()[p.run].format;
                double size = format.size.value_or(12);
                batch.add(format, rgb(format.color.value_or(0)), U'\u2022',
                          layout.start(p.line) - *line.bullet + size / 2, tops[p.line] + line.ascent);
            }
            if (p.line_break || p.space || p.pair_tail) continue;
            double top = tops[p.line] - dy;
            const FieldLayout::Line& line = layout.lines[p.line];
            if (top > height || top + line.ascent + line.descent < 0) continue; // scrolled out of the box
            const TextFormat& format = field.runs()[p.run].format;
            bool selected = selecting && i >= selection.begin() && i < selection.end();
            swf::Rgba color = selected ? swf::Rgba{255, 255, 255, 255} : rgb(format.color.value_or(0));
            batch.add(format, color, code_point(text, i), layout.start(p.line) + p.left,
                      tops[p.line] + line.ascent);
        }
    }

    // Underlines: a one-pixel line a pixel under the baseline, across the characters and the spaces
    // between them, one stretch for each line and colour.
    struct Stretch {
        std::size_t line = 0;
        std::uint32_t color = 0;
        double left = 0, right = 0;
    };
    std::optional<Stretch> stretch;
    auto underline = [&] {
        if (!stretch) return;
        const FieldLayout::Line& line = layout.lines[stretch->line];
        fill_rect(paint, shown, stretch->left, tops[stretch->line] + line.ascent + 1,
                  stretch->right - stretch->left, 1, rgb(stretch->color));
        stretch.reset();
    };
    for (std::size_t i = 0; i < layout.placed.size(); ++i) {
        const FieldLayout::Placed& p = layout.placed[i];
        const TextFormat& format = field.runs()[p.run].format;
        if (p.pair_tail) continue;
        if (p.line_break || !format.underline.value_or(false)) {
            underline();
            continue;
        }
        double left = layout.start(p.line) + p.left, right = layout.start(p.line) + p.right;
        std::uint32_t color = format.color.value_or(0);
        if (stretch && (stretch->line != p.line || stretch->color != color)) underline();
        if (!stretch) stretch = Stretch{p.line, color, left, right};
        stretch->right = right;
    }
    underline();

    if (editing && selection.empty() && !paint.coverage_only) {
        CaretPlace caret = caret_place(field, cache.layouts(movie), selection.caret);
        double caret_height = caret.height > 0 ? caret.height : field.new_text_format().size.value_or(12);
        fill_rect(paint, shown, caret.x, caret.top, 1, caret_height,
                  rgb(field.format_of(selection.caret, selection.caret).color.value_or(0)));
    }
    cairo_restore(cr);
}

} // namespace mv::engine::render
