// Threads on pthreads. Priorities are remembered but not applied: an
// ordinary Linux user may lower a thread's priority but never raise it again.
#include <cerrno>
#include <mutex>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_map>

#include "platform/kernel32/Exceptions.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/kernel32/ThreadStartFailures.h"

namespace {

// Stands for whichever thread uses it, so it needs no closing and means a different thread when
// passed to another one.
const HANDLE kCurrentThreadPseudoHandle = reinterpret_cast<HANDLE>(LONG_PTR(-2));

// Carries the entry point and its argument through the single pointer that pthread_create passes
// on. Once the thread has started, RunThread owns it and frees it.
struct ThreadStart {
    void (*entry)(void*);
    void* argument;
};

void* RunThread(void* raw)
{
    // Copied and freed before the entry point runs, so nothing is leaked if that function ends the
    // thread without returning.
    ThreadStart start = *static_cast<ThreadStart*>(raw);
    delete static_cast<ThreadStart*>(raw);
    // A fault on this thread, even a stack overflow, can still be reported.
    VellPrepareThreadFaultStack();
    start.entry(start.argument);
    VellReleaseThreadFaultStack();
    return nullptr;
}

// Guards gPriorities, which is keyed by kernel thread id and shared by all threads.
std::mutex gPriorityMutex;
std::unordered_map<DWORD, int> gPriorities;

}  // namespace

InjectedFailures& ThreadStartFailures()
{
    // Built on first use, so the test hook and _beginthread share one object whatever the order of
    // static initialisation.
    static InjectedFailures failures;
    return failures;
}

uintptr_t _beginthread(void (*startAddress)(void*), unsigned stackSize, void* argument)
{
    const uintptr_t failed = uintptr_t(-1);
    if (!startAddress) {
        errno = EINVAL;
        return failed;
    }
    // Tested before anything is allocated, so there is nothing to undo. EAGAIN is also what
    // pthread_create reports when resources run out.
    if (ThreadStartFailures().Consume()) {
        errno = EAGAIN;
        return failed;
    }
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Detached threads free their resources when they end, so the returned value must not be
    // joined.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // Zero keeps the system's default size. A smaller request than the minimum is raised, since
    // pthread_attr_setstacksize would refuse it.
    if (stackSize != 0)
        pthread_attr_setstacksize(&attributes,
                                  stackSize < PTHREAD_STACK_MIN ? PTHREAD_STACK_MIN : stackSize);
    auto* start = new ThreadStart{startAddress, argument};
    pthread_t thread;
    int result = pthread_create(&thread, &attributes, RunThread, start);
    pthread_attr_destroy(&attributes);
    // pthread_create returns its error instead of setting errno. No thread took over the start
    // data, so it is freed here.
    if (result != 0) {
        delete start;
        errno = result;
        return failed;
    }
    return uintptr_t(thread);
}

HANDLE GetCurrentThread()
{
    return kCurrentThreadPseudoHandle;
}

DWORD GetCurrentThreadId()
{
    // The kernel's id, which for the main thread equals the process id.
    return DWORD(syscall(SYS_gettid));
}

DWORD GetCurrentProcessId()
{
    return DWORD(getpid());
}

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    // Only the calling thread's own priority can be set; any other handle is refused.
    if (thread != kCurrentThreadPseudoHandle) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(gPriorityMutex);
    gPriorities[GetCurrentThreadId()] = priority;
    return TRUE;
}

int GetThreadPriority(HANDLE thread)
{
    if (thread != kCurrentThreadPseudoHandle)
        return THREAD_PRIORITY_NORMAL;
    std::lock_guard<std::mutex> lock(gPriorityMutex);
    auto found = gPriorities.find(GetCurrentThreadId());
    // A thread that never set a priority reads as normal.
    return found == gPriorities.end() ? THREAD_PRIORITY_NORMAL : found->second;
}
