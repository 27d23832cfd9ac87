// Outside event sources of the message loop: socket watches and toolkit event pumps, and the wait
// of GetMessageW/WaitMessage on them and on the next due timer.
#include "win/msgloop.h"
#include "msgloop_internal.h"

#include <poll.h>

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

namespace {

struct SocketWatch {
    int fd = -1;
    short events = 0;
    MvSocketCallback callback;
    bool running = false; // its callback is on the stack: not polled again until it returns
};

struct EventSource {
    std::function<void()> pump;
    int wake_fd = -1;
};

std::map<uint64_t, SocketWatch> g_watches;
std::map<uint64_t, EventSource> g_sources;
uint64_t g_next_id = 1;

void run_watch(uint64_t id, short revents) {
    auto it = g_watches.find(id);
    if (it == g_watches.end() || it->second.running) return;
    it->second.running = true;
    int fd = it->second.fd;
    MvSocketCallback callback = it->second.callback; // a copy: the callback may unwatch itself
    callback(fd, revents);
    it = g_watches.find(id);
    if (it == g_watches.end()) return;
    it->second.running = false;
    // A descriptor that is no longer open would be reported on every pass: drop its watch.
    if (revents & POLLNVAL) g_watches.erase(it);
}

void pump_sources() {
    std::vector<uint64_t> ids;
    for (const auto& kv : g_sources)
        ids.push_back(kv.first);
    for (uint64_t id : ids) {
        auto it = g_sources.find(id);
        if (it == g_sources.end()) continue;
        auto pump = it->second.pump; // a copy: the pump may remove its source
        if (pump) pump();
    }
}

bool has_descriptors() {
    for (const auto& kv : g_watches) {
        if (!kv.second.running) return true;
    }
    for (const auto& kv : g_sources) {
        if (kv.second.wake_fd >= 0) return true;
    }
    return false;
}

bool has_source_without_descriptor() {
    return std::any_of(g_sources.begin(), g_sources.end(),
                       [](const auto& kv) { return kv.second.wake_fd < 0; });
}

} // namespace

namespace mvwin {

void loop_service(int timeout_ms) {
    std::vector<pollfd> fds;
    std::vector<uint64_t> watch_ids;
    for (const auto& [id, watch] : g_watches) {
        if (watch.running) continue;
        fds.push_back({watch.fd, watch.events, 0});
        watch_ids.push_back(id);
    }
    for (const auto& kv : g_sources) {
        if (kv.second.wake_fd >= 0) fds.push_back({kv.second.wake_fd, POLLIN, 0});
    }
    if (!fds.empty() || timeout_ms != 0) {
        int ready = poll(fds.data(), fds.size(), timeout_ms);
        for (size_t i = 0; ready > 0 && i < watch_ids.size(); ++i) {
            if (fds[i].revents) run_watch(watch_ids[i], fds[i].revents);
        }
    }
    pump_sources();
}

bool loop_wait() {
    MvClock& clock = MvGetClock();
    auto* manual = dynamic_cast<MvManualClock*>(&clock);
    std::optional<uint64_t> due = timers_next_wakeup(clock.now_ms());
    bool descriptors = has_descriptors();
    bool slices = has_source_without_descriptor();

    int timeout = -1;
    if (manual) {
        if (!descriptors && !slices) {
            if (!due) return false;
            // Nothing outside can wake us, so waiting for time is just moving the clock.
            manual->advance(*due > manual->now_ms() ? *due - manual->now_ms() : 0);
            return true;
        }
        // Something is already due: look at the descriptors without waiting, then run it.
        if (due && *due <= manual->now_ms()) timeout = 0;
    } else if (due) {
        uint64_t now = clock.now_ms();
        timeout = *due > now ? static_cast<int>(std::min<uint64_t>(*due - now, INT_MAX)) : 0;
    }
    if (slices)
        timeout = timeout < 0 ? MV_EVENT_SOURCE_SLICE_MS : std::min(timeout, MV_EVENT_SOURCE_SLICE_MS);
    if (timeout < 0 && !descriptors) return false;
    loop_service(timeout);
    return true;
}

} // namespace mvwin

uint64_t MvWatchSocket(int fd, short events, MvSocketCallback callback) {
    if (fd < 0 || !callback) return 0;
    uint64_t id = g_next_id++;
    g_watches[id] = SocketWatch{fd, events, std::move(callback), false};
    return id;
}

bool MvUpdateSocketWatch(uint64_t id, short events) {
    auto it = g_watches.find(id);
    if (it == g_watches.end()) return false;
    it->second.events = events;
    return true;
}

bool MvUnwatchSocket(uint64_t id) {
    return g_watches.erase(id) > 0;
}

uint64_t MvAddEventSource(std::function<void()> pump, int wake_fd) {
    if (!pump) return 0;
    uint64_t id = g_next_id++;
    g_sources[id] = EventSource{std::move(pump), wake_fd};
    return id;
}

bool MvRemoveEventSource(uint64_t id) {
    return g_sources.erase(id) > 0;
}
