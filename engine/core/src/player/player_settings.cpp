/*
 * Reads and writes the shared settings by property name, converting between script values and the
 * stored fields. _quality and _highquality are two views of one field, so writing either changes
 * what both return. get() and set() signal an unknown name by nullopt and false, while a known
 * name with an unusable value still counts as handled.
 */
#include "player/player_settings.h"

#include "avm1/object.h"
#include "avm1/vm.h"
#include "player/display_properties.h"

#include <array>
#include <cmath>

namespace mv::engine {

namespace {

using avm1::Value;

// In the order of the Quality enum, because get() indexes it by the enum and set() turns an index
// back into one.
constexpr std::array<std::string_view, 4> quality_names = {"LOW", "MEDIUM", "HIGH", "BEST"};

} // namespace

std::optional<Value> PlayerSettings::get(std::string_view name, int swf_version) const {
    auto is = [&](std::string_view property) { return same_property_name(name, property); };
    if (is("_quality")) return Value(std::string(quality_names[std::size_t(m_quality)]));
    if (is("_highquality")) {
        if (m_quality == Quality::low) return Value(0);
        // Medium and high both read as 1, so writing back the value read turns medium into high.
        return Value(m_quality == Quality::best ? 2 : 1);
    }
    // SWF 5 has no booleans to show here.
    if (is("_focusrect")) return swf_version >= 6 ? Value(m_focus_rect) : Value(m_focus_rect ? 1 : 0);
    if (is("_soundbuftime")) return Value(m_sound_buffer_seconds);
    return std::nullopt;
}

bool PlayerSettings::set(avm1::Vm& vm, std::string_view name, const Value& value, int swf_version) {
    auto is = [&](std::string_view property) { return same_property_name(name, property); };
    if (is("_quality")) {
        // A name of a quality in any case; anything else is ignored.
        std::string text = vm.to_string(value, swf_version);
        for (std::size_t i = 0; i < quality_names.size(); ++i)
            if (avm1::same_name(text, quality_names[i], 6)) m_quality = Quality(i);
        return true;
    }
    if (is("_focusrect")) {
        // An object turns the rectangle off without being asked for a value.
        if (value.object_or_null()) {
            m_focus_rect = false;
        } else if (double v = display_property_number(vm, value, swf_version); !std::isnan(v)) {
            m_focus_rect = v != 0;
        }
        return true;
    }
    if (!is("_highquality") && !is("_soundbuftime")) return false;
    double v = display_property_number(vm, value, swf_version);
    if (std::isnan(v)) return true;
    if (is("_soundbuftime")) {
        m_sound_buffer_seconds = to_int32_or_min(v);
    } else if (v >= 2) {
        m_quality = Quality::best;
    } else {
        // Fractions are dropped first: 0.9 and -0.5 give low, 1.5 gives high. Any other number
        // below 2, such as -3, also gives high.
        m_quality = std::trunc(v) == 0 ? Quality::low : Quality::high;
    }
    return true;
}

} // namespace mv::engine
