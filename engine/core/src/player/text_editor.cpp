/*
 * Turns typed characters, keys, named commands and pointer events into edits and selections of a
 * text field. Keys become commands; typing and Paste go through insert, and the deleting commands
 * through erase. When one of these alters the text, changed writes the bound variable, refits the
 * box, shows the caret and runs the handlers. The focused field is looked up on each call, while
 * press leaves a weak reference for drag. Positions count UTF-16 units, but text is filtered by
 * code point.
 */
#include "player/text_editor.h"

#include "avm1/utf16.h"
#include "avm1/vm.h"
#include "display/text_metrics.h"
#include "display/text_restrict.h"
#include "mv/engine/display_geometry.h"
#include "mv/engine/movie_clip.h"
#include "player/movie_scripts.h"
#include "player/text_field_object.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace mv::engine {

namespace {

bool high_surrogate(char16_t c) {
    return c >= 0xD800 && c < 0xDC00;
}
bool low_surrogate(char16_t c) {
    return c >= 0xDC00 && c < 0xE000;
}

// Joins surrogate pairs so that `restrict` sees whole characters. A surrogate without its partner
// passes through as its own value.
std::u32string code_points(std::u16string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // For D83D DE00 this gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The ++i consumes the
        // low half, so the loop does not visit it again.
        if (high_surrogate(text[i]) && i + 1 < text.size() && low_surrogate(text[i + 1]))
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        out.push_back(c);
    }
    return out;
}

void append_code_point(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(char16_t(c));
        return;
    }
    // The reverse of code_points: 0x1F600 leaves 0xF600, whose top ten bits 0x3D give D83D and low
    // ten bits 0x200 give DE00.
    c -= 0x10000;
    out.push_back(char16_t(0xD800 + (c >> 10)));
    out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
}

// The position one character before or after `at`, a surrogate pair counting as one.
std::size_t step(std::u16string_view text, std::size_t at, bool forward) {
    if (forward) {
        if (at >= text.size()) return text.size();
        return at + (high_surrogate(text[at]) && at + 1 < text.size() && low_surrogate(text[at + 1]) ? 2 : 1);
    }
    if (at == 0) return 0;
    return at - (at >= 2 && low_surrogate(text[at - 1]) && high_surrogate(text[at - 2]) ? 2 : 1);
}

// The topmost visible field in `clip` whose box lies under `stage` (and that can be selected, when
// `selectable`).
std::shared_ptr<EditText> field_at(MovieClip& clip, swf::Point stage, bool selectable) {
    const auto& objects = clip.display_list().objects();
    // Runs from the highest depth down, so the first hit is the topmost. A nested clip is searched
    // at its own place in that order, and one without a hit lets the search go on to lower depths.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        DisplayObject& child = *it->second;
        if (!child.visible || child.is_mask()) continue;
        if (MovieClip* nested = child.as_movie_clip()) {
            if (auto found = field_at(*nested, stage, selectable)) return found;
            continue;
        }
        if (child.kind() != DisplayKind::edit_text) continue;
        auto& field = static_cast<EditText&>(child);
        if (selectable && !field.selectable && field.type != EditText::Type::input) continue;
        // The point is brought into the field's own space, so the box test holds for rotated and
        // scaled fields too. A field whose matrix has no inverse cannot be hit.
        std::optional<swf::Matrix> to_local = inverse(world_matrix(field));
        if (!to_local) continue;
        swf::Point p = to_local->apply(stage);
        const swf::Rect& b = field.bounds;
        if (p.x >= b.x_min && p.x <= b.x_max && p.y >= b.y_min && p.y <= b.y_max)
            return field.shared_from_this();
    }
    return nullptr;
}

} // namespace

// Null when nothing has focus, when the focus is on something other than a text field, or when an
// input field is asked for and this is not one.
EditText* TextEditor::focused_field(bool editable) {
    DisplayObject* focused = m_scripts.focus().focused();
    if (!focused || focused->kind() != DisplayKind::edit_text) return nullptr;
    auto& field = static_cast<EditText&>(*focused);
    if (editable && field.type != EditText::Type::input) return nullptr;
    return &field;
}

bool TextEditor::type(char32_t c) {
    // Control characters arrive as keys.
    if (c < 0x20 || c == 0x7F) return false;
    EditText* field = focused_field(true);
    if (!field) return false;
    std::u16string text;
    append_code_point(text, c);
    // An input field takes the character even if `restrict` or maxChars keeps it out: the result
    // is still true, but no handler hears of a change.
    if (insert(*field, text)) changed(*field);
    return true;
}

bool TextEditor::key_down(const Key& key, bool shift) {
    static constexpr std::pair<std::string_view, std::string_view> moves[] = {
        {"Left", "Left"},   {"Right", "Right"}, {"Home", "LineStart"},
        {"End", "LineEnd"}, {"Up", "Up"},       {"Down", "Down"},
    };
    // A key that carries a character is left to type, so the same press is not handled twice.
    if (!key.name.empty() && key.character == 0) {
        for (auto [name, move] : moves)
            if (key.name == name) return command(std::string(shift ? "Select" : "Move") + std::string(move));
        if (key.name == "Backspace" || key.name == "Delete") return command(key.name);
        if (key.name == "Enter" || key.name == "Return") return command("Enter");
    }
    return false;
}

