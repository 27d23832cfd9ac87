#include "display/text_metrics.h"

#include "display/font_handles.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

namespace mv::engine {

namespace {

// The faces fontconfig picked so far, by family, boldness and slant; one per process, shared by
// every player, guarded by its mutex. It keeps a fontconfig configuration of its own, so that
// everything it loads is freed with it.
class FaceCache {
  public:
    static FaceCache& instance() {
        static FaceCache cache;
        return cache;
    }
    std::mutex& mutex() { return m_mutex; }

    // The face for the family, or null when neither fontconfig nor FreeType can give one.
    FT_Face face(const std::string& family, bool bold, bool italic) {
        return entry(family, bold, italic).face.get();
    }
    // The file that face was read from.
    std::optional<DeviceFontFile> file(const std::string& family, bool bold, bool italic) {
        const Entry& e = entry(family, bold, italic);
        return e.face ? std::optional<DeviceFontFile>(e.file) : std::nullopt;
    }

  private:
    FaceCache() {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) == 0) m_library.reset(library);
        m_config.reset(FcInitLoadConfigAndFonts());
    }

    struct Entry {
        FtFacePtr face;
        DeviceFontFile file;
    };

    const Entry& entry(const std::string& family, bool bold, bool italic) {
        static const Entry none;
        if (!m_library || !m_config) return none;
        auto key = std::make_tuple(family, bold, italic);
        auto it = m_faces.find(key);
        if (it == m_faces.end()) it = m_faces.emplace(key, load(family, bold, italic)).first;
        return it->second;
    }

    Entry load(const std::string& name, bool bold, bool italic) {
        FcPatternPtr pattern(FcPatternCreate());
        if (!pattern) return {};
        std::string family = device_font_family(name);
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcConfigSubstitute(m_config.get(), pattern.get(), FcMatchPattern);
        FcDefaultSubstitute(pattern.get());
        FcResult result = FcResultNoMatch;
        FcPatternPtr match(FcFontMatch(m_config.get(), pattern.get(), &result));
        FcChar8* file = nullptr;
        int index = 0;
        if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return {};
        FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
        FT_Face face = nullptr;
        if (FT_New_Face(m_library.get(), reinterpret_cast<const char*>(file), index, &face) != 0) return {};
        return {FtFacePtr(face), {reinterpret_cast<const char*>(file), index}};
    }

    std::mutex m_mutex;
    FcConfigPtr m_config;
    FtLibraryPtr m_library;
    std::map<std::tuple<std::string, bool, bool>, Entry> m_faces;
};

using Line = FieldLayout::Line;
using Placed = FieldLayout::Placed;

// How far a bulleted paragraph's lines start further in than others, leaving room for the bullet.
constexpr double bullet_indent = 36;

std::optional<double> layout_advance(const swf::FontLayout& layout, char32_t c) {
    auto it = layout.advances.find(c);
    return it == layout.advances.end() ? std::nullopt : std::optional<double>(it->second);
}

