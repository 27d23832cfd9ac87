#pragma once
// The elements and the length of the object one of Array's methods works on. An Array keeps its length
// itself; any other object has the length its member `length` gives (read and written as a script
// would), so the methods work on array-like objects too. Elements are read as stored members, getters
// not run: one that is missing or inherited reads as undefined, one addProperty turned into a getter
// as the value it held before (undefined for a new one), as the reference player's Array methods see it.
//
//   ArrayView view(call.vm, *object, call.swf_version);
//   view.set(view.length(), item);  view.set_length(view.length() + 1);

#include "avm1/value.h"

#include <cstddef>
#include <vector>

namespace mv::engine::avm1 {

class Object;
class Vm;

class ArrayView {
  public:
    ArrayView(Vm& vm, Object& object, int swf_version);

    Object& object() const { return m_object; }
    std::size_t length() const { return m_length; }
    void set_length(std::size_t length);

    bool has(std::size_t index) const;
    Value get(std::size_t index) const;
    // Stores an element (a read-only one keeps its value); an array grows to hold it.
    void set(std::size_t index, Value value);
    // Deletes an element unless it is DontDelete. Stops the run when the view's removals together take
    // more than max_removal_work (array_object.h).
    void remove(std::size_t index);
    // Moves the element at `from` to `to`: a missing one leaves `to` missing too.
    void move(std::size_t from, std::size_t to);

    // The elements from `begin` up to `end`.
    std::vector<Value> values(std::size_t begin, std::size_t end) const;
    std::vector<Value> values() const { return values(0, m_length); }
    // The indices of the stored elements below the length, in ascending order.
    std::vector<std::size_t> stored_indices() const;

    // Stops the run when a method would walk `count` indices of an array that stores far fewer
    // elements (`new Array(4e9).reverse()`): walking the stored ones is always allowed.
    void check_walk(std::size_t count) const;

  private:
    Vm& m_vm;
    Object& m_object;
    bool m_array; // whether m_object is an array, which keeps its length itself
    int m_swf_version;
    std::size_t m_length = 0;
    std::size_t m_removal_work = 0;
};

} // namespace mv::engine::avm1
