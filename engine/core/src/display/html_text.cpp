#include "display/html_text.h"

#include "avm1/utf16.h"
#include "avm1/xml_parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

namespace mv::engine {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// An attribute's number as from_chars reads it, after the leading white space and a '+', which go
// from `text`.
template <class T> std::from_chars_result read_number(std::string_view& text, T& value) {
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return std::from_chars(text.data(), text.data() + text.size(), value);
}

std::optional<double> number(std::string_view text) {
    double value = 0;
    auto [end, error] = read_number(text, value);
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A FONT size: the whole number the text begins with (what follows it is ignored), nothing when it
// begins with none.
std::optional<double> font_size(std::string_view text) {
    long value = 0;
    auto [end, error] = read_number(text, value);
    if (error == std::errc::result_out_of_range) return text.front() == '-' ? -1e9 : 1e9;
    if (error != std::errc()) return std::nullopt;
    return double(value);
}

struct Tag {
    std::string name; // lower case, without the '/'
    bool closing = false;
    std::vector<std::pair<std::string, std::string>> attributes; // names in lower case

    const std::string* attribute(std::string_view wanted) const {
        for (const auto& [name, value] : attributes)
            if (name == wanted) return &value;
        return nullptr;
    }
};

// Reads the tag whose '<' is at html[pos]; moves pos past its '>'. Nothing when there is no '>'.
std::optional<Tag> read_tag(std::string_view html, std::size_t& pos) {
    std::size_t close = html.find('>', pos);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view body = html.substr(pos + 1, close - pos - 1);
    pos = close + 1;
    Tag tag;
    std::size_t i = 0;
    auto skip_space = [&] {
        while (i < body.size() && is_space(body[i]))
            ++i;
    };
    skip_space();
    if (i < body.size() && body[i] == '/') {
        tag.closing = true;
        ++i;
    }
    std::size_t start = i;
    while (i < body.size() && !is_space(body[i]) && body[i] != '/')
        ++i;
    tag.name = lower(body.substr(start, i - start));
    while (i < body.size()) {
        skip_space();
        start = i;
        while (i < body.size() && !is_space(body[i]) && body[i] != '=' && body[i] != '/')
            ++i;
        std::string name = lower(body.substr(start, i - start));
        if (name.empty()) {
            ++i;
            continue;
        }
        skip_space();
        std::string value;
        if (i < body.size() && body[i] == '=') {
            ++i;
            skip_space();
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                char quote = body[i++];
                std::size_t end = body.find(quote, i);
                if (end == std::string_view::npos) end = body.size();
                value = std::string(body.substr(i, end - i));
                i = std::min(end + 1, body.size());
            } else {
                start = i;
                while (i < body.size() && !is_space(body[i]))
                    ++i;
                value = std::string(body.substr(start, i - start));
            }
        }
        tag.attributes.emplace_back(std::move(name), std::move(value));
    }
    return tag;
}

void append_utf8(std::string& out, std::uint32_t code) {
    if (code == 0 || code > 0x10FFFF) return;
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | code >> 6);
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | code >> 12);
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | code >> 18);
        out += char(0x80 | (code >> 12 & 0x3F));
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// Decodes the entity whose '&' is at html[pos] into `out`, moving pos past its ';'. False (and
// nothing moved) when it is no entity this reader knows.
bool read_entity(std::string_view html, std::size_t& pos, std::string& out) {
    std::size_t end = html.find(';', pos);
    if (end == std::string_view::npos || end - pos > 10) return false;
    std::string name = lower(html.substr(pos + 1, end - pos - 1));
    std::uint32_t code = 0;
    if (name == "lt")
        code = '<';
    else if (name == "gt")
        code = '>';
    else if (name == "amp")
        code = '&';
    else if (name == "quot")
        code = '"';
    else if (name == "apos")
        code = '\'';
    else if (name == "nbsp")
        code = 0xA0;
    else if (name.size() > 1 && name[0] == '#') {
        bool hex = name[1] == 'x';
        std::string_view digits = std::string_view(name).substr(hex ? 2 : 1);
        auto [stop, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        if (error != std::errc() || stop != digits.data() + digits.size()) return false;
    } else {
        return false;
    }
    append_utf8(out, code);
    pos = end + 1;
    return true;
}

std::optional<std::uint32_t> color(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || text.empty()) return std::nullopt;
    return value & 0xFFFFFF;
}

