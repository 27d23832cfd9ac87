#pragma once
// Whether the module may be unloaded: it counts live objects and LockServer calls.

namespace mv::activex {

class ModuleLock {
  public:
    static void add();
    static void remove();
    static bool in_use();
};

} // namespace mv::activex
