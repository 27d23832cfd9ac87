#include "avm1/load_list.h"

#include "avm1/heap.h"
#include "avm1/object.h"
#include "avm1/vm.h"

#include <algorithm>

namespace mv::engine::avm1 {

void LoadList::start(Vm& vm, Object& owner, const UrlRequest& request, Finish finish, Replace replace) {
    if (replace == Replace::yes)
        std::erase_if(m_loads, [&](const Load& load) { return load.owner == &owner; });
    auto reply = std::make_shared<LoadReply>();
    m_loads.push_back({&owner, reply, std::move(finish)});
    vm.host().navigator.load(request, reply);
}

void LoadList::deliver(Vm& vm) {
    // A load a handler starts that the host answers at once (a local file) finishes in the same round.
    for (int round = 0; round < max_rounds; ++round) {
        std::vector<Load> answered;
        std::erase_if(m_loads, [&](Load& load) {
            if (load.reply->pending()) return false;
            answered.push_back(std::move(load));
            return true;
        });
        if (answered.empty()) return;
        for (Load& load : answered)
            load.finish(vm, *load.owner, *load.reply);
    }
}

void LoadList::trace(Tracer& tracer) const {
    for (const Load& load : m_loads)
        tracer.mark(load.owner);
}

} // namespace mv::engine::avm1