class HtmlReader {
  public:
    HtmlReader(const TextFormat& base, const HtmlReadOptions& options) : m_format(base), m_options(options) {}

    std::vector<TextRun> read(std::string_view html) {
        std::size_t pos = 0;
        std::string segment; // the text since the last tag, entities decoded
        while (pos < html.size()) {
            char c = html[pos];
            if (c == '<') {
                if (html.substr(pos, 4) == "<!--") {
                    std::size_t end = html.find("-->", pos + 4);
                    pos = end == std::string_view::npos ? html.size() : end + 3;
                    continue;
                }
                text(segment);
                segment.clear();
                std::optional<Tag> tag = read_tag(html, pos);
                if (!tag) break; // no closing '>': the rest is no markup, and is dropped
                tag->closing ? close(*tag) : open(*tag);
            } else if (c == '&') {
                if (!read_entity(html, pos, segment)) {
                    segment += '&';
                    ++pos;
                }
            } else {
                std::size_t end = html.find_first_of("<&", pos);
                if (end == std::string_view::npos) end = html.size();
                segment += html.substr(pos, end - pos);
                pos = end;
            }
        }
        text(segment);
        flush_breaks();
        return std::move(m_runs);
    }

  private:
    struct Open {
        std::string name;
        TextFormat saved;
        std::size_t length = 0; // code units read before it opened
        bool joined = false;    // a paragraph inside an open one, which its text joins
    };

    void text(std::string_view utf8) {
        // Text between tags that is all white space goes, unless it is a space (no line break) between
        // two pieces of text on one line, as a space set in a format of its own between two words
        // (where movies keep those): that waits for the text after it.
        if (std::all_of(utf8.begin(), utf8.end(), is_space)) {
            bool breaks = utf8.find_first_of("\r\n") != std::string_view::npos;
            if (m_options.lone_spaces && !m_options.condense_white && !breaks && !m_line_start &&
                !utf8.empty())
                m_pending_space = TextRun{avm1::utf16::from_utf8(utf8), m_format};
            return;
        }
        std::string kept;
        if (m_options.condense_white) {
            // Elsewhere each run of white space becomes one space.
            bool last_space = false;
            for (char c : utf8) {
                if (is_space(c)) {
                    if (!last_space) kept += ' ';
                    last_space = true;
                } else {
                    kept += c;
                    last_space = false;
                }
            }
        } else {
            // Line breaks in the source stay, stored as the field stores them.
            for (std::size_t i = 0; i < utf8.size(); ++i) {
                if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
                kept += utf8[i] == '\n' ? '\r' : utf8[i];
            }
        }
        if (kept.empty()) return;
        flush_breaks();
        if (m_pending_space) add(std::move(m_pending_space->text), m_pending_space->format);
        m_pending_space.reset();
        // Text that ends in a line break leaves the next line to begin.
        m_line_start = kept.back() == '\r';
        add(avm1::utf16::from_utf8(kept), m_format);
    }

    void add(std::u16string text, const TextFormat& format) {
        m_length += text.size();
        if (!m_runs.empty() && m_runs.back().format == format)
            m_runs.back().text += text;
        else
            m_runs.push_back({std::move(text), format});
    }

    void flush_breaks() {
        for (const TextFormat& format : m_breaks)
            add(u"\r", format);
        m_breaks.clear();
    }

