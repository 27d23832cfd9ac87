#pragma once
// The built-in prototypes and constructors the Vm itself needs: to box primitives (a member of a string
// or a number), to make the objects literals and actions create, and to give errors their class. Each
// built-in class fills its entries when it installs itself into the global object (globals/); classes
// that arrive later (String, Array, ...) do the same.

#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace mv::engine::avm1 {

class Object;
class Value;
class Vm;

struct Prototypes {
    Object* object = nullptr;
    Object* function = nullptr;
    Object* boolean = nullptr;
    Object* number = nullptr;
    Object* string = nullptr;
    Object* array = nullptr;
    Object* error = nullptr;

    // Makes an array of `elements` (InitArray, the arguments object, results of natives). Until an
    // Array class installs its own, arrays are plain objects with Array.prototype (when there is
    // one), numbered members and `length`.
    std::function<Object*(Vm&, std::span<const Value> elements)> make_array;
    // Boxes a primitive string for member access ("abc".length); until a String class installs its
    // own, a plain object with String.prototype and the string as its primitive value.
    std::function<Object*(Vm&, const Value& text)> make_string;
    // Built-in classes whose instances are objects of their own kind (a Date, an XML node), by class
    // prototype: what makes an instance with a given prototype. `new` on a script class that extends
    // one makes its object of that kind from the start, for the built-in constructor super() runs to
    // set up in place.
    using MakeInstance = std::function<Object*(Vm&, Object* prototype)>;
    std::vector<std::pair<Object*, MakeInstance>> instance_kinds;
};

} // namespace mv::engine::avm1
