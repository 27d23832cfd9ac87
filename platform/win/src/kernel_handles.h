// The table of kernel object handles (files, searches): handle values are never reused, so a closed or
// made-up handle is recognised instead of reaching a freed object.
#pragma once

#include "win/types.h"

#include <memory>

namespace mv::win {

class KernelObject {
  public:
    virtual ~KernelObject() = default;
    // Search handles end with FindClose, not CloseHandle.
    virtual bool closed_by_close_handle() const { return true; }
};

HANDLE register_kernel_object(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> find_kernel_object(HANDLE handle);
// Removes the handle; false when it names nothing (or an object of the other closing kind).
bool unregister_kernel_object(HANDLE handle, bool by_close_handle);

template <typename T> std::shared_ptr<T> kernel_object(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(find_kernel_object(handle));
}

} // namespace mv::win