    // A paragraph ends here (white space waiting between tags is dropped); the break is written once
    // text follows it or the HTML ends. A list
    // item's break takes the format around it. A <p>'s takes that of its last character, or left
    // empty the enclosing font without the styles (bold, italic, underline, link) around it; and the
    // font of the last FONT left empty reaches it.
    void end_paragraph(bool closing_p) {
        m_pending_space.reset();
        if (!m_options.paragraph_breaks) {
            m_line_start = true;
            return;
        }
        TextFormat format = closing_p && !m_line_start && !m_runs.empty() ? m_runs.back().format : m_format;
        if (closing_p && m_empty_font) {
            format.font = m_empty_font->font;
            format.size = m_empty_font->size;
            format.color = m_empty_font->color;
            format.letter_spacing = m_empty_font->letter_spacing;
            format.kerning = m_empty_font->kerning;
        }
        if (closing_p && m_line_start) {
            format.bold = format.italic = format.underline = false;
            format.url = format.target = std::string();
        }
        m_breaks.push_back(std::move(format));
        m_line_start = true;
    }

    void open(const Tag& tag) {
        const std::string& n = tag.name;
        if (n == "br" || n == "sbr") {
            m_pending_space.reset();
            flush_breaks();
            if (m_options.paragraph_breaks) add(u"\r", m_format);
            m_line_start = true;
            return;
        }
        if (n != "p" && n != "li" && n != "font" && n != "b" && n != "i" && n != "u" && n != "a" &&
            n != "textformat" && n != "span")
            return; // unknown tags are skipped, their content kept
        // A paragraph inside an open one is no paragraph of its own: its text joins the open one.
        if (n == "p" &&
            std::any_of(m_open.begin(), m_open.end(), [](const Open& o) { return o.name == "p"; })) {
            m_open.push_back({n, m_format, m_length, true});
            return;
        }
        // A list item starts on a line of its own; a paragraph only ends one where it closes.
        if (n == "li" && !m_line_start) end_paragraph(false);
        m_open.push_back({n, m_format, m_length});
        if (n == "b") m_format.bold = true;
        if (n == "i") m_format.italic = true;
        if (n == "u") m_format.underline = true;
        if (n == "li") m_format.bullet = true;
        if (n == "p") {
            if (const std::string* align = tag.attribute("align")) {
                std::string a = lower(*align);
                if (a == "left") m_format.align = TextAlign::left;
                if (a == "right") m_format.align = TextAlign::right;
                if (a == "center") m_format.align = TextAlign::center;
                if (a == "justify") m_format.align = TextAlign::justify;
            }
        }
        if (n == "a") {
            if (const std::string* href = tag.attribute("href")) m_format.url = *href;
            if (const std::string* target = tag.attribute("target")) m_format.target = *target;
        }
        if (n == "font") {
            if (const std::string* face = tag.attribute("face")) m_format.font = *face;
            // Sizes are whole points from 1 to 127; a signed one is relative to the enclosing size.
            if (const std::string* size = tag.attribute("size"))
                if (auto v = font_size(*size)) {
                    bool relative = !size->empty() && (size->front() == '+' || size->front() == '-');
                    double points = relative ? m_format.size.value_or(12) + *v : *v;
                    m_format.size = std::clamp(points, 1.0, 127.0);
                }
            if (const std::string* c = tag.attribute("color"))
                if (auto v = color(*c)) m_format.color = *v;
            if (const std::string* spacing = tag.attribute("letterspacing"))
                if (auto v = number(*spacing)) m_format.letter_spacing = *v;
            const std::string* kerning = m_options.kerning ? tag.attribute("kerning") : nullptr;
            if (kerning)
                if (auto v = number(*kerning)) m_format.kerning = *v != 0;
        }
        if (n == "textformat") {
            auto read = [&](std::string_view name, std::optional<double>& member) {
                if (const std::string* value = tag.attribute(name))
                    if (auto v = number(*value)) member = *v;
            };
            read("leftmargin", m_format.left_margin);
            read("rightmargin", m_format.right_margin);
            read("indent", m_format.indent);
            read("blockindent", m_format.block_indent);
            read("leading", m_format.leading);
            if (const std::string* stops = tag.attribute("tabstops")) {
                std::vector<double> values;
                std::string_view rest = *stops;
                while (!rest.empty()) {
                    std::size_t comma = rest.find(',');
                    if (auto v = number(rest.substr(0, comma))) values.push_back(*v);
                    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
                }
                m_format.tab_stops = std::move(values);
            }
        }
    }