// Adds `text` in `format` to the lines, starting a new one at each break; with `placed`, also where
// each of its code units lies (both of a surrogate pair alike).
void measure_into(std::vector<Line>& lines, std::u16string_view text, const TextFormat& given,
                  const MovieFonts& fonts, std::vector<Placed>* placed = nullptr) {
    TextFormat format = TextFormat::field_default();
    format.apply(given);
    double size = std::clamp(*format.size, 0.0, 1000.0);
    FaceCache& cache = FaceCache::instance();
    std::lock_guard lock(cache.mutex());
    FT_Face face = cache.face(*format.font, *format.bold, *format.italic);
    double ascent = size * 0.9, descent = size * 0.25;
    if (face && size > 0 && FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(size * 64)), 72, 72) == 0) {
        // The face's own ascender and descender at the size, each rounded to whole pixels (the
        // hinted metrics round them up instead).
        double scale = size / std::max<double>(1, face->units_per_EM);
        ascent = std::round(face->ascender * scale);
        descent = std::round(-face->descender * scale);
    }
    // The movie's own layout of the face, when it gives one, speaks for it.
    const swf::FontLayout* layout = fonts.find(*format.font, *format.bold, *format.italic);
    double em = layout ? size / layout->units_per_em : 0;
    if (layout) {
        ascent = layout->ascent * em;
        descent = layout->descent * em;
    }
    if (lines.empty()) lines.emplace_back();
    FT_UInt previous = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (!lines.back().align) lines.back().align = format.align;
        if (!lines.back().indent) lines.back().indent = format.indent;
        if (!lines.back().bullet) lines.back().bullet = *format.bullet ? bullet_indent : 0.0;
        if (placed)
            placed->push_back({lines.size() - 1, lines.back().width, lines.back().width, ascent, descent,
                               c == u'\r' || c == u'\n', c == u' '});
        if (c == u'\r' || c == u'\n') {
            // A break is as high as its font only on a line with nothing else on it.
            Line& line = lines.back();
            if (line.ascent == 0 && line.descent == 0) {
                line.ascent = ascent;
                line.descent = descent;
            }
            lines.emplace_back();
            previous = 0;
            continue;
        }
        bool pair =
            c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
        if (pair) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        Line& line = lines.back();
        line.ascent = std::max(line.ascent, ascent);
        line.descent = std::max(line.descent, descent);
        double advance = size * 0.5;
        std::optional<double> own = layout ? layout_advance(*layout, c) : std::nullopt;
        if (own) {
            // The player keeps these advances in whole twips, cut down.
            advance = std::floor(*own * em * swf::twips_per_pixel) / swf::twips_per_pixel;
            previous = 0;
        } else if (face && size > 0) {
            FT_UInt glyph = FT_Get_Char_Index(face, c);
            if (*format.kerning && previous && glyph && FT_HAS_KERNING(face)) {
                FT_Vector kern{};
                if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kern) == 0)
                    line.width += kern.x / 64.0;
            }
            if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0) advance = face->glyph->advance.x / 64.0;
            previous = glyph;
        }
        line.width += advance + *format.letter_spacing;
        if (placed) {
            placed->back().right = line.width;
            if (pair) {
                placed->push_back(placed->back());
                placed->back().pair_tail = true;
            }
        }
    }
}

TextExtent extent_of(const std::vector<Line>& lines, double leading) {
    TextExtent extent;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        extent.width = std::max(extent.width, lines[i].width);
        extent.height += lines[i].ascent + lines[i].descent + (i + 1 < lines.size() ? leading : 0);
    }
    if (!lines.empty()) {
        extent.ascent = lines.front().ascent;
        extent.descent = lines.front().descent;
    }
    return extent;
}

} // namespace

