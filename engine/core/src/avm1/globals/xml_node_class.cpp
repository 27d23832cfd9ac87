// XMLNode: the constructor (new XMLNode(type, nameOrValue)), the node's members as getters and setters
// on the prototype (nodeType, nodeName, nodeValue, attributes, childNodes, the links to parent,
// siblings and children, prefix, localName, namespaceURI) and the methods that change the tree.
#include "avm1/globals/xml_node_class.h"

#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/native_part.h"
#include "avm1/vm.h"
#include "avm1/xml_node.h"
#include "avm1/xml_parser.h"

namespace mv::engine::avm1 {
namespace {

// Walks deeper than this are cut short, so that a tree built by script cannot exhaust the stack.
constexpr int max_text_depth = 1024;

// A node as scripts see it: the object holding it when it is one's native part.
Value node_value(XmlNode* node) {
    return node ? Value(&node->holder_or_self()) : Value::null();
}

// A string, or null for null and undefined.
Value string_or_null(NativeCall& call, const Value& value) {
    return value.is_nullish() ? Value::null() : Value(call.vm.to_string(value, call.swf_version));
}

// The part of the node's name before the colon ("" when there is none), or nothing without a name.
std::optional<std::string> prefix_of(const XmlNode& node) {
    if (!node.name().is_string()) return std::nullopt;
    const std::string& name = node.name().as_string();
    std::size_t colon = name.find(':');
    return colon == std::string::npos ? std::string() : name.substr(0, colon);
}

// The value of the nearest xmlns attribute for `prefix` on the node or above it.
Value namespace_for(Vm& vm, const XmlNode& node, const std::string& prefix) {
    std::string attribute = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
    for (const XmlNode* at = &node; at; at = at->parent()) {
        if (!at->attributes()) continue;
        if (const Property* property = at->attributes()->find_own(attribute, vm.swf_version());
            property && !property->accessor)
            return Value(vm.to_string(property->value));
    }
    return Value::null();
}

Value prefix_for_namespace(Vm& vm, const XmlNode& node, const std::string& uri) {
    for (const XmlNode* at = &node; at; at = at->parent()) {
        if (!at->attributes()) continue;
        for (const Property& property : at->attributes()->properties()) {
            if (property.accessor || vm.to_string(property.value) != uri) continue;
            if (property.name == "xmlns") return Value("");
            if (property.name.starts_with("xmlns:")) return Value(property.name.substr(6));
        }
    }
    return Value::null();
}

void append_text(Vm& vm, const XmlNode& node, std::string& out, int depth) {
    if (node.type() != XmlNode::element_type) {
        if (node.value().is_string()) out += escape_xml(node.value().as_string());
        return;
    }
    if (depth > max_text_depth) return;
    bool named = node.name().is_string();
    if (named) {
        out += '<';
        out += node.name().as_string();
        if (Object* attributes = node.attributes()) {
            for (const Property& property : attributes->properties()) {
                if (property.accessor || property.has(dont_enum)) continue;
                out += ' ' + property.name + "=\"" + escape_xml(vm.to_string(property.value)) + '"';
            }
        }
        if (node.children().empty()) {
            out += " />";
            return;
        }
        out += '>';
    }
    for (const XmlNode* child : node.children())
        append_text(vm, *child, out, depth + 1);
    if (named) out += "</" + node.name().as_string() + '>';
}

XmlNode* node_arg(NativeCall& call, std::size_t index) {
    return native_of<XmlNode>(call.arg(index));
}

using Getter = Value (*)(NativeCall&, XmlNode&);
using Setter = void (*)(NativeCall&, XmlNode&);

void define_member(Vm& vm, Object& prototype, std::string_view name, Getter get, Setter set = nullptr) {
    Object* getter = vm.new_function(name, [get](NativeCall& call) {
        XmlNode* node = xml_node_of(call);
        return node ? get(call, *node) : Value();
    });
    Object* setter = nullptr;
    if (set) {
        setter = vm.new_function(name, [set](NativeCall& call) {
            if (XmlNode* node = xml_node_of(call)) set(call, *node);
            return Value();
        });
    }
    prototype.define_accessor(name, getter, setter, builtin_flags);
}

void define_members(Vm& vm, Object& prototype) {
    define_member(vm, prototype, "nodeType", [](NativeCall&, XmlNode& node) { return Value(node.type()); });
    define_member(
        vm, prototype, "nodeName", [](NativeCall&, XmlNode& node) { return node.name(); },
        [](NativeCall& call, XmlNode& node) {
            // Writing undefined leaves the name as it was.
            if (!call.arg(0).is_undefined()) node.set_name(string_or_null(call, call.arg(0)));
        });
    define_member(
        vm, prototype, "nodeValue", [](NativeCall&, XmlNode& node) { return node.value(); },
        [](NativeCall& call, XmlNode& node) {
            if (!call.arg(0).is_undefined()) node.set_value(string_or_null(call, call.arg(0)));
        });
    define_member(
        vm, prototype, "attributes", [](NativeCall&, XmlNode& node) { return Value(node.attributes()); },
        [](NativeCall& call, XmlNode& node) {
            if (Object* attributes = call.arg(0).object_or_null()) node.set_attributes(attributes);
        });
    define_member(vm, prototype, "childNodes",
                  [](NativeCall&, XmlNode& node) { return Value(node.child_array()); });
    define_member(vm, prototype, "firstChild", [](NativeCall&, XmlNode& node) {
        return node_value(node.children().empty() ? nullptr : node.children().front());
    });
    define_member(vm, prototype, "lastChild", [](NativeCall&, XmlNode& node) {
        return node_value(node.children().empty() ? nullptr : node.children().back());
    });
    define_member(vm, prototype, "nextSibling",
                  [](NativeCall&, XmlNode& node) { return node_value(node.sibling(1)); });
    define_member(vm, prototype, "previousSibling",
                  [](NativeCall&, XmlNode& node) { return node_value(node.sibling(-1)); });
    define_member(vm, prototype, "parentNode",
                  [](NativeCall&, XmlNode& node) { return node_value(node.parent()); });
    define_member(vm, prototype, "prefix", [](NativeCall&, XmlNode& node) {
        auto prefix = prefix_of(node);
        return prefix ? Value(*prefix) : Value::null();
    });
    define_member(vm, prototype, "localName", [](NativeCall&, XmlNode& node) {
        if (!node.name().is_string()) return Value::null();
        const std::string& name = node.name().as_string();
        std::size_t colon = name.find(':');
        return Value(colon == std::string::npos ? name : name.substr(colon + 1));
    });
    define_member(vm, prototype, "namespaceURI", [](NativeCall& call, XmlNode& node) {
        auto prefix = prefix_of(node);
        return prefix ? namespace_for(call.vm, node, *prefix) : Value::null();
    });
}

void define_methods(Vm& vm, Object& prototype) {
    define_method(vm, prototype, "appendChild", [](NativeCall& call) {
        XmlNode* node = xml_node_of(call);
        XmlNode* child = node_arg(call, 0);
        if (node && child) node->insert(call.vm, child, nullptr);
        return Value();
    });
    define_method(vm, prototype, "insertBefore", [](NativeCall& call) {
        XmlNode* node = xml_node_of(call);
        XmlNode* child = node_arg(call, 0);
        XmlNode* before = node_arg(call, 1);
        if (node && child && before) node->insert(call.vm, child, before);
        return Value();
    });
    define_method(vm, prototype, "removeNode", [](NativeCall& call) {
        if (XmlNode* node = xml_node_of(call)) node->remove_from_parent(call.vm);
        return Value();
    });
    define_method(vm, prototype, "cloneNode", [](NativeCall& call) {
        XmlNode* node = xml_node_of(call);
        if (!node) return Value();
        return node_value(node->clone(call.vm, call.vm.to_boolean(call.arg(0), call.swf_version)));
    });
    define_method(vm, prototype, "hasChildNodes", [](NativeCall& call) {
        XmlNode* node = xml_node_of(call);
        return node ? Value(!node->children().empty()) : Value();
    });
    define_method(vm, prototype, "toString", [](NativeCall& call) {
        XmlNode* node = xml_node_of(call);
        return node ? Value(call.vm.checked_string(xml_text(call.vm, *node))) : Value();
    });
    define_method(vm, prototype, "getNamespaceForPrefix", [](NativeCall& call) {
        XmlNode* node = xml_node_of(call);
        return node ? namespace_for(call.vm, *node, call.vm.to_string(call.arg(0), call.swf_version))
                    : Value();
    });
    define_method(vm, prototype, "getPrefixForNamespace", [](NativeCall& call) {
        XmlNode* node = xml_node_of(call);
        return node ? prefix_for_namespace(call.vm, *node, call.vm.to_string(call.arg(0), call.swf_version))
                    : Value();
    });
}

} // namespace

XmlNode* xml_node_of(NativeCall& call) {
    return native_of<XmlNode>(call.this_object());
}

std::string xml_text(Vm& vm, const XmlNode& node) {
    std::string out;
    if (node.type() == XmlNode::element_type && !node.name().is_string()) {
        // A document: what it read before its elements comes first.
        Value self(const_cast<Object*>(static_cast<const Object*>(&node)));
        for (const char* member : {"xmlDecl", "docTypeDecl"}) {
            Value text = vm.get_member(self, member);
            if (!text.is_nullish()) out += vm.to_string(text);
        }
    }
    append_text(vm, node, out, 0);
    return out;
}

Object* xml_node_prototype(Vm& vm) {
    Value constructor =
        vm.global().find_own("XMLNode", 7) ? vm.global().find_own("XMLNode", 7)->value : Value();
    Object* object = constructor.object_or_null();
    if (!object) return nullptr;
    const Property* prototype = object->find_own("prototype", 7);
    return prototype ? prototype->value.object_or_null() : nullptr;
}

void install_xml_node_class(Vm& vm) {
    Object* prototype = vm.new_object();
    define_class(vm, "XMLNode", prototype, [](NativeCall& call) {
        if (!call.constructing) return Value();
        int type = static_cast<int>(call.vm.to_number(call.arg(0), call.swf_version));
        // super(...) in a class extending XMLNode: its object is a node already, or takes one on.
        Value name = string_or_null(call, call.arg(1));
        XmlNode* node = native_target<XmlNode>(
            call, [&](Object* prototype) { return XmlNode::make(call.vm, prototype, type, name); });
        node->set_kind(type, name);
        return constructor_result(call, node);
    });
    // Instances of script classes extending XMLNode or XML are nodes (documents) from the start.
    vm.prototypes().instance_kinds.emplace_back(prototype, [](Vm& vm, Object* instance_prototype) -> Object* {
        return XmlNode::make(vm, instance_prototype, XmlNode::element_type, Value::null());
    });
    define_members(vm, *prototype);
    define_methods(vm, *prototype);
}

} // namespace mv::engine::avm1