    void close(const Tag& tag) {
        auto it =
            std::find_if(m_open.rbegin(), m_open.rend(), [&](const Open& o) { return o.name == tag.name; });
        if (it == m_open.rend()) return;
        if (it->joined) {
            // A joined paragraph's </p> ends the one it joined, unless a list item opened between
            // them: then it ends nothing.
            auto real = std::find_if(std::next(it), m_open.rend(),
                                     [](const Open& o) { return o.name == "p" && !o.joined; });
            bool in_item = std::any_of(it, real, [](const Open& o) { return o.name == "li"; });
            if (in_item || real == m_open.rend()) {
                m_open.erase(std::next(it).base(), m_open.end());
                return;
            }
            it = real;
        }
        bool paragraph = tag.name == "p" || tag.name == "li";
        // A style closes only the innermost open tag: one closed across another stays open.
        if (!paragraph && it != m_open.rbegin()) return;
        if (paragraph) end_paragraph(tag.name == "p");
        if (tag.name == "font" && it->length == m_length) m_empty_font = m_format;
        // The break keeps the paragraph's format; what follows returns to the enclosing one.
        m_format = it->saved;
        m_open.erase(std::next(it).base(), m_open.end());
    }

    TextFormat m_format;
    HtmlReadOptions m_options;
    std::vector<Open> m_open;
    std::vector<TextRun> m_runs;
    std::vector<TextFormat> m_breaks;
    std::optional<TextRun> m_pending_space; // white space between tags, kept if text follows
    bool m_line_start = true;
    std::size_t m_length = 0;
    std::optional<TextFormat> m_empty_font;
};

// ---- Writing ----

