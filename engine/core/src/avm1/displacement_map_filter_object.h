#pragma once
// An object of flash.filters.DisplacementMapFilter: the map bitmap, where the map lies, which colour
// channels move pixels along x and y and by how much, what happens at the edges, and the colour used
// past them. The engine does not draw this filter: display objects leave it out of their filters.

#include "avm1/object.h"

#include <string>

namespace mv::engine::avm1 {

struct DisplacementMap {
    Object* map_bitmap = nullptr; // a BitmapData, or none
    double point_x = 0, point_y = 0;
    double component_x = 0, component_y = 0; // channel flags: 1 red, 2 green, 4 blue, 8 alpha
    double scale_x = 0, scale_y = 0;
    std::string mode = "wrap"; // "wrap", "clamp", "ignore" or "color"
    double color = 0;          // 0xRRGGBB
    double alpha = 0;          // 0..1
};

class DisplacementMapFilterObject final : public Object {
  public:
    DisplacementMapFilterObject(Object* prototype, DisplacementMap map)
        : Object(prototype), m_map(std::move(map)) {}

    DisplacementMap& map() { return m_map; }

    void trace(Tracer& tracer) override {
        Object::trace(tracer);
        tracer.mark(m_map.map_bitmap);
    }

  private:
    DisplacementMap m_map;
};

} // namespace mv::engine::avm1
