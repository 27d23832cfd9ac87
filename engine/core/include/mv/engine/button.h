#pragma once
// A button (DefineButton, DefineButton2) placed on a timeline. It shows the records of its current
// state (up, over or down: the pointer moves it between them) and answers the pointer inside the
// records of its hit state. Its definition also carries the actions its transitions run.
//
// The sprites among the shown records play as clips of their own: made as the button shows its
// state, in its parent's tree (their timelines move and their scripts run with every other clip's),
// drawn by the button over its records' matrices, and taken off the stage when the state or the
// button goes.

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
    // Shows `state`: its sprites get clips (update_state_clips()).
    void set_state(State state);
    // The records the current state shows, in depth order.
    std::vector<const swf::ButtonRecord*> shown_records() const { return records_in(state_bit(m_state)); }
    // The records of the hit state, in depth order.
    std::vector<const swf::ButtonRecord*> hit_records() const { return records_in(swf::button_hit); }

    struct StateClip {
        const swf::ButtonRecord* record = nullptr;
        std::shared_ptr<MovieClip> clip;
    };
    // The clips of the shown records that are sprites, in depth order.
    const std::vector<StateClip>& state_clips() const { return m_clips; }
    // Gives the shown records that are sprites a clip each (one that stays shown keeps its clip),
    // showing its first frame; the clips of records no longer shown leave the stage. Needs a parent.
    void update_state_clips();
    // Every state clip leaves the stage: the button has left it.
    void drop_state_clips();

  private:
    static std::uint8_t state_bit(State state) {
        return state == State::up     ? swf::button_up
               : state == State::over ? swf::button_over
                                      : swf::button_down;
    }
    std::vector<const swf::ButtonRecord*> records_in(std::uint8_t bit) const;

    std::shared_ptr<const swf::ButtonDefinition> m_definition;
    State m_state = State::up;
    std::vector<StateClip> m_clips;
};

} // namespace mv::engine
