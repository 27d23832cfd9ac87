#include "mv/engine/display_list.h"

namespace mv::engine {

DisplayObject* DisplayList::place(const swf::PlaceObject& tag, std::size_t frame, const Factory& make) {
    auto it = m_objects.find(tag.depth);
    if (tag.move) {
        // PlaceObject2/3 with the move flag modifies what is there; with a character it replaces it.
        if (it == m_objects.end()) {
            if (!tag.character) return nullptr;
        } else if (tag.character && *tag.character != it->second->character) {
            // Replacing keeps the placement (matrix, colour, name...) but starts the new character.
            std::shared_ptr<DisplayObject> fresh = make(*tag.character);
            fresh->take_placement(*it->second);
            fresh->place_frame = frame;
            it->second = std::move(fresh);
        }
    } else {
        // A plain placement needs a free depth: at an occupied one it fails, and what is there stays.
        if (!tag.character || it != m_objects.end()) return nullptr;
    }
    if (it == m_objects.end()) {
        std::shared_ptr<DisplayObject> fresh = make(*tag.character);
        fresh->depth = tag.depth;
        fresh->place_frame = frame;
        if (!tag.clip_actions.empty()) fresh->clip_actions = &tag.clip_actions;
        it = m_objects.emplace(tag.depth, std::move(fresh)).first;
    }
    DisplayObject& obj = *it->second;
    if (tag.matrix) obj.matrix = *tag.matrix;
    if (tag.color_transform) obj.color_transform = *tag.color_transform;
    if (tag.ratio) obj.ratio = *tag.ratio;
    if (tag.name) obj.name = *tag.name;
    if (tag.clip_depth) obj.clip_depth = *tag.clip_depth;
    if (tag.visible) obj.visible = *tag.visible;
    if (tag.blend_mode) obj.blend_mode = *tag.blend_mode;
    if (!tag.filters.empty()) obj.filters = tag.filters;
    if (tag.cache_as_bitmap) obj.cache_as_bitmap = *tag.cache_as_bitmap;
    return &obj;
}

void DisplayList::remove(std::int32_t depth) {
    m_objects.erase(depth);
}

DisplayObject* DisplayList::at(std::int32_t depth) {
    auto it = m_objects.find(depth);
    return it == m_objects.end() ? nullptr : it->second.get();
}

const DisplayObject* DisplayList::at(std::int32_t depth) const {
    auto it = m_objects.find(depth);
    return it == m_objects.end() ? nullptr : it->second.get();
}

std::shared_ptr<DisplayObject> DisplayList::shared_at(std::int32_t depth) const {
    auto it = m_objects.find(depth);
    return it == m_objects.end() ? nullptr : it->second;
}

DisplayObject* DisplayList::find_by_name(const std::string& name) {
    for (auto& [depth, obj] : m_objects)
        if (obj->name == name) return obj.get();
    return nullptr;
}

void DisplayList::put(std::int32_t depth, std::shared_ptr<DisplayObject> object) {
    object->depth = depth;
    m_objects[depth] = std::move(object);
}

} // namespace mv::engine
