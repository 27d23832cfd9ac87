/*
 * Exposes NetStream to scripts and keeps the streams that need a turn each frame. The installed
 * methods check their receiver, convert the script's arguments and hand the work to
 * NetStreamObject. play and seek also put the stream in the shared list, which advance() walks and
 * then clears of streams that are no longer active. The play and seek closures hold the list
 * through the same shared_ptr that the installer returns, so it lives as long as either side needs
 * it.
 */
#include "player/net_stream_class.h"

#include "avm1/globals/native_table.h"
#include "avm1/vm.h"
#include "player/net_stream_object.h"

#include <algorithm>

namespace mv::engine {
namespace {

using avm1::NativeCall;
using avm1::Value;

NetStreamObject* stream_of(NativeCall& call) {
    // Scripts can call these methods on any object, so the cast gives null for a receiver that is
    // not a stream. The callers then do nothing and return undefined.
    return dynamic_cast<NetStreamObject*>(call.this_object());
}

double now_of(NativeCall& call) {
    return call.vm.host().clock.now_ms();
}

// A read-only member computed from the stream.
template <class Read>
void define_reading(avm1::Vm& vm, avm1::Object& prototype, const char* name, Read read) {
    prototype.define_accessor(name,
                              vm.new_function(name,
                                              [read](NativeCall& call) {
                                                  NetStreamObject* stream = stream_of(call);
                                                  return stream ? Value(read(call, *stream)) : Value();
                                              }),
                              nullptr, avm1::dont_enum);
}

} // namespace

void NetStreamList::add(NetStreamObject& stream) {
    if (m_sounds) stream.hear_through(*m_sounds);
    // play() and seek() both add a stream that may be listed already. A second entry would advance
    // it twice in one frame.
    if (std::find(m_streams.begin(), m_streams.end(), &stream) == m_streams.end())
        m_streams.push_back(&stream);
}

void NetStreamList::advance(avm1::Vm& vm) {
    // Handlers may start or stop streams while this runs: walk a copy.
    const std::vector<NetStreamObject*> streams = m_streams;
    for (NetStreamObject* stream : streams)
        stream->advance(vm);
    // Inactive streams are removed only after the walk, from the live list rather than the copy. A
    // stream that a handler added during the walk therefore stays listed and gets its first turn
    // on the next call.
    std::erase_if(m_streams, [](NetStreamObject* stream) { return !stream->active(); });
}

void NetStreamList::add_roots(std::vector<avm1::Object*>& roots) const {
    roots.insert(roots.end(), m_streams.begin(), m_streams.end());
}

std::shared_ptr<NetStreamList> install_net_stream_class(avm1::Vm& vm) {
    auto streams = std::make_shared<NetStreamList>();
    avm1::Object* prototype = vm.new_object();
    avm1::define_class(vm, "NetStream", prototype, [](NativeCall& call) {
        // The new stream takes over the prototype of the object the constructor was called on, or
        // null when there is no such object.
        avm1::Object* own_prototype = call.this_object() ? call.this_object()->prototype() : nullptr;
        return Value(call.vm.heap().make<NetStreamObject>(own_prototype, call.arg(0)));
    });
    avm1::define_method(vm, *prototype, "play", [streams](NativeCall& call) {
        NetStreamObject* stream = stream_of(call);
        if (!stream || call.args.empty()) return Value();
        // Only a stream over an open connection (connect(null)) plays.
        if (!call.vm.to_boolean(call.vm.get_member(stream->connection(), "isConnected"))) return Value();
        stream->play(call.vm, call.vm.to_string(call.arg(0), call.swf_version));
        streams->add(*stream);
        return Value();
    });
    avm1::define_method(vm, *prototype, "pause", [](NativeCall& call) {
        if (NetStreamObject* stream = stream_of(call)) {
            std::optional<bool> paused;
            // A missing argument and an explicit undefined both leave `paused` empty, which
            // toggles. Any other value is converted to a boolean, so pause(0) resumes.
            if (!call.args.empty() && !call.arg(0).is_undefined())
                paused = call.vm.to_boolean(call.arg(0), call.swf_version);
            stream->pause(call.vm, paused);
        }
        return Value();
    });
    avm1::define_method(vm, *prototype, "seek", [streams](NativeCall& call) {
        if (NetStreamObject* stream = stream_of(call)) {
            stream->seek(call.vm, call.vm.to_number(call.arg(0), call.swf_version));
            // Seeking can set a stopped stream playing again after advance() has dropped it from
            // the list, so it is added once more. A seek that left the stream inactive adds
            // nothing.
            if (stream->active()) streams->add(*stream);
        }
        return Value();
    });
    avm1::define_method(vm, *prototype, "close", [](NativeCall& call) {
        if (NetStreamObject* stream = stream_of(call)) stream->close();
        return Value();
    });
    avm1::define_method(vm, *prototype, "setBufferTime", [](NativeCall& call) {
        if (NetStreamObject* stream = stream_of(call))
            stream->set_buffer_time(call.vm.to_number(call.arg(0), call.swf_version));
        return Value();
    });
    define_reading(vm, *prototype, "time",
                   [](NativeCall& call, NetStreamObject& s) { return s.time_s(now_of(call)); });
    define_reading(vm, *prototype, "bufferTime",
                   [](NativeCall&, NetStreamObject& s) { return s.buffer_time_s(); });
    define_reading(vm, *prototype, "bufferLength",
                   [](NativeCall& call, NetStreamObject& s) { return s.buffer_length_s(now_of(call)); });
    define_reading(vm, *prototype, "bytesLoaded",
                   [](NativeCall&, NetStreamObject& s) { return s.bytes_loaded(); });
    define_reading(vm, *prototype, "bytesTotal",
                   [](NativeCall&, NetStreamObject& s) { return s.bytes_total(); });
    return streams;
}

} // namespace mv::engine
