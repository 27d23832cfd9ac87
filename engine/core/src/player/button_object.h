#pragma once
// The script object of a button: what `parent.button` names. Like a clip's object it holds its button
// weakly; once the button has left the stage, button() is null and display properties read as
// undefined. The Button members (useHandCursor, enabled, tabIndex...) are ordinary members the
// prototype gives defaults for.

#include "avm1/object.h"
#include "mv/engine/button.h"

#include <memory>
#include <string>
#include <string_view>

namespace mv::engine {

class MovieScripts;

class ButtonObject final : public avm1::Object {
  public:
    ButtonObject(avm1::Object* prototype, MovieScripts& scripts, const std::shared_ptr<Button>& button);

    // The button, or null once it has left the stage.
    Button* button() const;

    // avm1::Object
    std::optional<avm1::Value> get_computed(avm1::Vm& vm, std::string_view name, int swf_version) override;
    bool set_computed(avm1::Vm& vm, std::string_view name, const avm1::Value& value,
                      int swf_version) override;
    std::optional<std::string> display_path() const override;

  private:
    // The script object of the clip holding the button, or null.
    avm1::Object* parent_object() const;

    MovieScripts& m_scripts;
    std::weak_ptr<Button> m_button;
};

// Installs the `Button` class; returns its prototype.
avm1::Object* install_button_class(avm1::Vm& vm);

} // namespace mv::engine
