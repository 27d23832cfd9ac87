#pragma once
// The loads scripts started (XML, LoadVars, loadVariables) and are waiting for. Each belongs to an
// object (the XML or LoadVars object, the clip that gets the variables), which stays alive while it
// waits; an XML or LoadVars object waits for one load at a time, a new load replacing the one before. The
// player calls Vm::deliver_loads() between frames: every load the host has answered by then finishes, in the
// order they were started, and its object hears of it (onData, onLoad, ...). A load that can use its body
// in pieces (a video) also hears of every delivery in which more of it arrived.

#include "mv/engine/host/navigator.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mv::engine::avm1 {

class Object;
class Tracer;
class Vm;

class LoadList {
  public:
    // What to do with the answer; the object is the one the load belongs to.
    using Finish = std::function<void(Vm&, Object& owner, const LoadReply& reply)>;
    // What to do with a reply still pending that has more bytes than at the last delivery.
    using Progress = Finish;

    // Whether a new load of an object drops the one it was waiting for (XML, LoadVars) or comes in
    // addition (loadVariables into a clip).
    enum class Replace { yes, no };

    // Asks the host for `request` on behalf of `owner`.
    void start(Vm& vm, Object& owner, const UrlRequest& request, Finish finish,
               Replace replace = Replace::yes, Progress progress = {});
    // Finishes every load that has been answered.
    void deliver(Vm& vm);
    void trace(Tracer& tracer) const;
    bool empty() const { return m_loads.empty(); }

  private:
    // Tells each load taking pieces of what arrived since the last delivery.
    void deliver_progress(Vm& vm);

    // Rounds of one delivery: a chain of loads each started by the last one's handler ends there.
    static constexpr int max_rounds = 16;

    struct Load {
        Object* owner;
        std::shared_ptr<LoadReply> reply;
        Finish finish;
        Progress progress;
        std::uint64_t delivered = 0; // the bytes the last progress call saw
    };
    std::vector<Load> m_loads;
};

} // namespace mv::engine::avm1
