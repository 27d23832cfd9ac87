#pragma once
// A text field: one a DefineEditText tag placed on a timeline, or one a script made with
// createTextField. It holds what the definition says (bounds, flags, layout, the timeline variable it
// shows) and what scripts change since: the text as runs, each with its complete format, and the
// field's settings. The renderer draws the runs; scripts reach the field through its script object.
//
// Text is kept in UTF-16 code units, the units scripts index it in. Line breaks are stored as '\r',
// as the reference player keeps them.

#include "mv/engine/display_object.h"
#include "mv/engine/display_visitor.h"
#include "mv/engine/text_format.h"
#include "mv/swf/edit_text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv::engine {

struct TextRun {
    std::u16string text;
    TextFormat format; // every member set
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

class EditText final : public DisplayObject, public std::enable_shared_from_this<EditText> {
  public:
    enum class Type { dynamic, input };
    enum class AutoSize { none, left, center, right };

    // A field made by script: `bounds` in twips, empty, in the default format.
    EditText(swf::CharacterId id, const swf::Rect& bounds);
    // A field as its definition describes it; `font_name` is the name of the definition's font, when
    // the movie defines it. HTML initial text is left to the caller, which owns the parser.
    EditText(const swf::EditTextDefinition& definition, std::optional<std::string> font_name);

    void accept(DisplayVisitor& visitor) const override { visitor.visit(*this); }

    // --- Text ---
    const std::vector<TextRun>& runs() const { return m_runs; }
    std::u16string text() const;
    std::size_t length() const;
    // Replaces all text; it takes the new-text format. Line feeds and CR LF pairs become '\r'.
    void set_text(std::u16string_view text);
    // Replaces the code units [begin, end) (clamped to the text) with `text` in the new-text format.
    void replace_text(std::size_t begin, std::size_t end, std::u16string_view text);
    // Replaces all text with the runs given (as the HTML reader makes them); empty runs are dropped.
    void set_runs(std::vector<TextRun> runs);
    // The format the code units [begin, end) share; an empty range reads the unit at `begin` (or the
    // last one).
    TextFormat format_of(std::size_t begin, std::size_t end) const;
    // Applies `format`'s set members to [begin, end); paragraph members to whole paragraphs.
    void set_format(std::size_t begin, std::size_t end, const TextFormat& format);
    // What text typed or set from now on gets.
    const TextFormat& new_text_format() const { return m_new_format; }
    void set_new_text_format(const TextFormat& format) { m_new_format.apply(format); }

    // --- Settings ---
    swf::Rect bounds; // twips, in the field's own space
    Type type = Type::dynamic;
    AutoSize auto_size = AutoSize::none;
    bool html = false, multiline = false, word_wrap = false, selectable = true, password = false;
    bool condense_white = false, embed_fonts = false, border = false, background = false;
    bool mouse_wheel_enabled = true;
    // The text was last set as HTML (its definition's, or htmlText while html was on): htmlText
    // reads it as markup even once html is off.
    bool text_from_html = false;
    std::uint32_t border_color = 0x000000, background_color = 0xFFFFFF;
    std::optional<std::uint16_t> max_chars;   // none: no limit
    std::optional<std::string> restrict_text; // none: any character may be typed
    std::string variable;                     // the timeline variable the field shows, or empty
    std::int32_t scroll = 1, hscroll = 0;

    // --- Editing ---
    // The selection, in code units: it runs from where it was begun (`anchor`) to the caret, where
    // typing goes. Every change of the text keeps both inside it.
    struct Selection {
        std::size_t anchor = 0, caret = 0;
        std::size_t begin() const { return anchor < caret ? anchor : caret; }
        std::size_t end() const { return anchor < caret ? caret : anchor; }
        bool empty() const { return anchor == caret; }
    };
    const Selection& selection() const { return m_selection; }
    // Sets the selection, clamped to the text; the caret goes to `caret`.
    void select(std::size_t anchor, std::size_t caret);
    // The text an input method is still composing, shown in the field as typed: [begin, end).
    struct Composition {
        std::size_t begin = 0, end = 0;
    };
    std::optional<Composition> composition;

  private:
    void merge_runs();
    void clamp_selection();

    std::vector<TextRun> m_runs;
    TextFormat m_new_format = TextFormat::field_default();
    Selection m_selection;
};

} // namespace mv::engine
