/*
 * Keeps a process-wide table from handle values to shared kernel objects, and builds CloseHandle
 * and WaitForSingleObject on it. Adding stores a reference under a fresh number, finding hands out
 * another reference, and removing drops the table's own. One mutex guards both the table and the
 * handle counter.
 */
#include "platform/kernel32/KernelObject.h"

#include <mutex>
#include <unordered_map>

#include "platform/kernel32/Kernel32.h"

namespace {

// Handle values look like Win32's: small multiples of four, never null and
// never INVALID_HANDLE_VALUE.
constexpr uintptr_t kFirstHandle = 0x100;
constexpr uintptr_t kHandleStep = 4;

std::mutex gTableMutex;
std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>>& Table()
{
    // Allocated and never deleted, so code running during static destruction can still use the
    // table.
    static auto* table = new std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>>();
    return *table;
}
uintptr_t gNextHandle = kFirstHandle;

}  // namespace

DWORD KernelObject::Wait(DWORD)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

HANDLE VellAddKernelObject(std::shared_ptr<KernelObject> object)
{
    std::lock_guard<std::mutex> lock(gTableMutex);
    // Values run 0x100, 0x104, 0x108 and are not handed out again after a close, so a stale handle
    // does not reach a newer object.
    uintptr_t value = gNextHandle;
    gNextHandle += kHandleStep;
    Table()[value] = std::move(object);
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> VellFindKernelObject(HANDLE handle)
{
    std::lock_guard<std::mutex> lock(gTableMutex);
    auto found = Table().find(reinterpret_cast<uintptr_t>(handle));
    return found == Table().end() ? nullptr : found->second;
}

bool VellRemoveKernelObject(HANDLE handle)
{
    // Declared outside the locked scope so that the object's destructor, if this was the last
    // reference, runs after the mutex is released.
    std::shared_ptr<KernelObject> removed;
    {
        std::lock_guard<std::mutex> lock(gTableMutex);
        auto found = Table().find(reinterpret_cast<uintptr_t>(handle));
        if (found == Table().end())
            return false;
        removed = std::move(found->second);
        Table().erase(found);
    }
    return true;
}

BOOL CloseHandle(HANDLE handle)
{
    if (!VellRemoveKernelObject(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs)
{
    // This reference keeps the object alive if another thread closes the handle mid-wait. The
    // table mutex is already free here, so a long wait does not block other handle calls.
    std::shared_ptr<KernelObject> object = VellFindKernelObject(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return object->Wait(timeoutMs);
}
