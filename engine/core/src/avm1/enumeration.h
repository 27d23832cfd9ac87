#pragma once
// The member names for..in lists for an object, in the order a script sees them.

#include <string>
#include <vector>

namespace mv::engine::avm1 {

class Object;

// Inherited members not shadowed first, those of the farthest prototype before those of nearer
// ones, then the object's own; each object's newest member first. (The reference player pushes the
// names from the object outwards, oldest first, and for..in takes them from the top.) DontEnum
// members are skipped but still shadow what they hide.
std::vector<std::string> enumerable_names(Object& object, int swf_version);

} // namespace mv::engine::avm1
