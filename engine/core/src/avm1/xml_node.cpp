#include "avm1/xml_node.h"

#include "avm1/array_object.h"
#include "avm1/vm.h"

#include <algorithm>

namespace mv::engine::avm1 {

XmlNode* XmlNode::make(Vm& vm, Object* prototype, int type, Value name_or_value) {
    auto* node = vm.heap().make<XmlNode>(prototype, type);
    node->set_kind(type, std::move(name_or_value));
    node->m_attributes = vm.new_object();
    node->m_child_array = vm.new_array({});
    return node;
}

void XmlNode::set_kind(int type, Value name_or_value) {
    m_type = type;
    m_name = Value::null();
    m_value = Value::null();
    if (type == element_type)
        m_name = std::move(name_or_value);
    else
        m_value = std::move(name_or_value);
}

XmlNode* XmlNode::sibling(int offset) const {
    if (!m_parent) return nullptr;
    const auto& siblings = m_parent->m_children;
    auto at = std::find(siblings.begin(), siblings.end(), this);
    auto index = (at - siblings.begin()) + offset;
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(siblings.size())) return nullptr;
    return siblings[static_cast<std::size_t>(index)];
}

bool XmlNode::inside(const XmlNode* node) const {
    for (const XmlNode* at = this; at; at = at->m_parent)
        if (at == node) return true;
    return false;
}

bool XmlNode::insert(Vm& vm, XmlNode* child, XmlNode* before) {
    if (inside(child) || child == before) return false;
    if (before && before->m_parent != this) return false;
    child->remove_from_parent(vm);
    auto at = before ? std::find(m_children.begin(), m_children.end(), before) : m_children.end();
    m_children.insert(at, child);
    child->m_parent = this;
    sync_child_array(vm);
    return true;
}

void XmlNode::remove_from_parent(Vm& vm) {
    if (!m_parent) return;
    XmlNode* parent = m_parent;
    std::erase(parent->m_children, this);
    m_parent = nullptr;
    parent->sync_child_array(vm);
}

void XmlNode::remove_children(Vm& vm) {
    for (XmlNode* child : m_children)
        child->m_parent = nullptr;
    m_children.clear();
    sync_child_array(vm);
}

XmlNode* XmlNode::clone(Vm& vm, bool deep) const {
    return clone_to_depth(vm, deep ? max_clone_depth : 0);
}

XmlNode* XmlNode::clone_to_depth(Vm& vm, int levels) const {
    XmlNode* copy = make(vm, prototype(), m_type, Value::null());
    copy->m_name = m_name;
    copy->m_value = m_value;
    if (m_attributes) {
        for (const Property& property : m_attributes->properties())
            if (!property.accessor && !property.has(dont_enum))
                copy->m_attributes->define(property.name, property.value);
    }
    if (levels > 0) {
        for (const XmlNode* child : m_children) {
            XmlNode* child_copy = child->clone_to_depth(vm, levels - 1);
            child_copy->m_parent = copy;
            copy->m_children.push_back(child_copy);
        }
        copy->sync_child_array(vm);
    }
    return copy;
}

void XmlNode::sync_child_array(Vm&) {
    Object* array = m_child_array;
    if (!array || !array->is_array()) return;
    array->set_array_length(0);
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        array->define(element_name(i), Value(&m_children[i]->holder_or_self()));
        array->grow_array_to_hold(static_cast<std::uint32_t>(i));
    }
}

void XmlNode::trace(Tracer& tracer) {
    Object::trace(tracer);
    tracer.mark(m_name);
    tracer.mark(m_value);
    tracer.mark(m_attributes);
    tracer.mark(m_child_array);
    tracer.mark(m_parent);
    for (XmlNode* child : m_children)
        tracer.mark(child);
}

} // namespace mv::engine::avm1
