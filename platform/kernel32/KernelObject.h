// Platform-internal: the objects behind HANDLE values (mutexes, file
// searches), kept in one table so that a stale or foreign handle is refused
// instead of followed.
#pragma once

#include <memory>

#include "platform/win32/WinTypes.h"

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED.
    virtual DWORD Wait(DWORD timeoutMs);
};

HANDLE VellAddKernelObject(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> VellFindKernelObject(HANDLE handle);
// Removes the handle; false when it was not in the table.
bool VellRemoveKernelObject(HANDLE handle);

template <class T>
std::shared_ptr<T> VellFindKernelObjectAs(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(VellFindKernelObject(handle));
}