namespace {

constexpr double gutter = FieldLayout::gutter;

// Breaks the lines that run past `room`: after the last space before the edge (spaces hang past it),
// or before the character that crosses it when the line has no space.
void wrap(FieldLayout& layout) {
    std::vector<Line> wrapped;
    std::vector<Placed>& placed = layout.placed;
    std::size_t i = 0;
    for (std::size_t source = 0; source < layout.lines.size(); ++source) {
        std::size_t end = i;
        while (end < placed.size() && placed[end].line == source)
            ++end;
        if (end == i) {
            wrapped.push_back(layout.lines[source]);
            continue;
        }
        // [i, end) is the line as set; cut it into lines that fit.
        for (std::size_t first = i; first < end;) {
            double origin = placed[first].left;
            double room = layout.room - (first == i ? layout.lines[source].indent.value_or(0) : 0) -
                          layout.lines[source].bullet.value_or(0);
            std::size_t next = end;
            for (std::size_t k = first + 1; k < end; ++k) {
                const Placed& p = placed[k];
                if (p.line_break || p.space || p.pair_tail || p.right - origin <= room) continue;
                std::size_t cut = k;
                for (std::size_t j = k; j > first; --j)
                    if (placed[j - 1].space) {
                        cut = j;
                        break;
                    }
                next = cut;
                break;
            }
            Line line;
            line.align = layout.lines[source].align;
            line.indent = layout.lines[source].indent;
            line.bullet = layout.lines[source].bullet;
            line.paragraph_start = first == i;
            for (std::size_t k = first; k < next; ++k) {
                Placed& p = placed[k];
                p.line = wrapped.size();
                p.left -= origin;
                p.right -= origin;
                line.width = std::max(line.width, p.right);
                // A break is as high as its font only on a line with nothing else on it.
                if (p.line_break && k > first) continue;
                line.ascent = std::max(line.ascent, p.ascent);
                line.descent = std::max(line.descent, p.descent);
            }
            wrapped.push_back(line);
            first = next;
        }
        i = end;
    }
    layout.lines = std::move(wrapped);
}

// Spreads the words of justified lines over the room they are set in: every line of a paragraph but
// its last, the gaps between its words (not the spaces hanging past its end) widened alike.
void justify(FieldLayout& layout) {
    std::vector<Placed>& placed = layout.placed;
    std::size_t i = 0;
    for (std::size_t line = 0; line < layout.lines.size(); ++line) {
        std::size_t first = i;
        while (i < placed.size() && placed[i].line == line)
            ++i;
        Line& shown = layout.lines[line];
        bool last = line + 1 == layout.lines.size() || layout.lines[line + 1].paragraph_start;
        if (last || shown.align != TextAlign::justify) continue;
        std::size_t end = i;
        while (end > first && (placed[end - 1].space || placed[end - 1].line_break))
            --end;
        if (end == first) continue;
        std::size_t gaps = 0;
        for (std::size_t k = first; k < end; ++k)
            gaps += placed[k].space;
        double room =
            layout.room - (shown.paragraph_start ? shown.indent.value_or(0) : 0) - shown.bullet.value_or(0);
        double spare = room - placed[end - 1].right;
        if (gaps == 0 || spare <= 0) continue;
        double shift = 0, gap = spare / double(gaps);
        for (std::size_t k = first; k < i; ++k) {
            placed[k].left += shift;
            if (placed[k].space && k < end) shift += gap;
            placed[k].right += shift;
        }
    }
}

FieldLayout layout_of(const EditText& field, const MovieFonts& fonts) {
    FieldLayout layout;
    for (std::size_t i = 0; i < field.runs().size(); ++i) {
        const TextRun& run = field.runs()[i];
        std::size_t first = layout.placed.size();
        // A password field shows, and so measures, an asterisk for every character but its breaks.
        std::u16string hidden;
        if (field.password) {
            hidden = run.text;
            for (char16_t& c : hidden)
                if (c != u'\r' && c != u'\n') c = u'*';
        }
        measure_into(layout.lines, field.password ? hidden : run.text, run.format, fonts, &layout.placed);
        for (std::size_t k = first; k < layout.placed.size(); ++k)
            layout.placed[k].run = i;
    }
    if (!field.runs().empty()) {
        const TextFormat& first = field.runs().front().format;
        layout.leading = first.leading.value_or(0);
        double block = first.block_indent.value_or(0);
        layout.left += first.left_margin.value_or(0) + block;
        double box = (field.bounds.x_max - field.bounds.x_min) / swf::twips_per_pixel;
        layout.room =
            box - 2 * gutter - first.left_margin.value_or(0) - first.right_margin.value_or(0) - block;
    }
    if (field.word_wrap && layout.room > 0) {
        wrap(layout);
        justify(layout);
    }
    return layout;
}

// The boundary nearest to `x` (from the box's left edge) on `line`.
std::size_t index_on_line(const FieldLayout& layout, std::size_t line, double x) {
    const std::vector<Placed>& placed = layout.placed;
    x -= layout.start(line);
    std::size_t nearest = placed.size();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (placed[i].line < line) continue;
        // Past the line's last character: before its break.
        if (placed[i].line > line || placed[i].line_break) return i;
        if (x < (placed[i].left + placed[i].right) / 2) return i;
        nearest = i + 1;
    }
    return nearest;
}

} // namespace

