#pragma once
// The player-wide settings every timeline shows as a property: _quality, _highquality, _focusrect and
// _soundbuftime. Any clip reads and writes the same ones.

#include "avm1/value.h"

#include <optional>
#include <string_view>

namespace mv::engine::avm1 {
class Vm;
}

namespace mv::engine {

class PlayerSettings {
  public:
    enum class Quality { low, medium, high, best };

    // The setting's value, or nothing when `name` names none.
    std::optional<avm1::Value> get(std::string_view name, int swf_version) const;
    // Writes the setting (a value it cannot take leaves it as it is); false when `name` names none.
    bool set(avm1::Vm& vm, std::string_view name, const avm1::Value& value, int swf_version);

    Quality quality() const { return m_quality; }
    // _focusrect: whether the object Tab gives focus to shows the yellow rectangle.
    bool focus_rect() const { return m_focus_rect; }

  private:
    Quality m_quality = Quality::high;
    bool m_focus_rect = true;
    int m_sound_buffer_seconds = 5;
};

} // namespace mv::engine
