// The unhandled-exception filter on POSIX signals. Each fault signal is
// caught on an alternate stack (so a stack overflow can still be reported),
// turned into an exception record and a context, and handed to the filter on
// the faulting thread. Afterwards the signal's default action is restored
// and the signal raised again, so the process ends by it as it would have
// without the filter.
#include "platform/kernel32/Exceptions.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <exception>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

const int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};
const size_t kFaultSignalCount = sizeof(kFaultSignals) / sizeof(kFaultSignals[0]);
// The filter builds a whole report and may run a window on this stack.
const size_t kFaultStackBytes = 1024 * 1024;
// Faults this far below a thread's stack (the kernel's gap below a growing
// main stack is 1 MB) or in its lowest page count as stack overflows.
const uintptr_t kOverflowReach = 2 * 1024 * 1024;
// Without known stack bounds: a fault this close to the stack pointer.
const uintptr_t kStackPointerReach = 64 * 1024;

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> gFilter{nullptr};
std::atomic<bool> gHandlersInstalled{false};
struct sigaction gPreviousActions[kFaultSignalCount];
std::terminate_handler gPreviousTerminate = nullptr;
// The thread running the filter; a second fault is not filtered again.
std::atomic<long> gReportingThread{0};

thread_local void* tFaultStack = nullptr;
thread_local uintptr_t tStackLow = 0;
thread_local uintptr_t tStackHigh = 0;

long CurrentThreadId()
{
    return long(syscall(SYS_gettid));
}

uintptr_t PageSize()
{
    return uintptr_t(sysconf(_SC_PAGESIZE));
}

void LearnStackBounds()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return;
    void* low = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attributes, &low, &size) == 0) {
        tStackLow = uintptr_t(low);
        tStackHigh = uintptr_t(low) + size;
    }
    pthread_attr_destroy(&attributes);
}

bool IsStackOverflow(uintptr_t faultAddress, uintptr_t stackPointer)
{
    if (tStackLow != 0) {
        return faultAddress < tStackLow + PageSize() && faultAddress + kOverflowReach >= tStackLow;
    }
    return faultAddress + kStackPointerReach >= stackPointer &&
           faultAddress < stackPointer + PageSize();
}

DWORD CodeForSegv(const siginfo_t* info, uintptr_t stackPointer)
{
    if (info->si_code > 0 && IsStackOverflow(uintptr_t(info->si_addr), stackPointer))
        return EXCEPTION_STACK_OVERFLOW;
    return EXCEPTION_ACCESS_VIOLATION;
}

DWORD CodeForFpe(int code)
{
    switch (code) {
    case FPE_INTDIV:
        return EXCEPTION_INT_DIVIDE_BY_ZERO;
    case FPE_INTOVF:
        return EXCEPTION_INT_OVERFLOW;
    case FPE_FLTDIV:
        return EXCEPTION_FLT_DIVIDE_BY_ZERO;
    case FPE_FLTOVF:
        return EXCEPTION_FLT_OVERFLOW;
    case FPE_FLTUND:
        return EXCEPTION_FLT_UNDERFLOW;
    case FPE_FLTRES:
        return EXCEPTION_FLT_INEXACT_RESULT;
    case FPE_FLTSUB:
        return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
    default:
        return EXCEPTION_FLT_INVALID_OPERATION;
    }
}

DWORD ExceptionCodeFor(int signal, const siginfo_t* info, uintptr_t stackPointer)
{
    switch (signal) {
    case SIGSEGV:
        return CodeForSegv(info, stackPointer);
    case SIGBUS:
        return info->si_code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT
                                           : EXCEPTION_IN_PAGE_ERROR;
    case SIGFPE:
        return CodeForFpe(info->si_code);
    case SIGILL:
        return (info->si_code == ILL_PRVOPC || info->si_code == ILL_PRVREG)
                   ? EXCEPTION_PRIV_INSTRUCTION
                   : EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGTRAP:
        return info->si_code == TRAP_TRACE ? EXCEPTION_SINGLE_STEP : EXCEPTION_BREAKPOINT;
    default:
        return STATUS_FATAL_APP_EXIT;
    }
}