bool TextEditor::command(std::string_view name) {
    EditText* field = focused_field(false);
    if (!field) return false;
    bool editable = field->type == EditText::Type::input;
    // Text and selection are copied up front; move and the clipboard step work from this state
    // before any edit.
    std::u16string text = field->text();
    EditText::Selection s = field->selection();
    auto move = [&](std::string_view what, bool extend) {
        std::size_t to = s.caret;
        // Without extending, a selection collapses to its near side: with 2 to 5 selected, Left
        // goes to 2 and Right to 5. With Shift, or with nothing selected, the caret steps one
        // character.
        if (what == "Left") to = !extend && !s.empty() ? s.begin() : step(text, s.caret, false);
        if (what == "Right") to = !extend && !s.empty() ? s.end() : step(text, s.caret, true);
        auto at = [&] { return caret_place(*field, m_scripts.fonts(), s.caret); };
        if (what == "LineStart" || what == "LineEnd") {
            // The ends of the line as shown, wrapped or not.
            double edge = what == "LineStart" ? -1e9 : 1e9;
            to = character_on_line(*field, m_scripts.fonts(), at().line, edge).value_or(s.caret);
        }
        if (what == "Up" || what == "Down") {
            // The nearest boundary on the line above or below; the first and last lines end there.
            bool down = what == "Down";
            CaretPlace from = at();
            std::optional<std::size_t> found;
            if (down || from.line > 0)
                found = character_on_line(*field, m_scripts.fonts(), down ? from.line + 1 : from.line - 1,
                                          from.x);
            to = found.value_or(down ? text.size() : 0);
        }
        // Extending keeps the anchor and moves just the caret end; otherwise both ends meet at the
        // new place.
        field->select(extend ? s.anchor : to, to);
        m_scripts.object_of(*field).show_caret();
        return true;
    };
    if (name.starts_with("Move")) return move(name.substr(4), false);
    // SelectAll shares the prefix but names no movement, so it is kept out here.
    if (name.starts_with("Select") && name != "SelectAll") return move(name.substr(6), true);
    if (name == "SelectAll") {
        field->select(0, text.size());
        return true;
    }
    // Nothing leaves a password field.
    if ((name == "Copy" || name == "Cut") && !field->password && !s.empty())
        m_clipboard = avm1::utf16::to_utf8(std::u16string_view(text).substr(s.begin(), s.end() - s.begin()));
    if (name == "Copy") return true;
    // The commands below alter text, so a field that is not an input field stops here.
    if (!editable) return false;
    bool edited = false;
    if (name == "Cut")
        edited = !field->password && erase(*field, false);
    else if (name == "Paste")
        edited = insert(*field, avm1::utf16::from_utf8(m_clipboard));
    else if (name == "Backspace" || name == "Delete")
        edited = erase(*field, name == "Delete");
    else if (name == "Enter")
        edited = field->multiline && insert(*field, u"\r");
    else
        return false;
    if (edited) changed(*field);
    return true;
}

bool TextEditor::insert(EditText& field, std::u16string_view text) {
    std::optional<TextRestrict> restrict;
    if (field.restrict_text) restrict.emplace(code_points(avm1::utf16::from_utf8(*field.restrict_text)));
    EditText::Selection s = field.selection();
    // No maxChars means no limit. With one, the selected text does not count, as it is about to be
    // replaced: a limit of 10, a length of 8 and 3 selected leave room for 5. A field already past
    // its limit gets 0, which keeps the unsigned subtraction from wrapping.
    std::size_t room = std::u16string::npos;
    if (field.max_chars) {
        std::size_t kept = field.length() - (s.end() - s.begin());
        room = *field.max_chars > kept ? *field.max_chars - kept : 0;
    }
    std::u16string admitted;
    std::u32string given = code_points(text);
    for (std::size_t i = 0; i < given.size(); ++i) {
        char32_t c = given[i];
        if (c == u'\n' && i > 0 && given[i - 1] == u'\r') continue; // CR LF is one break
        // Line breaks are held as a single CR. They skip `restrict`, and a single-line field drops
        // them while keeping the text around them.
        if (c == u'\n') c = u'\r';
        if (c == u'\r' && !field.multiline) continue;
        std::optional<char32_t> kept =
            c == u'\r' || !restrict ? std::optional<char32_t>(c) : restrict->admit(c);
        if (!kept) continue;
        // Uses the character admit returned, which need not be the one given.
        std::u16string units;
        append_code_point(units, *kept);
        // Stops at the first character that does not fit, so a surrogate pair is not split and no
        // later, shorter character slips in after a gap.
        if (admitted.size() + units.size() > room) break;
        admitted += units;
    }
    // False when there is nothing to add and nothing selected to replace.
    if (admitted.empty() && s.empty()) return false;
    field.replace_text(s.begin(), s.end(), admitted);
    std::size_t caret = s.begin() + admitted.size();
    field.select(caret, caret);
    return true;
}

