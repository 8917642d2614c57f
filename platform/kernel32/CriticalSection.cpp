// CRITICAL_SECTION as a recursive pthread mutex kept in the structure's own
// storage.
#include <pthread.h>

#include "platform/kernel32/Kernel32.h"

static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION::storage),
              "CRITICAL_SECTION storage too small for a pthread mutex");

namespace {

pthread_mutex_t* MutexOf(LPCRITICAL_SECTION section)
{
    // impl points into the structure's own storage, so an initialized section must not be copied
    // or moved.
    return static_cast<pthread_mutex_t*>(section->impl);
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // The owning thread may enter again without blocking, and must then leave once for each entry.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    auto* mutex = reinterpret_cast<pthread_mutex_t*>(section->storage);
    pthread_mutex_init(mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    section->impl = mutex;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    // Delete clears impl, so a second delete does nothing.
    if (!section->impl)
        return;
    pthread_mutex_destroy(MutexOf(section));
    section->impl = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutex_lock(MutexOf(section));
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    // The try never waits: it gives TRUE for a free mutex or one this thread already holds, FALSE
    // while another thread holds it.
    return pthread_mutex_trylock(MutexOf(section)) == 0 ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutex_unlock(MutexOf(section));
}
