#include "avm1/load_list.h"

#include "avm1/heap.h"
#include "avm1/object.h"
#include "avm1/vm.h"

#include <algorithm>

namespace mv::engine::avm1 {

void LoadList::start(Vm& vm, Object& owner, const UrlRequest& request, Finish finish, Replace replace,
                     Progress progress) {
    if (replace == Replace::yes)
        std::erase_if(m_loads, [&](const Load& load) { return load.owner == &owner; });
    auto reply = std::make_shared<LoadReply>();
    m_loads.push_back({&owner, reply, std::move(finish), std::move(progress)});
    vm.host().navigator.load(request, reply);
}

void LoadList::deliver(Vm& vm) {
    deliver_progress(vm);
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

void LoadList::deliver_progress(Vm& vm) {
    // A handler may start or drop loads: the ones to tell are picked first, and each looked up again.
    std::vector<std::shared_ptr<LoadReply>> grown;
    for (const Load& load : m_loads)
        if (load.progress && load.reply->pending() && load.reply->bytes_loaded() > load.delivered)
            grown.push_back(load.reply);
    for (const std::shared_ptr<LoadReply>& reply : grown) {
        auto load =
            std::find_if(m_loads.begin(), m_loads.end(), [&](const Load& l) { return l.reply == reply; });
        if (load == m_loads.end()) continue;
        load->delivered = reply->bytes_loaded();
        Object& owner = *load->owner;
        const Progress progress = load->progress; // the entry may go while it runs
        progress(vm, owner, *reply);
    }
}

void LoadList::trace(Tracer& tracer) const {
    for (const Load& load : m_loads)
        tracer.mark(load.owner);
}

} // namespace mv::engine::avm1
