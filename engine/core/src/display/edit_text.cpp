#include "mv/engine/edit_text.h"

#include <algorithm>

namespace mv::engine {

namespace {

constexpr double twips = swf::twips_per_pixel;

std::u16string normalized_breaks(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        out.push_back(text[i] == u'\n' ? u'\r' : text[i]);
    }
    return out;
}

// The members that belong to a paragraph rather than to characters.
TextFormat paragraph_part(const TextFormat& f) {
    TextFormat p;
    p.align = f.align;
    p.left_margin = f.left_margin;
    p.right_margin = f.right_margin;
    p.indent = f.indent;
    p.block_indent = f.block_indent;
    p.leading = f.leading;
    p.bullet = f.bullet;
    p.tab_stops = f.tab_stops;
    return p;
}

TextFormat character_part(const TextFormat& f) {
    TextFormat c = f;
    c.align.reset();
    c.left_margin.reset();
    c.right_margin.reset();
    c.indent.reset();
    c.block_indent.reset();
    c.leading.reset();
    c.bullet.reset();
    c.tab_stops.reset();
    return c;
}

// Splits the runs so that one starts at `position`; returns its index.
std::size_t split_at(std::vector<TextRun>& runs, std::size_t position) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        std::size_t size = runs[i].text.size();
        if (position == start) return i;
        if (position < start + size) {
            TextRun tail{runs[i].text.substr(position - start), runs[i].format};
            runs[i].text.resize(position - start);
            runs.insert(runs.begin() + std::ptrdiff_t(i) + 1, std::move(tail));
            return i + 1;
        }
        start += size;
    }
    return runs.size();
}

} // namespace

EditText::EditText(swf::CharacterId id, const swf::Rect& field_bounds)
    : DisplayObject(DisplayKind::edit_text, id), bounds(field_bounds) {}

EditText::EditText(const swf::EditTextDefinition& d, std::optional<std::string> font_name)
    : DisplayObject(DisplayKind::edit_text, d.id), bounds(d.bounds) {
    type = d.read_only ? Type::dynamic : Type::input;
    auto_size = d.auto_size ? AutoSize::left : AutoSize::none;
    html = d.html;
    multiline = d.multiline;
    word_wrap = d.word_wrap;
    selectable = !d.no_select;
    password = d.password;
    embed_fonts = d.use_outlines;
    border = background = d.border;
    if (d.max_length && *d.max_length > 0) max_chars = *d.max_length;
    variable = d.variable_name;
    if (font_name) m_new_format.font = std::move(font_name);
    m_new_format.size = d.font_height / twips;
    if (d.color) m_new_format.color = std::uint32_t(d.color->r) << 16 | d.color->g << 8 | d.color->b;
    if (d.layout) {
        static constexpr TextAlign aligns[] = {TextAlign::left, TextAlign::right, TextAlign::center,
                                               TextAlign::justify};
        m_new_format.align = aligns[std::min<std::size_t>(d.layout->align, 3)];
        m_new_format.left_margin = d.layout->left_margin / twips;
        m_new_format.right_margin = d.layout->right_margin / twips;
        m_new_format.indent = d.layout->indent / twips;
        m_new_format.leading = d.layout->leading / twips;
    }
}

std::u16string EditText::text() const {
    std::u16string all;
    for (const TextRun& run : m_runs)
        all += run.text;
    return all;
}

std::size_t EditText::length() const {
    std::size_t size = 0;
    for (const TextRun& run : m_runs)
        size += run.text.size();
    return size;
}

void EditText::set_text(std::u16string_view text) {
    m_runs.clear();
    std::u16string normalized = normalized_breaks(text);
    if (!normalized.empty()) m_runs.push_back({std::move(normalized), m_new_format});
    clamp_selection();
}

void EditText::replace_text(std::size_t begin, std::size_t end, std::u16string_view text) {
    std::size_t size = length();
    end = std::min(end, size);
    begin = std::min(begin, end);
    std::size_t first = split_at(m_runs, begin);
    std::size_t last = split_at(m_runs, end);
    m_runs.erase(m_runs.begin() + std::ptrdiff_t(first), m_runs.begin() + std::ptrdiff_t(last));
    std::u16string normalized = normalized_breaks(text);
    if (!normalized.empty())
        m_runs.insert(m_runs.begin() + std::ptrdiff_t(first), TextRun{std::move(normalized), m_new_format});
    merge_runs();
    clamp_selection();
}

void EditText::set_runs(std::vector<TextRun> runs) {
    m_runs = std::move(runs);
    for (TextRun& run : m_runs)
        run.text = normalized_breaks(run.text);
    merge_runs();
    clamp_selection();
}

TextFormat EditText::format_of(std::size_t begin, std::size_t end) const {
    if (m_runs.empty()) return m_new_format;
    std::size_t size = length();
    begin = std::min(begin, size);
    end = std::min(std::max(end, begin), size);
    if (begin == end) {
        if (begin == size) return m_runs.back().format;
        ++end;
    }
    std::optional<TextFormat> shared;
    std::size_t start = 0;
    for (const TextRun& run : m_runs) {
        std::size_t stop = start + run.text.size();
        if (stop > begin && start < end) {
            if (shared)
                shared->intersect(run.format);
            else
                shared = run.format;
        }
        start = stop;
    }
    return shared.value_or(m_new_format);
}

void EditText::set_format(std::size_t begin, std::size_t end, const TextFormat& format) {
    std::size_t size = length();
    end = std::min(end, size);
    begin = std::min(begin, end);
    if (begin == end) return;
    std::u16string all = text();
    // Character members over the range itself...
    std::size_t first = split_at(m_runs, begin);
    std::size_t last = split_at(m_runs, end);
    TextFormat characters = character_part(format);
    for (std::size_t i = first; i < last; ++i)
        m_runs[i].format.apply(characters);
    // ...paragraph members over every paragraph the range touches.
    TextFormat paragraph = paragraph_part(format);
    std::size_t para_begin = begin == 0 ? std::u16string::npos : all.rfind(u'\r', begin - 1);
    para_begin = para_begin == std::u16string::npos ? 0 : para_begin + 1;
    std::size_t para_end = all.find(u'\r', end - 1);
    para_end = para_end == std::u16string::npos ? size : para_end + 1;
    first = split_at(m_runs, para_begin);
    last = split_at(m_runs, para_end);
    for (std::size_t i = first; i < last; ++i)
        m_runs[i].format.apply(paragraph);
    merge_runs();
}

void EditText::select(std::size_t anchor, std::size_t caret) {
    m_selection = {anchor, caret};
    clamp_selection();
}

void EditText::clamp_selection() {
    std::size_t size = length();
    m_selection.anchor = std::min(m_selection.anchor, size);
    m_selection.caret = std::min(m_selection.caret, size);
    if (composition) {
        composition->end = std::min(composition->end, size);
        composition->begin = std::min(composition->begin, composition->end);
    }
}

void EditText::merge_runs() {
    std::vector<TextRun> merged;
    for (TextRun& run : m_runs) {
        if (run.text.empty()) continue;
        if (!merged.empty() && merged.back().format == run.format)
            merged.back().text += run.text;
        else
            merged.push_back(std::move(run));
    }
    m_runs = std::move(merged);
}

} // namespace mv::engine
