#pragma once
// What makes an object an array (Object::is_array): its members named by array indices ("0", "1",
// ...) are its elements and its `length` follows them. Writing an element at or past the end makes
// the array longer; writing a smaller `length` removes the elements from there on, a larger one only
// changes the length. array_object.cpp holds these rules (Object's array members and its computed
// `length`).
//
// Elements are ordinary members, so for..in, delete, hasOwnProperty and ASSetPropFlags treat them as
// they treat any other member; only `length` is computed. Array's methods (globals/array_class.cpp)
// reach elements through ArrayView (globals/array_view.h), which also serves objects that are no
// arrays.

#include "avm1/object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mv::engine::avm1 {

// The highest length an array can have.
constexpr double max_array_length = 4294967295.0;

// The array index a member name stands for: decimal digits without a sign or a leading zero, below
// max_array_length ("0", "17"; not "01", "-1", "1.5").
std::optional<std::uint32_t> array_index(std::string_view name);
// The member name of an element.
std::string element_name(std::size_t index);

// Removing a member costs time in proportion to the members its object has, so removing many elements
// of a large array one by one takes quadratic time. One array operation may do this much work at most
// (removals times members: truncating an array of 8,000 elements fits); more stops the run rather than
// hang the player.
constexpr std::size_t max_removal_work = std::size_t{1} << 26;
// Adds the work of removing `count` members of `object` to `work`; throws RunAborted past the bound.
void charge_removals(const Object& object, std::size_t count, std::size_t& work);

} // namespace mv::engine::avm1
