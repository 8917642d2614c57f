// Our own declarations of the structured-exception entry points the crash
// catcher uses: the unhandled-exception filter, the exception record and the
// thread context, VirtualQuery, and VirtualAlloc and VirtualFree for large
// blocks. Faults arrive as POSIX signals (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, plus std::terminate) and are
// handed to the filter on an alternate stack with Win32's exception codes.
// The context holds the x86-64 registers under their x64 names.
#pragma once

#include "platform/win32/WinTypes.h"

// ---------------------------------------------------------------- exception codes
#define EXCEPTION_ACCESS_VIOLATION 0xC0000005u
#define EXCEPTION_DATATYPE_MISALIGNMENT 0x80000002u
#define EXCEPTION_BREAKPOINT 0x80000003u
#define EXCEPTION_SINGLE_STEP 0x80000004u
#define EXCEPTION_ARRAY_BOUNDS_EXCEEDED 0xC000008Cu
#define EXCEPTION_FLT_DENORMAL_OPERAND 0xC000008Du
#define EXCEPTION_FLT_DIVIDE_BY_ZERO 0xC000008Eu
#define EXCEPTION_FLT_INEXACT_RESULT 0xC000008Fu
#define EXCEPTION_FLT_INVALID_OPERATION 0xC0000090u
#define EXCEPTION_FLT_OVERFLOW 0xC0000091u
#define EXCEPTION_FLT_STACK_CHECK 0xC0000092u
#define EXCEPTION_FLT_UNDERFLOW 0xC0000093u
#define EXCEPTION_INT_DIVIDE_BY_ZERO 0xC0000094u
#define EXCEPTION_INT_OVERFLOW 0xC0000095u
#define EXCEPTION_PRIV_INSTRUCTION 0xC0000096u
#define EXCEPTION_IN_PAGE_ERROR 0xC0000006u
#define EXCEPTION_ILLEGAL_INSTRUCTION 0xC000001Du
#define EXCEPTION_NONCONTINUABLE_EXCEPTION 0xC0000025u
#define EXCEPTION_STACK_OVERFLOW 0xC00000FDu
#define EXCEPTION_INVALID_DISPOSITION 0xC0000026u
#define EXCEPTION_GUARD_PAGE 0x80000001u
// abort() ends the program through this code.
#define STATUS_FATAL_APP_EXIT 0x40000015u
// The code of a C++ exception nobody caught (std::terminate).
#define EXCEPTION_CPP_UNHANDLED 0xE06D7363u

#define EXCEPTION_NONCONTINUABLE 0x1
#define EXCEPTION_MAXIMUM_PARAMETERS 15

// Filter results.
#define EXCEPTION_EXECUTE_HANDLER 1
#define EXCEPTION_CONTINUE_SEARCH 0
#define EXCEPTION_CONTINUE_EXECUTION (-1)

struct EXCEPTION_RECORD {
    DWORD ExceptionCode;
    DWORD ExceptionFlags;
    EXCEPTION_RECORD* ExceptionRecord;
    PVOID ExceptionAddress;
    DWORD NumberParameters;
    // For access violations: [0] 0 read, 1 write; [1] the address touched.
    ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
};
typedef EXCEPTION_RECORD* PEXCEPTION_RECORD;

// The x86-64 registers. SegDs, SegEs and SegSs are not in a Linux signal
// context and are 0.
struct CONTEXT {
    DWORD ContextFlags;
    WORD SegCs, SegDs, SegEs, SegFs, SegGs, SegSs;
    DWORD EFlags;
    DWORD64 Rax, Rcx, Rdx, Rbx, Rsp, Rbp, Rsi, Rdi;
    DWORD64 R8, R9, R10, R11, R12, R13, R14, R15;
    DWORD64 Rip;
};
typedef CONTEXT* PCONTEXT;

struct EXCEPTION_POINTERS {
    PEXCEPTION_RECORD ExceptionRecord;
    PCONTEXT ContextRecord;
};
typedef EXCEPTION_POINTERS* PEXCEPTION_POINTERS;
typedef EXCEPTION_POINTERS* LPEXCEPTION_POINTERS;

typedef LONG(WINAPI* PTOP_LEVEL_EXCEPTION_FILTER)(EXCEPTION_POINTERS* exceptionInfo);
typedef PTOP_LEVEL_EXCEPTION_FILTER LPTOP_LEVEL_EXCEPTION_FILTER;

// Sets the filter run on the faulting thread for any fault nobody handles
// and returns the previous one. Installing a filter takes over the fault
// signals; setting null gives them back to what held them before. After the
// filter (unless it returns EXCEPTION_CONTINUE_EXECUTION) the signal's
// default action is restored and the signal raised again, so the process
// ends by it. A second fault while a filter runs is not filtered again.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);

// ---------------------------------------------------------------- memory queries
#define MEM_COMMIT 0x1000
#define MEM_RESERVE 0x2000
#define MEM_FREE 0x10000
#define MEM_PRIVATE 0x20000
#define MEM_MAPPED 0x40000
#define MEM_IMAGE 0x1000000
#define PAGE_NOACCESS 0x01
#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define PAGE_EXECUTE 0x10
#define PAGE_EXECUTE_READ 0x20
#define PAGE_EXECUTE_READWRITE 0x40

struct MEMORY_BASIC_INFORMATION {
    PVOID BaseAddress;
    PVOID AllocationBase;
    DWORD AllocationProtect;
    SIZE_T RegionSize;
    DWORD State;
    DWORD Protect;
    DWORD Type;
};
typedef MEMORY_BASIC_INFORMATION* PMEMORY_BASIC_INFORMATION;

// The region holding `address`. Inside a loaded program or library the
// allocation base is the module's load address (its module handle for
// GetModuleFileNameA); elsewhere it is the mapping's start, and 0 with
// MEM_FREE where nothing is mapped. Returns the bytes written, 0 on failure.
SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION buffer, SIZE_T length);

// ---------------------------------------------------------------- memory blocks
#define MEM_RELEASE 0x8000
#ifndef ERROR_INVALID_ADDRESS
#define ERROR_INVALID_ADDRESS 487L
#endif

// Only the form that reserves and commits a new read-write block at an
// address of the system's choosing (address null, MEM_COMMIT | MEM_RESERVE,
// PAGE_READWRITE); its pages read as zero until written. Blocks of a few
// megabytes and more are laid out so the system can map them in large pages.
LPVOID VirtualAlloc(LPVOID address, SIZE_T bytes, DWORD allocationType, DWORD protect);
// Only MEM_RELEASE of a whole block from VirtualAlloc, with bytes 0.
BOOL VirtualFree(LPVOID address, SIZE_T bytes, DWORD freeType);

// ---------------------------------------------------------------- per-thread fault stack
// Gives the calling thread an alternate signal stack, so that a stack
// overflow can still be reported; threads started by _beginthread get one.
void VellPrepareThreadFaultStack();
void VellReleaseThreadFaultStack();
