#pragma once
// Built-in state inside an object of another kind. Built-ins whose instances are objects of their own
// C++ type (a DateObject, a FilterObject, a BitmapDataObject, an XmlNode, ...) can also run, through
// super(), on an object that is none of these (a script class's instance whose prototype chain was
// changed after it was made). The reference player then sets the built-in's state up inside that
// object. Here the object takes on a native part: an object of the built-in's type, made by the
// constructor and held by the object, which the built-in's methods and accessors find through
// native_of<T>() exactly as they find an object of their own type.
//
//   DateObject* self = native_of<DateObject>(call.this_object());
//
// The part is reached only through its holder: it is never handed to scripts. What a built-in links
// to other objects of its kind (an XML node's parent and children) links the parts.

#include "avm1/function.h"
#include "avm1/object.h"

namespace mv::engine::avm1 {

// `object` itself when it is a T, else its native part when that is one; null otherwise.
template <class T> T* native_of(Object* object) {
    if (!object) return nullptr;
    if (auto* own = dynamic_cast<T*>(object)) return own;
    return dynamic_cast<T*>(object->native_part());
}
template <class T> T* native_of(const Value& value) {
    return native_of<T>(value.object_or_null());
}

// What a built-in constructor does with the object it runs on (`call.this_object()`): when that is,
// or already holds, a T, nothing; when it is some other object, `make(prototype)` makes a T that
// becomes its native part. Returns the T, or null when the call has no object to run on.
template <class T, class Make> T* take_native_part(NativeCall& call, Make make) {
    Object* self = call.this_object();
    if (!self) return nullptr;
    if (T* found = native_of<T>(self)) return found;
    T* part = make(self->prototype());
    self->set_native_part(part);
    return part;
}

// How a built-in constructor ends whose `new` hands out an object of its own kind, `made` (with the
// prototype of the object the constructor runs on): `new` gives `made`; super(...) on an existing
// object makes `made` that object's native part and gives the object, or undefined for the built-ins
// whose super() gives nothing in the reference player.
enum class SuperGives { this_object, undefined };
inline Value native_constructed(NativeCall& call, Object* made, SuperGives gives = SuperGives::this_object) {
    Object* self = call.this_object();
    if (call.fresh_this || !self) return Value(made);
    self->set_native_part(made);
    return gives == SuperGives::this_object ? call.this_value : Value();
}

} // namespace mv::engine::avm1
