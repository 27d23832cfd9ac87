// Names: variables through the scope chain, target paths, and what `this`, `super`, `_root`,
// `_parent`, `_levelN` and `_global` mean where no variable of that name is found.
#include "avm1/interpreter.h"

#include "avm1/clip_interface.h"
#include "avm1/object.h"
#include "avm1/scope.h"
#include "avm1/target_paths.h"
#include "avm1/vm.h"

namespace mv::engine::avm1 {
namespace {

constexpr int max_chain_length = 256;
constexpr int max_scope_length = 4096;

bool removed(Object* object) {
    ClipInterface* clip = object ? object->as_clip() : nullptr;
    return clip && !clip->on_stage();
}

Scope* bottom_of(Scope* scope) {
    while (scope && scope->parent())
        scope = scope->parent();
    return scope;
}

} // namespace

Object* Interpreter::live(Activation& frame, Object* object) {
    // A clip that left the stage stands for the timeline the script came from, or when that left
    // too, for the root of the movie.
    if (!removed(object)) return object;
    if (object != frame.original_target && !removed(frame.original_target)) return frame.original_target;
    return object->as_clip()->root();
}

bool Interpreter::has_member(Object* object, std::string_view name, int version) {
    for (int step = 0; object && step < max_chain_length; ++step, object = object->prototype()) {
        if (object->get_computed(m_vm, name, version)) return true;
        if (const Property* property = object->find_own(name, version);
            property && property->visible_to(version))
            return true;
    }
    return false;
}

std::optional<Value> Interpreter::lookup_scope(Activation& frame, std::string_view name) {
    int links = 0;
    for (Scope* scope = frame.scope; scope && links < max_scope_length; scope = scope->parent(), ++links) {
        Object* object = live(frame, scope->object());
        if (object && has_member(object, name, frame.version))
            return m_vm.get_member(object, name, frame.version);
    }
    return std::nullopt;
}

Value Interpreter::get_variable(Activation& frame, std::string_view name) {
    const int version = frame.version;
    if (is_path(name)) {
        if (auto split = split_variable_path(name)) {
            // Found where the object along the path has the variable.
            Object* object = resolve(frame, split->target, [&](Object* candidate) {
                return has_member(candidate, split->name, version);
            });
            return object ? m_vm.get_member(object, split->name, version) : Value();
        }
        return object_or_undefined(resolve(frame, name));
    }
    if (same_name(name, "this", version)) return frame.this_by_name ? frame.this_value : Value(frame.target);
    if (auto found = lookup_scope(frame, name)) return *found;
    ClipInterface* clip = frame.target ? frame.target->as_clip() : nullptr;
    if (version >= 6 && same_name(name, "_global", version)) return Value(&m_vm.global());
    if (same_name(name, "_root", version)) return Value(clip ? clip->root() : frame.target);
    if (same_name(name, "_parent", version)) return object_or_undefined(clip ? clip->parent() : nullptr);
    if (auto level = level_number(name, version))
        return object_or_undefined(clip ? clip->level(*level) : nullptr);
    if (same_name(name, "super", version) && frame.locals) return Value(super_of(frame));
    return Value();
}

void Interpreter::set_variable(Activation& frame, std::string_view name, const Value& value) {
    const int version = frame.version;
    if (is_path(name)) {
        if (auto split = split_variable_path(name)) {
            if (Object* object = resolve(frame, split->target))
                m_vm.set_member(object, split->name, value, version);
        }
        return;
    }
    // The innermost scope that has the name takes the value; the global object only by _global.x.
    int links = 0;
    for (Scope* scope = frame.scope; scope && links < max_scope_length; scope = scope->parent(), ++links) {
        if (scope->kind() == Scope::Kind::global) continue;
        Object* object = live(frame, scope->object());
        if (object && has_member(object, name, version)) {
            m_vm.set_member(object, name, value, version);
            return;
        }
    }
    if (frame.target) m_vm.set_member(live(frame, frame.target), name, value, version);
}

void Interpreter::define_local_in_with(Activation& frame, std::string_view name, const Value& value) {
    // An object a with block put on the chain that has the name itself takes the value.
    int links = 0;
    for (Scope* scope = frame.scope; scope && scope->kind() == Scope::Kind::with && links < max_scope_length;
         scope = scope->parent(), ++links) {
        if (scope->object() && scope->object()->find_own(name, frame.version)) {
            m_vm.set_member(scope->object(), name, value, frame.version);
            return;
        }
    }
    define_local(frame, name, value);
}

void Interpreter::define_local(Activation& frame, std::string_view name, const Value& value) {
    if (frame.locals)
        frame.locals->define(name, value, 0, frame.version);
    else if (frame.target)
        m_vm.set_member(frame.target, name, value, frame.version);
}

bool Interpreter::delete_variable(Activation& frame, std::string_view name) {
    int links = 0;
    for (Scope* scope = frame.scope; scope && links < max_scope_length; scope = scope->parent(), ++links) {
        Object* object = live(frame, scope->object());
        if (object && object->find_own(name, frame.version)) return object->remove_own(name, frame.version);
    }
    return false;
}

Object* Interpreter::resolve(Activation& frame, std::string_view path,
                             const std::function<bool(Object*)>& accept) {
    const int version = frame.version;
    if (path.find_first_of("/:") != std::string_view::npos)
        return resolve_path(m_vm, frame.target, path, version, nullptr);
    std::size_t dot = path.find('.');
    std::string_view first = path.substr(0, dot);
    std::string_view rest = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    auto from = [&](Object* base) {
        return rest.empty() || !base ? base : resolve_path(m_vm, base, rest, version, nullptr);
    };
    if (same_name(first, "this", version)) return from(get_variable(frame, first).object_or_null());
    bool special = first.empty() || first == ".." || same_name(first, "_root", version) ||
                   same_name(first, "_parent", version) || same_name(first, "_global", version) ||
                   level_number(first, version);
    if (special) return resolve_path(m_vm, frame.target, path, version, nullptr);
    // A path starting with a variable is followed from each scope that has the variable, innermost
    // first, until one leads to an object (that `accept`s).
    int links = 0;
    for (Scope* scope = frame.scope; scope && links < max_scope_length; scope = scope->parent(), ++links) {
        Object* object = live(frame, scope->object());
        if (!object || !has_member(object, first, version)) continue;
        Object* found = from(m_vm.get_member(object, first, version).object_or_null());
        if (found && (!accept || accept(found))) return found;
    }
    return nullptr;
}

Object* Interpreter::resolve_target_value(Activation& frame, const Value& target) {
    if (Object* object = target.object_or_null()) return object;
    std::string path = m_vm.to_string(target, frame.version);
    return path.empty() ? live(frame, frame.target) : resolve(frame, path);
}

Object* Interpreter::resolve_property_target(Activation& frame, const Value& target) {
    if (Object* object = target.object_or_null()) return object;
    std::string path = m_vm.to_string(target, frame.version);
    Object* base = live(frame, frame.target ? frame.target : frame.original_target);
    return path.empty() ? base : resolve_path(m_vm, base, path, frame.version, nullptr);
}

void Interpreter::set_target(Activation& frame, std::string_view path) {
    if (path.empty()) {
        set_target_object(frame, frame.original_target);
        return;
    }
    Object* found = resolve_from_own_timeline(frame, path);
    if (!found) {
        // Until the next setTarget variables set go nowhere, while names are still looked up along
        // the scope chain as it was and timeline actions act on the script's own clip.
        m_vm.warn("setTarget: no clip at \"" + std::string(path) + "\"");
        frame.target = nullptr;
        return;
    }
    set_target_object(frame, found);
}

// The path starts from the script's own timeline, whatever setTarget chose before: variables on the
// way are looked up there too (a function keeps the scope chain it was defined in).
Object* Interpreter::resolve_from_own_timeline(Activation& frame, std::string_view path) {
    struct Restore {
        Activation& frame;
        Object* target;
        Scope* scope;
        ~Restore() {
            frame.target = target;
            frame.scope = scope;
        }
    } restore{frame, frame.target, frame.scope};
    frame.target = frame.original_target;
    if (!frame.locals && frame.original_target)
        frame.scope =
            m_vm.heap().make<Scope>(Scope::Kind::target, frame.original_target, bottom_of(frame.scope));
    return resolve(frame, path);
}

void Interpreter::set_target_object(Activation& frame, Object* target) {
    if (!target) return;
    frame.target = target;
    if (frame.locals) return; // inside a function the scope chain stays the one it was defined in
    Scope* global_scope = bottom_of(frame.scope);
    frame.scope = m_vm.heap().make<Scope>(Scope::Kind::target, target, global_scope);
}

Activation Interpreter::timeline_frame(const ActionBlock& code, Object& clip) {
    Activation frame;
    frame.code = code;
    frame.pc = code.begin;
    frame.version = code.swf_version;
    frame.target = &clip;
    frame.original_target = &clip;
    frame.this_value = Value(&clip);
    frame.registers.resize(4);
    Scope* global_scope = m_vm.heap().make<Scope>(Scope::Kind::global, &m_vm.global(), nullptr);
    frame.scope = m_vm.heap().make<Scope>(Scope::Kind::target, &clip, global_scope);
    return frame;
}

Value Interpreter::get_variable_from(Object& clip, std::string_view path, int swf_version) {
    Activation frame = timeline_frame(ActionBlock{nullptr, 0, 0, swf_version}, clip);
    return get_variable(frame, path);
}

void Interpreter::set_variable_from(Object& clip, std::string_view path, const Value& value,
                                    int swf_version) {
    Activation frame = timeline_frame(ActionBlock{nullptr, 0, 0, swf_version}, clip);
    set_variable(frame, path, value);
}

Object* Interpreter::resolve_target_from(Object& clip, std::string_view path, int swf_version) {
    Activation frame = timeline_frame(ActionBlock{nullptr, 0, 0, swf_version}, clip);
    return resolve(frame, path);
}

} // namespace mv::engine::avm1
