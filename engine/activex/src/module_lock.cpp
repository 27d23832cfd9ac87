#include "module_lock.h"

#include <atomic>

namespace mv::activex {
namespace {
std::atomic<long> g_locks{0};
}

void ModuleLock::add() {
    ++g_locks;
}

void ModuleLock::remove() {
    --g_locks;
}

bool ModuleLock::in_use() {
    return g_locks.load() > 0;
}

} // namespace mv::activex
