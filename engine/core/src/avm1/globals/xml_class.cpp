// XML: a document node (an XMLNode without a name) that reads XML text (parseXML, the constructor's
// argument), makes new nodes (createElement, createTextNode), and keeps what parsing found: status,
// xmlDecl, docTypeDecl, and idMap, where every element read with an id attribute is filed under it.
// It loads and sends itself as data_loads.h describes (load, send, sendAndLoad, onData, onLoad).
#include "avm1/globals/data_loads.h"
#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/globals/xml_node_class.h"
#include "avm1/native_part.h"
#include "avm1/vm.h"
#include "avm1/xml_node.h"
#include "avm1/xml_parser.h"

namespace mv::engine::avm1 {
namespace {

XmlNode* make_node(Vm& vm, const XmlParsedNode& parsed, Object* prototype, Object* id_map) {
    if (!parsed.element) return XmlNode::make(vm, prototype, XmlNode::text_type, Value(parsed.text));
    XmlNode* node = XmlNode::make(vm, prototype, XmlNode::element_type, Value(parsed.name));
    for (const auto& [name, value] : parsed.attributes) {
        node->attributes()->define(name, Value(value), 0, vm.swf_version());
        if (name == "id" && id_map)
            id_map->define(value, Value(static_cast<Object*>(node)), 0, vm.swf_version());
    }
    for (const auto& child : parsed.children)
        node->insert(vm, make_node(vm, *child, prototype, id_map), nullptr);
    return node;
}

// Replaces the document's children with what `text` holds.
void parse_into(NativeCall& call, XmlNode& document, const std::string& text) {
    Vm& vm = call.vm;
    Value self(static_cast<Object*>(&document));
    bool ignore_white = vm.to_boolean(vm.get_member(self, "ignoreWhite", call.swf_version), call.swf_version);
    XmlDocument parsed = parse_xml(text, ignore_white);
    document.remove_children(vm);
    if (!parsed.xml_declaration.empty())
        vm.set_member(self, "xmlDecl", Value(parsed.xml_declaration), call.swf_version);
    if (!parsed.doctype.empty()) vm.set_member(self, "docTypeDecl", Value(parsed.doctype), call.swf_version);
    Object* id_map = vm.get_member(self, "idMap", call.swf_version).object_or_null();
    Object* prototype = xml_node_prototype(vm);
    for (const auto& child : parsed.children)
        document.insert(vm, make_node(vm, *child, prototype, id_map), nullptr);
    vm.set_member(self, "status", Value(static_cast<int>(parsed.status)), call.swf_version);
}

Value parse_xml_method(NativeCall& call) {
    if (XmlNode* document = xml_node_of(call))
        parse_into(call, *document, call.vm.to_string(call.arg(0), call.swf_version));
    return Value();
}

Value create_node(NativeCall& call, int type) {
    if (call.args.empty()) return Value();
    return Value(
        static_cast<Object*>(XmlNode::make(call.vm, xml_node_prototype(call.vm), type,
                                           Value(call.vm.to_string(call.arg(0), call.swf_version)))));
}

std::string document_text(NativeCall& call, Object& self) {
    auto* document = native_of<XmlNode>(&self);
    return document ? xml_text(call.vm, *document) : std::string();
}

} // namespace

void install_xml_class(Vm& vm) {
    Object* prototype = vm.new_object(xml_node_prototype(vm));
    define_class(vm, "XML", prototype, [](NativeCall& call) {
        if (!call.constructing) return Value();
        // super(...) in a class extending XML: its object is a node already, or takes one on, and
        // becomes a document.
        XmlNode* document = native_target<XmlNode>(call, [&](Object* prototype) {
            return XmlNode::make(call.vm, prototype, XmlNode::element_type, Value::null());
        });
        document->set_kind(XmlNode::element_type, Value::null());
        document->holder_or_self().define("idMap", Value(call.vm.new_object()), dont_enum, call.swf_version);
        if (!call.arg(0).is_nullish())
            parse_into(call, *document, call.vm.to_string(call.arg(0), call.swf_version));
        return constructor_result(call, document);
    });
    define_method(vm, *prototype, "parseXML", parse_xml_method);
    define_load_methods(vm, *prototype, document_text, "parseXML");
    define_method(vm, *prototype, "createElement",
                  [](NativeCall& call) { return create_node(call, XmlNode::element_type); });
    define_method(vm, *prototype, "createTextNode",
                  [](NativeCall& call) { return create_node(call, XmlNode::text_type); });
    prototype->define("ignoreWhite", Value(false), builtin_flags);
    prototype->define("loaded", Value(), builtin_flags);
    prototype->define("status", Value(0), builtin_flags);
}

} // namespace mv::engine::avm1
