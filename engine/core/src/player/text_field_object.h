#pragma once
// The script object of a text field: what `parent.field` names. Like a clip's object it holds its
// field weakly; once the field has left the stage, field() is null, display properties read as
// undefined and TextField's members do nothing.
//
// Display properties (_x, _width, _name, _target, ...) are computed here; the TextField members
// (text, htmlText, border, ...) are getters and setters on TextField.prototype, which reach the field
// through this object.

#include "avm1/object.h"
#include "display/text_metrics.h"
#include "mv/engine/edit_text.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv::engine {

class MovieScripts;

class TextFieldObject final : public avm1::Object {
  public:
    TextFieldObject(avm1::Object* prototype, MovieScripts& scripts, const std::shared_ptr<EditText>& field);

    // The field, or null once it has left the stage.
    EditText* field() const;
    MovieScripts& scripts() { return m_scripts; }

    // The field's text, after taking the value of the timeline variable it shows, if any.
    std::u16string current_text();
    // Sets the text (as HTML when `as_html` and the field is an HTML one) and writes it to the bound
    // variable.
    void set_text(std::string_view utf8, bool as_html);
    // The text as htmlText reads it (the plain text for a field that is not an HTML one).
    std::string html_text();
    // Removes the field from its clip when a script made it.
    void remove();

    // avm1::Object
    std::optional<avm1::Value> get_computed(avm1::Vm& vm, std::string_view name, int swf_version) override;
    bool set_computed(avm1::Vm& vm, std::string_view name, const avm1::Value& value,
                      int swf_version) override;
    std::optional<std::string> display_path() const override;
    // A field a timeline placed is copied from its definition into its place (matrix and colour;
    // what scripts changed, filters too, stays behind); one a script made has no definition and
    // makes no copy.
    void clone_display(std::string_view name, int depth) override;
    void trace(avm1::Tracer& tracer) override;

    // Members the field keeps for scripts without acting on them yet (tabIndex, styleSheet).
    avm1::Value& slot(const std::string& name) { return m_slots[name]; }
    // Who hears onChanged besides the field (TextField.addListener), in the order they were added.
    std::vector<avm1::Value>& listeners() { return m_listeners; }
    // Writes the text to the timeline variable the field shows, if any.
    void write_variable();
    // The field's text laid out in the movie's fonts, as it is shown (no lines once it has left).
    FieldLayout layout();
    // The field's text measured in the movie's fonts.
    TextExtent text_extent();
    // An auto-sized field takes its text's size plus the gutter, keeping its left edge, its right edge
    // or its centre where autoSize says; a wrapping one only its height. Called after anything that
    // changes the text or its format.
    void fit_to_text();

    // Scrolls to line `scroll` and `hscroll` pixels across (either unset: where it is), held to
    // what the text allows; a change tells onScroller to the field, then its listeners.
    void scroll_to(std::optional<double> scroll, std::optional<double> hscroll);
    // The mouse wheel over the field: `lines` up (negative: down), when mouseWheelEnabled.
    void wheel(double lines);
    // Scrolls as little as brings the caret's line into view, and its place across.
    void show_caret();

  private:
    // Tells onScroller to the field, then its listeners.
    void scrolled();
    // The script object of the clip holding the field, or null.
    avm1::Object* parent_object() const;
    std::string slash_path() const;

    MovieScripts& m_scripts;
    std::weak_ptr<EditText> m_field;
    std::map<std::string, avm1::Value> m_slots;
    std::vector<avm1::Value> m_listeners;
};

} // namespace mv::engine
