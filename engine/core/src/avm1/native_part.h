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
// Scripts reach the part only through its holder (Object::holder_or_self): where a built-in hands out
// objects of its kind (an XML node's parent and children) or reports events on its own (onStatus), it
// gives the holder.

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

// What a built-in constructor gives back: for `new`, the object of its own kind it made in place of
// the plain one; for super(...) on an existing object, that object, or undefined for the built-ins
// whose super() gives nothing in the reference player.
enum class SuperGives { this_object, undefined };
inline Value constructor_result(NativeCall& call, Object* made, SuperGives gives = SuperGives::this_object) {
    if (call.fresh_this || !call.this_object()) return Value(made);
    return gives == SuperGives::this_object ? call.this_value : Value();
}

// The T a built-in constructor sets up (again): for `new`, a new one from `make(prototype)`; for
// super(...) on an object that is or holds a T, that T; on any other object, a new one that becomes
// the object's native part. Give constructor_result(call, t) back.
template <class T, class Make> T* native_target(NativeCall& call, Make make) {
    Object* self = call.fresh_this ? nullptr : call.this_object();
    if (self)
        if (T* found = native_of<T>(self)) return found;
    T* made = make(call.this_object() ? call.this_object()->prototype() : nullptr);
    if (self) self->set_native_part(made);
    return made;
}

// For built-ins whose object is made whole from the arguments (a bitmap of a size): `made` is what
// `new` gives, or under super(...) the native part of the object the constructor runs on, replacing
// any it had.
inline Value native_constructed(NativeCall& call, Object* made, SuperGives gives = SuperGives::this_object) {
    if (Object* self = call.this_object(); self && !call.fresh_this) self->set_native_part(made);
    return constructor_result(call, made, gives);
}

} // namespace mv::engine::avm1
