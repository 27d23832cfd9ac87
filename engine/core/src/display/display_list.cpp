#include "mv/engine/display_list.h"
#include "mv/engine/clip.h"

namespace mv::engine {

DisplayObject::DisplayObject() = default;
DisplayObject::DisplayObject(DisplayObject&&) noexcept = default;
DisplayObject& DisplayObject::operator=(DisplayObject&&) noexcept = default;
DisplayObject::~DisplayObject() = default;

DisplayObject* DisplayList::place(const swf::PlaceObject& tag, std::size_t frame) {
    auto it = m_objects.find(tag.depth);
    if (tag.move) {
        // PlaceObject2/3 with the move flag modifies what is there; with a character it replaces it.
        if (it == m_objects.end()) {
            if (!tag.character) return nullptr;
        } else if (tag.character && *tag.character != it->second.character) {
            // Replacing keeps the placement (matrix, colour, name...) but starts the new character.
            DisplayObject& obj = it->second;
            obj.character = *tag.character;
            obj.clip.reset();
            obj.place_frame = frame;
        }
    } else {
        // A plain placement puts a new object at the depth, dropping whatever was there.
        if (!tag.character) return nullptr;
        if (it != m_objects.end()) {
            m_objects.erase(it);
            it = m_objects.end();
        }
    }
    if (it == m_objects.end()) {
        DisplayObject fresh;
        fresh.depth = tag.depth;
        fresh.character = *tag.character;
        fresh.place_frame = frame;
        it = m_objects.emplace(tag.depth, std::move(fresh)).first;
    }
    DisplayObject& obj = it->second;
    if (tag.matrix) obj.matrix = *tag.matrix;
    if (tag.color_transform) obj.color_transform = *tag.color_transform;
    if (tag.ratio) obj.ratio = *tag.ratio;
    if (tag.name) obj.name = *tag.name;
    if (tag.clip_depth) obj.clip_depth = *tag.clip_depth;
    if (tag.visible) obj.visible = *tag.visible;
    if (tag.blend_mode) obj.blend_mode = *tag.blend_mode;
    return &obj;
}

void DisplayList::remove(std::uint16_t depth) {
    m_objects.erase(depth);
}

DisplayObject* DisplayList::at(std::uint16_t depth) {
    auto it = m_objects.find(depth);
    return it == m_objects.end() ? nullptr : &it->second;
}

const DisplayObject* DisplayList::at(std::uint16_t depth) const {
    auto it = m_objects.find(depth);
    return it == m_objects.end() ? nullptr : &it->second;
}

DisplayObject* DisplayList::find_by_name(const std::string& name) {
    for (auto& [depth, obj] : m_objects)
        if (obj.name == name) return &obj;
    return nullptr;
}

} // namespace mv::engine
