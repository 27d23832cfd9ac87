#pragma once
// What the user does to the text field that has focus: typing, the editing keys and commands, the
// clipboard, input-method compositions and selecting with the pointer. Only input fields change;
// a selectable dynamic field only selects. Every change of the text tells the field's onChanged
// method, then its listeners (TextField.addListener), with the field as argument.
//
// Typed and pasted text passes the field's `restrict` and is cut to its maxChars. A composition
// shows in the field as it is typed and counts as typed when focus leaves; an empty one removes
// what it showed. Typing and moving the caret scroll the field as little as keeps the caret in view.

#include "mv/engine/edit_text.h"
#include "mv/engine/input_event.h"
#include "mv/swf/geometry.h"

#include <memory>

#include <string>
#include <string_view>

namespace mv::engine {

class MovieScripts;

class TextEditor {
  public:
    explicit TextEditor(MovieScripts& scripts) : m_scripts(scripts) {}

    // A character typed into the focused field; false when no field took it.
    bool type(char32_t c);
    // An editing key (Backspace, Delete, the arrows, Home, End, Enter) pressed; false when it was
    // no such key or nothing has focus. `shift` extends the selection.
    bool key_down(const Key& key, bool shift);
    // An editing command by name: Paste, Copy, Cut, SelectAll, Backspace, Delete, Enter, and
    // Move... (the caret) or Select... (the selection's end) with Left, Right, Up, Down, LineStart or
    // LineEnd. Up from the first line goes to the start, Down from the last to the end.
    bool command(std::string_view name);
    void preedit(std::string_view utf8);
    void set_clipboard(std::string_view utf8) { m_clipboard = utf8; }

    // Focus moves to `field`: all its text is selected.
    void focus_gained(EditText& field);
    // Focus leaves `field`: a composition in it stays as typed, and the selection goes to the start.
    void focus_lost(EditText& field);

    // The pointer pressed at `stage` (twips) where nothing else answers it. On a selectable field
    // that field takes focus and the caret goes to the character boundary nearest the pointer;
    // moving with the button down then selects up to the pointer. Elsewhere a focused field loses
    // focus. False when no field was pressed.
    bool press(swf::Point stage);
    void drag(swf::Point stage);
    void release() { m_pressed.reset(); }
    // The topmost field whose box lies under `stage` (one that can be selected, when `selectable`),
    // on any level.
    std::shared_ptr<EditText> field_under(swf::Point stage, bool selectable);

  private:
    // The focused field when it is one; `editable` asks for an input field.
    EditText* focused_field(bool editable);
    // Replaces the selection with `text`, after `restrict` and maxChars; false when nothing changed.
    bool insert(EditText& field, std::u16string_view text);
    // Removes the selection, or the character before (`forward`: after) the caret.
    bool erase(EditText& field, bool forward);
    void changed(EditText& field);
    std::size_t index_at(const EditText& field, swf::Point stage) const;

    MovieScripts& m_scripts;
    std::string m_clipboard; // UTF-8
    std::weak_ptr<EditText> m_pressed;
};

} // namespace mv::engine