std::string format_number(double value) {
    if (value == std::trunc(value) && std::abs(value) < 1e15) return std::to_string(std::int64_t(value));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

std::string format_color(std::uint32_t value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%06X", value & 0xFFFFFF);
    return buffer;
}

std::string escaped(std::u16string_view text) {
    return avm1::escape_xml(avm1::utf16::to_utf8(text));
}

std::string_view align_name(std::optional<TextAlign> align) {
    switch (align.value_or(TextAlign::left)) {
    case TextAlign::right:
        return "RIGHT";
    case TextAlign::center:
        return "CENTER";
    case TextAlign::justify:
        return "JUSTIFY";
    default:
        return "LEFT";
    }
}

// The FONT attributes of `f` that differ from `base` (all of them without a base).
std::string font_attributes(const TextFormat& f, const TextFormat* base) {
    std::string out;
    auto differs = [&](auto member) { return !base || f.*member != base->*member; };
    if (differs(&TextFormat::font))
        out += " FACE=\"" + escaped(avm1::utf16::from_utf8(f.font.value_or(""))) + "\"";
    if (differs(&TextFormat::size)) out += " SIZE=\"" + format_number(f.size.value_or(12)) + "\"";
    if (differs(&TextFormat::color)) out += " COLOR=\"" + format_color(f.color.value_or(0)) + "\"";
    if (differs(&TextFormat::letter_spacing))
        out += " LETTERSPACING=\"" + format_number(f.letter_spacing.value_or(0)) + "\"";
    if (differs(&TextFormat::kerning))
        out += std::string(" KERNING=\"") + (f.kerning.value_or(false) ? "1" : "0") + "\"";
    return out;
}

bool same_font(const TextFormat& a, const TextFormat& b) {
    return a.font == b.font && a.size == b.size && a.color == b.color &&
           a.letter_spacing == b.letter_spacing && a.kerning == b.kerning;
}

// Writes `text` inside the A, B, I and U tags its format asks for.
void write_styled(std::string& out, std::u16string_view text, const TextFormat& format) {
    std::string closers;
    if (!format.url.value_or("").empty()) {
        out += "<A HREF=\"" + escaped(avm1::utf16::from_utf8(*format.url)) + "\" TARGET=\"" +
               escaped(avm1::utf16::from_utf8(format.target.value_or(""))) + "\">";
        closers = "</A>";
    }
    for (auto [member, tag] :
         {std::pair{&TextFormat::bold, "B"}, {&TextFormat::italic, "I"}, {&TextFormat::underline, "U"}}) {
        if ((format.*member).value_or(false)) {
            out += "<" + std::string(tag) + ">";
            closers = "</" + std::string(tag) + ">" + closers;
        }
    }
    out += escaped(text);
    out += closers;
}

void write_paragraph(std::string& out, const std::vector<std::pair<std::u16string, TextFormat>>& pieces) {
    const TextFormat& first = pieces.front().second;
    std::string layout;
    auto attribute = [&](std::string_view name, const std::optional<double>& value) {
        if (value.value_or(0) != 0) layout += " " + std::string(name) + "=\"" + format_number(*value) + "\"";
    };
    attribute("LEFTMARGIN", first.left_margin);
    attribute("RIGHTMARGIN", first.right_margin);
    attribute("INDENT", first.indent);
    attribute("BLOCKINDENT", first.block_indent);
    attribute("LEADING", first.leading);
    if (first.tab_stops && !first.tab_stops->empty()) {
        std::string stops;
        for (double stop : *first.tab_stops)
            stops += (stops.empty() ? "" : ",") + format_number(stop);
        layout += " TABSTOPS=\"" + stops + "\"";
    }
    if (!layout.empty()) out += "<TEXTFORMAT" + layout + ">";
    bool bullet = first.bullet.value_or(false);
    out += bullet ? "<LI>" : "<P ALIGN=\"" + std::string(align_name(first.align)) + "\">";
    out += "<FONT" + font_attributes(first, nullptr) + ">";
    // FONT tags nest: a piece in the font of an enclosing level closes back to it, any other opens
    // a level with what differs from the innermost one.
    std::vector<TextFormat> levels{first};
    for (const auto& [text, format] : pieces) {
        auto same = std::find_if(levels.begin(), levels.end(),
                                 [&format = format](const TextFormat& l) { return same_font(l, format); });
        if (same != levels.end()) {
            for (auto it = std::next(same); it != levels.end(); ++it)
                out += "</FONT>";
            levels.erase(std::next(same), levels.end());
        } else {
            out += "<FONT" + font_attributes(format, &levels.back()) + ">";
            levels.push_back(format);
        }
        write_styled(out, text, format);
    }
    for (std::size_t i = 0; i < levels.size(); ++i)
        out += "</FONT>";
    out += bullet ? "</LI>" : "</P>";
    if (!layout.empty()) out += "</TEXTFORMAT>";
}

} // namespace

std::vector<TextRun> read_html(std::string_view html, const TextFormat& base,
                               const HtmlReadOptions& options) {
    return HtmlReader(base, options).read(html);
}

std::string write_html(const std::vector<TextRun>& runs) {
    std::string out;
    std::vector<std::pair<std::u16string, TextFormat>> paragraph;
    for (const TextRun& run : runs) {
        std::u16string_view text = run.text;
        while (!text.empty()) {
            std::size_t cut = text.find(u'\r');
            std::u16string_view piece = text.substr(0, cut);
            if (!piece.empty() || cut != std::u16string_view::npos)
                paragraph.emplace_back(std::u16string(piece), run.format);
            if (cut == std::u16string_view::npos) break;
            write_paragraph(out, paragraph);
            paragraph.clear();
            text.remove_prefix(cut + 1);
        }
    }
    if (!paragraph.empty()) write_paragraph(out, paragraph);
    return out;
}

} // namespace mv::engine
