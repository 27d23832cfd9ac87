#pragma once
// An object of one of the flash.filters classes: the filter it stands for, which the class's accessors
// read and write (with the reference player's clamping), and which display objects copy when a script
// assigns an array of them to `filters`.

#include "avm1/object.h"
#include "mv/swf/filter.h"

namespace mv::engine::avm1 {

class FilterObject final : public Object {
  public:
    FilterObject(Object* prototype, swf::Filter filter) : Object(prototype), m_filter(std::move(filter)) {}

    const swf::Filter& filter() const { return m_filter; }
    swf::Filter& filter() { return m_filter; }

  private:
    swf::Filter m_filter;
};

} // namespace mv::engine::avm1
