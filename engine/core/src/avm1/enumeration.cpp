#include "avm1/enumeration.h"

#include "avm1/object.h"

#include <algorithm>

namespace mv::engine::avm1 {
namespace {

// Prototype chains are enumerated up to this length (a script can make them circular).
constexpr int max_enumerated_chain = 256;

} // namespace

std::vector<std::string> enumerable_names(Object& object, int swf_version) {
    // One list for each object of the chain, newest member first; the farthest prototype's comes first.
    std::vector<std::vector<std::string>> levels;
    std::vector<std::string> seen;
    auto already = [&](const std::string& name) {
        return std::any_of(seen.begin(), seen.end(),
                           [&](const std::string& other) { return same_name(name, other, swf_version); });
    };
    Object* holder = &object;
    for (int step = 0; holder && step < max_enumerated_chain; ++step, holder = holder->prototype()) {
        std::vector<std::string> computed;
        holder->computed_names(computed);
        std::vector<std::string>& names = levels.emplace_back();
        for (auto it = holder->properties().rbegin(); it != holder->properties().rend(); ++it) {
            const Property& property = *it;
            if (already(property.name)) continue;
            seen.push_back(property.name);
            if (!property.has(dont_enum)) names.push_back(property.name);
        }
        for (std::string& name : computed) {
            if (!already(name)) {
                seen.push_back(name);
                names.push_back(std::move(name));
            }
        }
    }
    std::vector<std::string> names;
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        names.insert(names.end(), std::make_move_iterator(level->begin()),
                     std::make_move_iterator(level->end()));
    return names;
}

} // namespace mv::engine::avm1
