#pragma once
// A button (DefineButton, DefineButton2) placed on a timeline. It shows the records of its current
// state (up, over or down: the pointer moves it between them) and answers the pointer inside the
// records of its hit state. Its definition also carries the actions its transitions run.

#include "mv/engine/display_object.h"
#include "mv/engine/display_visitor.h"
#include "mv/swf/button.h"

#include <memory>
#include <vector>

namespace mv::engine {

class Button final : public DisplayObject, public std::enable_shared_from_this<Button> {
  public:
    enum class State : std::uint8_t { up, over, down };

    // A button of definition `definition`; null shows and answers nothing.
    Button(swf::CharacterId id, std::shared_ptr<const swf::ButtonDefinition> definition)
        : DisplayObject(DisplayKind::button, id), m_definition(std::move(definition)) {}
    void accept(DisplayVisitor& visitor) const override { visitor.visit(*this); }

    const swf::ButtonDefinition* definition() const { return m_definition.get(); }
    State state() const { return m_state; }
    void set_state(State state) { m_state = state; }
    // The records the current state shows, in depth order.
    std::vector<const swf::ButtonRecord*> shown_records() const { return records_in(state_bit(m_state)); }
    // The records of the hit state, in depth order.
    std::vector<const swf::ButtonRecord*> hit_records() const { return records_in(swf::button_hit); }

  private:
    static std::uint8_t state_bit(State state) {
        return state == State::up     ? swf::button_up
               : state == State::over ? swf::button_over
                                      : swf::button_down;
    }
    std::vector<const swf::ButtonRecord*> records_in(std::uint8_t bit) const;

    std::shared_ptr<const swf::ButtonDefinition> m_definition;
    State m_state = State::up;
};

} // namespace mv::engine
