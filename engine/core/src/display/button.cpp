#include "mv/engine/button.h"

#include <algorithm>

namespace mv::engine {

std::vector<const swf::ButtonRecord*> Button::records_in(std::uint8_t bit) const {
    std::vector<const swf::ButtonRecord*> found;
    if (!m_definition) return found;
    for (const swf::ButtonRecord& record : m_definition->records)
        if (record.states & bit) found.push_back(&record);
    std::stable_sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->depth < b->depth; });
    return found;
}

} // namespace mv::engine
