#pragma once
// The loads scripts started (XML, LoadVars, loadVariables) and are waiting for. Each belongs to an
// object (the XML or LoadVars object, the clip that gets the variables), which stays alive while it
// waits; an XML or LoadVars object waits for one load at a time, a new load replacing the one before. The
// player calls Vm::deliver_loads() between frames: every load the host has answered by then finishes, in the
// order they were started, and its object hears of it (onData, onLoad, ...).

#include "mv/engine/host/navigator.h"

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

    // Whether a new load of an object drops the one it was waiting for (XML, LoadVars) or comes in
    // addition (loadVariables into a clip).
    enum class Replace { yes, no };

    // Asks the host for `request` on behalf of `owner`.
    void start(Vm& vm, Object& owner, const UrlRequest& request, Finish finish,
               Replace replace = Replace::yes);
    // Finishes every load that has been answered.
    void deliver(Vm& vm);
    void trace(Tracer& tracer) const;
    bool empty() const { return m_loads.empty(); }

  private:
    // Rounds of one delivery: a chain of loads each started by the last one's handler ends there.
    static constexpr int max_rounds = 16;

    struct Load {
        Object* owner;
        std::shared_ptr<LoadReply> reply;
        Finish finish;
    };
    std::vector<Load> m_loads;
};

} // namespace mv::engine::avm1
