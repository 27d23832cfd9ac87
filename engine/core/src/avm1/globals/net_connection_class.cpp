// NetConnection: connect(null) opens the local connection progressive video plays over, close()
// closes it; both report through the object's onStatus. Connections to servers are not made (the
// engine plays video from files and HTTP only), so connect(url) stays pending until close().
#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/native_part.h"
#include "avm1/vm.h"

namespace mv::engine::avm1 {
namespace {

class NetConnectionObject final : public Object {
  public:
    using Object::Object;
    enum class State { closed, connected, pending };
    State state = State::closed;
};

NetConnectionObject* connection_of(NativeCall& call) {
    return native_of<NetConnectionObject>(call.this_object());
}

void report(NativeCall& call, Object& connection, const char* code) {
    Object* event = call.vm.new_object();
    event->define("code", Value(code), 0);
    event->define("level", Value("status"), 0);
    Value argument(event);
    call.vm.call_method(connection.holder_or_self(), "onStatus", std::span<const Value>(&argument, 1));
}

// Closing tells onStatus; an abandoned server connection is then reported once more, with no
// information object, as the reference player does.
void close(NativeCall& call, NetConnectionObject& connection) {
    NetConnectionObject::State was = connection.state;
    connection.state = NetConnectionObject::State::closed;
    if (was == NetConnectionObject::State::closed) return;
    report(call, connection, "NetConnection.Connect.Closed");
    if (was == NetConnectionObject::State::pending)
        call.vm.call_method(connection.holder_or_self(), "onStatus", {});
}

Value connect(NativeCall& call) {
    NetConnectionObject* connection = connection_of(call);
    if (!connection || call.args.empty()) return Value(false);
    close(call, *connection);
    if (call.arg(0).is_null()) {
        connection->state = NetConnectionObject::State::connected;
        report(call, *connection, "NetConnection.Connect.Success");
    } else {
        connection->state = NetConnectionObject::State::pending;
    }
    return Value(true);
}

} // namespace

void install_net_connection_class(Vm& vm) {
    Object* prototype = vm.new_object();
    define_class(vm, "NetConnection", prototype, [](NativeCall& call) {
        Object* self = call.this_object();
        auto* connection = call.vm.heap().make<NetConnectionObject>(self ? self->prototype() : nullptr);
        return native_constructed(call, connection, SuperGives::undefined);
    });
    define_method(vm, *prototype, "connect", connect);
    define_method(vm, *prototype, "close", [](NativeCall& call) {
        if (NetConnectionObject* connection = connection_of(call)) close(call, *connection);
        return Value();
    });
    prototype->define_accessor("isConnected",
                               vm.new_function("isConnected",
                                               [](NativeCall& call) {
                                                   NetConnectionObject* connection = connection_of(call);
                                                   return Value(connection &&
                                                                connection->state ==
                                                                    NetConnectionObject::State::connected);
                                               }),
                               nullptr, dont_enum);
}

} // namespace mv::engine::avm1
