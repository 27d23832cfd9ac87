#pragma once
// A node of an XML tree as scripts see it (XMLNode, and XML, which is the document node): its type,
// name or value, attributes object, and its links to parent, siblings and children. The childNodes
// array is a script array of its own that follows every change of the children; what a script writes
// into it lasts until the next change.

#include "avm1/object.h"

#include <string>
#include <vector>

namespace mv::engine::avm1 {

class Vm;

class XmlNode final : public Object {
  public:
    static constexpr int element_type = 1;
    static constexpr int text_type = 3;

    // `name_or_value`: the name of an element, the text of any other node; null for neither.
    static XmlNode* make(Vm& vm, Object* prototype, int type, Value name_or_value);

    XmlNode(Object* prototype, int type) : Object(prototype), m_type(type) {}

    int type() const { return m_type; }
    // Makes the node one of `type` with `name_or_value` (see make()).
    void set_kind(int type, Value name_or_value);
    // A string or null.
    const Value& name() const { return m_name; }
    const Value& value() const { return m_value; }
    void set_name(Value name) { m_name = std::move(name); }
    void set_value(Value value) { m_value = std::move(value); }
    Object* attributes() const { return m_attributes; }
    void set_attributes(Object* attributes) { m_attributes = attributes; }
    Object* child_array() const { return m_child_array; }

    XmlNode* parent() const { return m_parent; }
    const std::vector<XmlNode*>& children() const { return m_children; }
    XmlNode* sibling(int offset) const;

    // Whether this node is `node` or lies inside it.
    bool inside(const XmlNode* node) const;
    // Puts `child` before the child `before` (null: at the end), taking it from where it was.
    // Refused (false) when that would make a cycle.
    bool insert(Vm& vm, XmlNode* child, XmlNode* before);
    void remove_from_parent(Vm& vm);
    void remove_children(Vm& vm);

    // A copy with its own attributes object; with `deep`, of the children too (down to
    // max_clone_depth levels, so that a tree built by script cannot exhaust the stack).
    static constexpr int max_clone_depth = 1024;
    XmlNode* clone(Vm& vm, bool deep) const;

    void trace(Tracer& tracer) override;

  private:
    XmlNode* clone_to_depth(Vm& vm, int levels) const;
    void sync_child_array(Vm& vm);

    int m_type;
    Value m_name = Value::null();
    Value m_value = Value::null();
    Object* m_attributes = nullptr;
    Object* m_child_array = nullptr;
    XmlNode* m_parent = nullptr;
    std::vector<XmlNode*> m_children;
};

} // namespace mv::engine::avm1
