#pragma once
// Keyboard focus inside a movie: which clip or text field has it, what Selection.setFocus may give it
// to, and where the Tab key moves it. Every change tells the object losing focus (onKillFocus), the
// one gaining it (onSetFocus) and Selection's listeners (onSetFocus(old, new)).
//
// Focus that Tab moved onto a clip or button shows as a yellow rectangle round it (unless _focusrect
// is false), until focus moves by other means or the mouse button goes down.
//
// Tab order: when any candidate has a tabIndex, the candidates with one in ascending tabIndex (ties
// in display order); otherwise every candidate by where its top-left corner lies on the stage, row by
// row, where objects sharing a corner count once.

#include "avm1/object.h"
#include "mv/engine/display_object.h"
#include "mv/swf/geometry.h"

#include <memory>
#include <optional>
#include <vector>

namespace mv::engine {

class MovieClip;
class MovieScripts;

class FocusManager {
  public:
    explicit FocusManager(MovieScripts& scripts) : m_scripts(scripts) {}

    // The object holding focus, or null.
    DisplayObject* focused() const;
    // Its script object, or null.
    avm1::Object* focused_object();
    // Gives focus to `target` (null takes it away). False, changing nothing, when `target` cannot
    // take focus: a clip needs focusEnabled or a button handler, a text field must be editable or
    // selectable.
    bool set_focus(DisplayObject* target);
    // The Tab key: the next object in tab order (the previous one when `backward`).
    void move(bool backward);
    // Takes focus away when it sits in `object`, which a script is about to remove.
    void object_removed(const DisplayObject& object);
    // Takes focus away when it sits in `clip`, which the timeline has just removed. The timeline is
    // mid-change, so the listeners hear of it at the next deliver_loss().
    void clip_removed(const MovieClip& clip);
    void deliver_loss();
    // Takes focus away from an object that has been hidden.
    void visibility_changed();

    // Where the focus rectangle shows, in stage twips: round the focused object's extent. Nothing
    // when it does not show.
    std::optional<swf::Rect> focus_rect() const;
    // The mouse button went down: the rectangle goes.
    void pointer_pressed() { m_by_tab = false; }

    // The script object of a clip or text field; null for other kinds.
    avm1::Object* script_object(DisplayObject& object);
    // The main timeline's script object, where paths given to setFocus start.
    avm1::Object* root_object();

  private:
    void change_to(DisplayObject* next);
    // Focus moved by Tab: a button it lands on shows as under the pointer.
    void tab_to(DisplayObject* next);
    void notify(avm1::Object* old_object, avm1::Object* new_object);
    bool holds_focus(const DisplayObject& object) const;
    struct TabOrder {
        std::vector<std::shared_ptr<DisplayObject>> objects; // where focus may go with Tab
        bool by_index = false;                               // in tabIndex order; else by position, unsorted
    };
    TabOrder tab_order();
    bool tab_enabled(DisplayObject& object);

    MovieScripts& m_scripts;
    std::weak_ptr<DisplayObject> m_focused;
    avm1::Object* m_lost = nullptr; // what lost focus to a timeline removal, not yet told
    bool m_by_tab = false;          // focus is where Tab put it
};

} // namespace mv::engine