bool TextEditor::erase(EditText& field, bool forward) {
    EditText::Selection s = field.selection();
    std::size_t begin = s.begin(), end = s.end();
    // With no selection the range grows by one character from the caret. At the start going back,
    // or at the end going forward, step does not move, so the range stays empty and the result is
    // false.
    if (s.empty()) {
        std::u16string text = field.text();
        (forward ? end : begin) = step(text, s.caret, forward);
    }
    if (begin == end) return false;
    field.replace_text(begin, end, u"");
    field.select(begin, begin);
    return true;
}

void TextEditor::changed(EditText& field) {
    TextFieldObject& object = m_scripts.object_of(field);
    // The variable is written first, so handlers that read it find the new text. The box is fitted
    // before the caret is shown because the visible width comes from the box. show_caret may
    // scroll and so run onScroller handlers ahead of onChanged.
    object.write_variable();
    object.fit_to_text();
    object.show_caret();
    avm1::Vm& vm = m_scripts.vm();
    avm1::Value args[] = {avm1::Value(static_cast<avm1::Object*>(&object))};
    vm.call_method(object, "onChanged", args);
    // The handlers may add or remove listeners: those of the moment hear it.
    std::vector<avm1::Value> listeners = object.listeners();
    for (const avm1::Value& listener : listeners)
        if (avm1::Object* target = listener.object_or_null()) vm.call_method(*target, "onChanged", args);
}

void TextEditor::preedit(std::string_view utf8) {
    EditText* field = focused_field(true);
    if (!field) return;
    std::u16string text = avm1::utf16::from_utf8(utf8);
    EditText::Selection s = field->selection();
    // The first call replaces the selection and later ones replace what the last call showed. With
    // the caret at 4, "ka" covers 4 to 6; "kan" then replaces that and covers 4 to 7; an empty
    // text removes it and ends the composition. No handler is told here: focus_lost calls changed
    // if a composition is still open.
    std::size_t begin = field->composition ? field->composition->begin : s.begin();
    std::size_t end = field->composition ? field->composition->end : s.end();
    if (text.empty() && !field->composition) return;
    field->replace_text(begin, end, text);
    field->select(begin + text.size(), begin + text.size());
    if (text.empty())
        field->composition.reset();
    else
        field->composition = EditText::Composition{begin, begin + text.size()};
}

void TextEditor::focus_gained(EditText& field) {
    field.select(0, field.length());
}

void TextEditor::focus_lost(EditText& field) {
    // Noted before the reset, so that changed runs last, when the composition is closed and the
    // selection settled.
    bool composing = field.composition.has_value();
    field.composition.reset();
    field.select(0, 0);
    if (composing) changed(field);
}

std::size_t TextEditor::index_at(const EditText& field, swf::Point stage) const {
    std::optional<swf::Matrix> to_local = inverse(world_matrix(field));
    // Without an inverse the pointer has no place in the field, so the caret stays where it is.
    if (!to_local) return field.selection().caret;
    swf::Point local = to_local->apply(stage);
    return character_at(field, m_scripts.fonts(), (local.x - field.bounds.x_min) / swf::twips_per_pixel,
                        (local.y - field.bounds.y_min) / swf::twips_per_pixel);
}

std::shared_ptr<EditText> TextEditor::field_under(swf::Point stage, bool selectable) {
    // Higher levels lie over lower ones and the main timeline.
    std::shared_ptr<EditText> field;
    std::vector<std::shared_ptr<MovieClip>> levels = m_scripts.loader().levels();
    for (auto level = levels.rbegin(); level != levels.rend() && !field; ++level)
        field = field_at(**level, stage, selectable);
    if (!field) field = field_at(m_scripts.root_clip(), stage, selectable);
    return field;
}

bool TextEditor::press(swf::Point stage) {
    std::shared_ptr<EditText> field = field_under(stage, true);
    if (!field) {
        if (focused_field(false)) m_scripts.focus().set_focus(nullptr);
        return false;
    }
    // Moving focus can run handlers that take the field off the stage, so its parent is checked
    // afterwards; the shared pointer keeps it alive meanwhile. The caret is placed after this, as
    // gaining focus selects all the text.
    if (!m_scripts.focus().set_focus(field.get()) || !field->parent()) return false;
    m_pressed = field;
    std::size_t at = index_at(*field, stage);
    field->select(at, at);
    return true;
}

void TextEditor::drag(swf::Point stage) {
    std::shared_ptr<EditText> field = m_pressed.lock();
    if (!field || !field->parent()) return;
    // The anchor stays where the press put it, so the selection can run either way from there. A
    // field that has gone or lost its parent ends the drag quietly.
    field->select(field->selection().anchor, index_at(*field, stage));
}

} // namespace mv::engine