double FieldLayout::start(std::size_t line) const {
    if (line >= lines.size()) return left;
    double in =
        (lines[line].paragraph_start ? lines[line].indent.value_or(0) : 0) + lines[line].bullet.value_or(0);
    double spare = std::max(0.0, room - in - lines[line].width);
    TextAlign align = lines[line].align.value_or(TextAlign::left);
    return left + in + (align == TextAlign::right ? spare : align == TextAlign::center ? spare / 2 : 0);
}

double FieldLayout::top(std::size_t line) const {
    double y = gutter;
    for (std::size_t i = 0; i < line && i < lines.size(); ++i)
        y += lines[i].ascent + lines[i].descent + leading;
    return y;
}

FieldLayout lay_out_field(const EditText& field, const MovieFonts& fonts) {
    return layout_of(field, fonts);
}

std::string device_font_family(const std::string& name) {
    if (name == "_sans") return "sans-serif";
    if (name == "_serif") return "serif";
    if (name == "_typewriter") return "monospace";
    return name;
}

std::optional<DeviceFontFile> device_font_file(const std::string& name, bool bold, bool italic) {
    FaceCache& cache = FaceCache::instance();
    std::lock_guard lock(cache.mutex());
    return cache.file(name, bold, italic);
}

TextExtent measure_text(std::u16string_view text, const TextFormat& format, const MovieFonts& fonts,
                        std::optional<double> box_width) {
    FieldLayout layout;
    measure_into(layout.lines, text, format, fonts, &layout.placed);
    layout.leading = format.leading.value_or(0);
    if (box_width) {
        layout.room = *box_width - 2 * gutter;
        if (layout.room > 0) wrap(layout);
    }
    return extent_of(layout.lines, layout.leading);
}

TextExtent measure_field(const EditText& field, const MovieFonts& fonts) {
    if (field.runs().empty()) return {};
    FieldLayout layout = layout_of(field, fonts);
    return extent_of(layout.lines, layout.leading);
}

std::size_t character_at(const EditText& field, const MovieFonts& fonts, double x, double y) {
    FieldLayout layout = layout_of(field, fonts);
    if (layout.placed.empty()) return 0;
    // The line under the pointer: above the first is the first, below the last the last.
    std::size_t line = 0;
    while (line + 1 < layout.lines.size() && y >= layout.top(line + 1))
        ++line;
    return index_on_line(layout, line, x);
}

std::optional<std::size_t> character_on_line(const EditText& field, const MovieFonts& fonts, std::size_t line,
                                             double x) {
    FieldLayout layout = layout_of(field, fonts);
    if (layout.placed.empty() || line >= layout.lines.size()) return std::nullopt;
    return index_on_line(layout, line, x);
}

CaretPlace caret_place(const EditText& field, const MovieFonts& fonts, std::size_t index) {
    FieldLayout layout = layout_of(field, fonts);
    if (layout.placed.empty()) return {layout.start(0), gutter, 0, 0};
    std::size_t line = 0;
    double x = 0;
    if (index < layout.placed.size()) {
        line = layout.placed[index].line;
        x = layout.placed[index].left;
    } else {
        const Placed& last = layout.placed.back();
        line = last.line_break ? last.line + 1 : last.line;
        x = last.line_break ? 0 : last.right;
    }
    line = std::min(line, layout.lines.size() - 1);
    const Line& shown = layout.lines[line];
    return {layout.start(line) + x, layout.top(line), shown.ascent + shown.descent, line};
}

} // namespace mv::engine
