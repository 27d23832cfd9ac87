// LocalConnection: movies of one player talk to each other by name. connect(name) makes an object
// listen under a name nobody else uses; send(name, method, args...) calls `method` on the listener
// after the sending script (with the next run of the timers), then tells the sender's onStatus whether
// anyone listened. close() stops listening; domain() is the domain names without one are taken to be in.
//
// A name without a domain ("chat") stands for "<domain>:chat"; one that starts with "_" ("_chat") is
// the same in every domain. Names compare without regard to case. The listeners live in the player,
// so connections reach the movies of the same player only. The arguments travel as AMF0 does them:
// the listener gets copies, display objects arrive as undefined, functions as plain objects.
#include "avm1/amf0_reader.h"
#include "avm1/amf0_writer.h"
#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/letter_case.h"
#include "avm1/root.h"
#include "avm1/timer_list.h"
#include "avm1/vm.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mv::engine::avm1 {
namespace {

// The domain of the movies this engine plays: they come from files or from the container, which
// the reference player both calls "localhost".
constexpr const char* movie_domain = "localhost";

// Methods send() may not call: the connection's own.
constexpr std::array<const char*, 6> reserved_methods = {"send",        "connect", "close",
                                                         "allowDomain", "domain",  "allowInsecureDomain"};

class LocalConnectionObject final : public Object {
  public:
    using Object::Object;
    std::string listening_as; // the full name connect() took; empty while not listening
};

// The listening connections of one player, by full name in lower case.
using Listeners = std::map<std::string, Root>;

std::string full_name(const std::string& name) {
    std::string full = name.starts_with('_') || name.find(':') != std::string::npos
                           ? name
                           : std::string(movie_domain) + ":" + name;
    return to_lower_case(full);
}

LocalConnectionObject* connection_of(NativeCall& call) {
    return dynamic_cast<LocalConnectionObject*>(call.this_object());
}

void stop_listening(Listeners& listeners, LocalConnectionObject& connection) {
    if (connection.listening_as.empty()) return;
    listeners.erase(connection.listening_as);
    connection.listening_as.clear();
}

Value connect(NativeCall& call, Listeners& listeners) {
    LocalConnectionObject* connection = connection_of(call);
    if (!connection || !call.arg(0).is_string() || !connection->listening_as.empty()) return Value(false);
    const std::string name = call.arg(0).as_string();
    if (name.empty() || name.find(':') != std::string::npos) return Value(false);
    std::string full = full_name(name);
    if (listeners.contains(full)) return Value(false);
    listeners.emplace(full, Root(call.vm.heap(), call.this_value));
    connection->listening_as = std::move(full);
    return Value(true);
}

// The method's arguments as they travel between movies: AMF0 values, one after the other.
struct Message {
    std::vector<std::uint8_t> arguments;
};

// What reaches the listener of `arguments`: copies, read back from AMF0.
std::vector<Value> delivered(Vm& vm, const Message& message) {
    std::vector<Value> arguments;
    Amf0Reader reader(vm, message.arguments);
    while (!reader.at_end()) {
        std::optional<Value> value = reader.read_value();
        if (!value) break;
        arguments.push_back(std::move(*value));
    }
    return arguments;
}

// Runs from the timers: args are the sender, the full name and the method.
Value deliver(NativeCall& call, Listeners& listeners, const Message& message) {
    if (call.args.size() < 3) return Value();
    Object* sender = call.args[0].object_or_null();
    auto listener = listeners.find(call.vm.to_string(call.args[1]));
    bool heard = listener != listeners.end() && listener->second.object();
    if (heard) {
        Object& receiver = *listener->second.object();
        std::vector<Value> arguments = delivered(call.vm, message);
        call.vm.call_method(receiver, call.vm.to_string(call.args[2]), arguments);
    }
    if (sender) {
        Object* info = call.vm.new_object();
        info->define("level", Value(heard ? "status" : "error"));
        Value argument(info);
        call.vm.call_method(*sender, "onStatus", std::span(&argument, 1));
    }
    return Value();
}

Value send(NativeCall& call, const std::shared_ptr<Listeners>& listeners) {
    if (!connection_of(call) || call.args.size() < 2 || !call.arg(0).is_string() || !call.arg(1).is_string())
        return Value(false);
    const std::string name = call.arg(0).as_string();
    const std::string method = call.arg(1).as_string();
    if (name.empty() || method.empty()) return Value(false);
    if (std::any_of(reserved_methods.begin(), reserved_methods.end(),
                    [&](const char* reserved) { return to_lower_case(method) == to_lower_case(reserved); }))
        return Value(false);
    // The arguments are copied now: what the sender changes after send() does not travel.
    Amf0Writer writer(call.vm, call.swf_version);
    for (const Value& argument : call.args.subspan(2))
        writer.write_value(argument);
    Message message{writer.take()};
    TimerList::Timer timer;
    timer.function = Value(call.vm.new_function(
        "", [listeners, message](NativeCall& delivery) { return deliver(delivery, *listeners, message); }));
    timer.args = {call.this_value, Value(full_name(name)), Value(method)};
    timer.repeat = false;
    call.vm.timers().add(std::move(timer), call.vm.host().clock.now_ms());
    return Value(true);
}

} // namespace

void install_local_connection_class(Vm& vm) {
    // The functions below share the listeners; the last of them to go frees them.
    auto listeners = std::make_shared<Listeners>();
    Object* prototype = vm.new_object();
    define_class(vm, "LocalConnection", prototype, [](NativeCall& call) {
        Object* own_prototype = call.this_object() ? call.this_object()->prototype() : nullptr;
        return Value(call.vm.heap().make<LocalConnectionObject>(own_prototype));
    });
    const std::uint32_t flags = dont_enum | dont_delete;
    define_method(
        vm, *prototype, "connect", [listeners](NativeCall& call) { return connect(call, *listeners); },
        flags);
    define_method(
        vm, *prototype, "send", [listeners](NativeCall& call) { return send(call, listeners); }, flags);
    define_method(
        vm, *prototype, "close",
        [listeners](NativeCall& call) {
            if (LocalConnectionObject* connection = connection_of(call))
                stop_listening(*listeners, *connection);
            return Value();
        },
        flags);
    define_method(
        vm, *prototype, "domain", [](NativeCall&) { return Value(movie_domain); }, flags);
}

} // namespace mv::engine::avm1
