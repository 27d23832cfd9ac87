// XMLSocket: a socket that exchanges XML documents with a server. This player opens no sockets for
// movies: connect() answers false, the answer the reference player gives when it may not connect,
// and send() and close() have nothing to work on.
#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/vm.h"

namespace mv::engine::avm1 {

void install_xml_socket_class(Vm& vm) {
    Object* prototype = vm.new_object();
    define_class(vm, "XMLSocket", prototype, [](NativeCall&) { return Value(); });
    define_method(vm, *prototype, "connect", [](NativeCall&) { return Value(false); });
    define_method(vm, *prototype, "send", [](NativeCall&) { return Value(); });
    define_method(vm, *prototype, "close", [](NativeCall&) { return Value(); });
}

} // namespace mv::engine::avm1