void FillContext(const ucontext_t* source, CONTEXT& context)
{
    const greg_t* r = source->uc_mcontext.gregs;
    context.Rax = DWORD64(r[REG_RAX]);
    context.Rbx = DWORD64(r[REG_RBX]);
    context.Rcx = DWORD64(r[REG_RCX]);
    context.Rdx = DWORD64(r[REG_RDX]);
    context.Rsi = DWORD64(r[REG_RSI]);
    context.Rdi = DWORD64(r[REG_RDI]);
    context.Rbp = DWORD64(r[REG_RBP]);
    context.Rsp = DWORD64(r[REG_RSP]);
    context.R8 = DWORD64(r[REG_R8]);
    context.R9 = DWORD64(r[REG_R9]);
    context.R10 = DWORD64(r[REG_R10]);
    context.R11 = DWORD64(r[REG_R11]);
    context.R12 = DWORD64(r[REG_R12]);
    context.R13 = DWORD64(r[REG_R13]);
    context.R14 = DWORD64(r[REG_R14]);
    context.R15 = DWORD64(r[REG_R15]);
    context.Rip = DWORD64(r[REG_RIP]);
    context.EFlags = DWORD(r[REG_EFL]);
    // CS, GS and FS share one word of the signal context.
    const uint64_t segments = uint64_t(r[REG_CSGSFS]);
    context.SegCs = WORD(segments & 0xFFFF);
    context.SegGs = WORD((segments >> 16) & 0xFFFF);
    context.SegFs = WORD((segments >> 32) & 0xFFFF);
}

void DieBy(int signal)
{
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    raise(signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    // A fault signal ignored by its default action still must end us.
    _exit(128 + signal);
}

// True when this thread may run the filter; a nested fault in the filter
// ends the process at once, a fault on another thread waits for the report.
bool ClaimReport(int signal)
{
    long expected = 0;
    const long self = CurrentThreadId();
    if (gReportingThread.compare_exchange_strong(expected, self))
        return true;
    if (expected == self)
        DieBy(signal);
    for (;;)
        pause();
}

LONG RunFilter(EXCEPTION_RECORD& record, CONTEXT& context)
{
    EXCEPTION_POINTERS pointers{&record, &context};
    LPTOP_LEVEL_EXCEPTION_FILTER filter = gFilter.load();
    return filter ? filter(&pointers) : EXCEPTION_CONTINUE_SEARCH;
}

void OnFaultSignal(int signal, siginfo_t* info, void* rawContext)
{
    ClaimReport(signal);
    const ucontext_t* source = static_cast<const ucontext_t*>(rawContext);
    CONTEXT context{};
    FillContext(source, context);
    EXCEPTION_RECORD record{};
    record.ExceptionCode = ExceptionCodeFor(signal, info, uintptr_t(context.Rsp));
    record.ExceptionFlags = signal == SIGABRT ? EXCEPTION_NONCONTINUABLE : 0;
    record.ExceptionAddress = reinterpret_cast<PVOID>(context.Rip);
    if (signal == SIGSEGV || signal == SIGBUS) {
        const bool write = (source->uc_mcontext.gregs[REG_ERR] & 2) != 0;
        record.NumberParameters = 2;
        record.ExceptionInformation[0] = write ? 1 : 0;
        record.ExceptionInformation[1] = info->si_code > 0 ? ULONG_PTR(info->si_addr) : 0;
    }
    if (RunFilter(record, context) == EXCEPTION_CONTINUE_EXECUTION && signal != SIGABRT) {
        gReportingThread = 0;
        return;
    }
    DieBy(signal);
}

[[noreturn]] void OnTerminate()
{
    ClaimReport(SIGABRT);
    ucontext_t here;
    getcontext(&here);
    CONTEXT context{};
    FillContext(&here, context);
    EXCEPTION_RECORD record{};
    record.ExceptionCode = EXCEPTION_CPP_UNHANDLED;
    record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
    record.ExceptionAddress = reinterpret_cast<PVOID>(context.Rip);
    RunFilter(record, context);
    DieBy(SIGABRT);
    _exit(128 + SIGABRT);
}

void InstallHandlers()
{
    struct sigaction action {};
    action.sa_sigaction = OnFaultSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kFaultSignalCount; ++i)
        sigaction(kFaultSignals[i], &action, &gPreviousActions[i]);
    gPreviousTerminate = std::set_terminate(OnTerminate);
}

void RemoveHandlers()
{
    for (size_t i = 0; i < kFaultSignalCount; ++i)
        sigaction(kFaultSignals[i], &gPreviousActions[i], nullptr);
    std::set_terminate(gPreviousTerminate);
}

}  // namespace

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter)
{
    LPTOP_LEVEL_EXCEPTION_FILTER previous = gFilter.exchange(filter);
    if (filter && !gHandlersInstalled.exchange(true)) {
        VellPrepareThreadFaultStack();
        InstallHandlers();
    } else if (!filter && gHandlersInstalled.exchange(false)) {
        RemoveHandlers();
    }
    return previous;
}

void VellPrepareThreadFaultStack()
{
    if (tFaultStack)
        return;
    void* memory = mmap(nullptr, kFaultStackBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED)
        return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = kFaultStackBytes;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(memory, kFaultStackBytes);
        return;
    }
    tFaultStack = memory;
    LearnStackBounds();
}

void VellReleaseThreadFaultStack()
{
    if (!tFaultStack)
        return;
    stack_t none{};
    none.ss_flags = SS_DISABLE;
    sigaltstack(&none, nullptr);
    munmap(tFaultStack, kFaultStackBytes);
    tFaultStack = nullptr;
}
