// Image help on the unwinder: the stack walk collects the calling thread's
// frames with _Unwind_Backtrace and hands them out one call at a time from
// the frame the caller names; symbols come from dladdr, names from the C++
// demangler, module headers from the loader's program headers.
#include "platform/imagehlp/ImageHlp.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <unwind.h>

#include "platform/kernel32/Kernel32.h"
#include "platform/kernel32/LoadedModules.h"

namespace {

// Frames beyond this are not captured, so a walk down a deeper stack ends early.
const int kMaxFrames = 256;
const DWORD kErrorInvalidAddress = 487;
const DWORD kErrorNotFound = 1168;
// A context's stack pointer lies at most this far below its frame's
// canonical frame address.
const uintptr_t kFrameReach = 1024 * 1024;

// Parallel arrays, innermost frame first: pcs[i] and cfas[i] describe the same frame, and only the
// first count entries are valid.
struct CapturedStack {
    uintptr_t pcs[kMaxFrames];
    uintptr_t cfas[kMaxFrames];
    int count = 0;
};

// Holds the capture between StackWalk calls. Each thread has its own, and starting a new walk on
// the thread replaces it.
thread_local CapturedStack tStack;
thread_local DWORD tOptions = 0;

// Called by _Unwind_Backtrace once per frame, from the innermost outwards. Any result but
// _URC_NO_REASON stops the trace; the frames stored so far stay usable.
_Unwind_Reason_Code CollectFrame(_Unwind_Context* context, void* raw)
{
    CapturedStack& stack = *static_cast<CapturedStack*>(raw);
    if (stack.count >= kMaxFrames)
        return _URC_END_OF_STACK;
    int exact = 0;
    // For an ordinary caller's frame this is the return address, just after the call.
    // SymGetSymFromAddr allows for that with its second lookup.
    const uintptr_t pc = _Unwind_GetIPInfo(context, &exact);
    if (pc == 0)
        return _URC_END_OF_STACK;
    stack.pcs[stack.count] = pc;
    stack.cfas[stack.count] = _Unwind_GetCFA(context);
    ++stack.count;
    return _URC_NO_REASON;
}

// Index of the frame the walk starts at: the one at exactly the program
// counter (a signal interrupts an instruction), else the innermost whose
// frame lies just above the stack pointer.
int FindStartFrame(const CapturedStack& stack, uintptr_t pc, uintptr_t stackPointer)
{
    // The whole stack is searched for an exact match before the stack pointer is considered.
    for (int i = 0; i < stack.count; ++i) {
        if (stack.pcs[i] == pc)
            return i;
    }
    // Frame addresses grow outwards, so the first one above the stack pointer is the innermost.
    // For 0x1000 among 0xF80, 0x1040 and 0x1100 that is index 1. Testing for greater first keeps
    // the unsigned subtraction from wrapping, and the reach limit rejects a pointer far from these
    // frames.
    for (int i = 0; i < stack.count; ++i) {
        if (stack.cfas[i] > stackPointer && stack.cfas[i] - stackPointer <= kFrameReach)
            return i;
    }
    return -1;
}

void SetAddress(ADDRESS& address, DWORD_PTR offset)
{
    address.Offset = offset;
    address.Segment = 0;
    address.Mode = AddrModeFlat;
}

// Describes captured frame index. The program counter is passed separately because the first frame
// keeps the caller's value, which may differ from the captured one.
void FillFrame(LPSTACKFRAME frame, int index, uintptr_t pc)
{
    const CapturedStack& stack = tStack;
    SetAddress(frame->AddrPC, pc);
    SetAddress(frame->AddrFrame, stack.cfas[index]);
    SetAddress(frame->AddrStack, stack.cfas[index]);
    // A frame returns to the program counter of the next frame outwards; the last captured frame
    // reports 0.
    SetAddress(frame->AddrReturn, index + 1 < stack.count ? stack.pcs[index + 1] : 0);
    std::fill(frame->Params, frame->Params + 4, DWORD_PTR(0));
    // The index of the next frame to hand out. Adding one also keeps it nonzero, since 0 tells
    // StackWalk to capture a new stack.
    frame->Reserved[0] = DWORD_PTR(index + 1);
}

void EndFrame(LPSTACKFRAME frame)
{
    SetAddress(frame->AddrPC, 0);
    SetAddress(frame->AddrFrame, 0);
    SetAddress(frame->AddrReturn, 0);
    // Beyond the count, so further calls keep landing here instead of starting a new walk.
    frame->Reserved[0] = DWORD_PTR(tStack.count + 1);
}

std::string SectionName(const LoadedSegment& segment)
{
    // Executable is tested first, so a segment that is both writable and executable is named
    // ".text"; SectionFlags still gives it the write flag.
    if (segment.executable)
        return ".text";
    return segment.writable ? ".data" : ".rdata";
}

DWORD SectionFlags(const LoadedSegment& segment)
{
    DWORD flags = IMAGE_SCN_MEM_READ;
    if (segment.executable)
        flags |= IMAGE_SCN_CNT_CODE | IMAGE_SCN_MEM_EXECUTE;
    else
        flags |= IMAGE_SCN_CNT_INITIALIZED_DATA;
    if (segment.writable)
        flags |= IMAGE_SCN_MEM_WRITE;
    return flags;
}

bool FindSymbol(DWORD_PTR address, Dl_info& info)
{
    // dladdr can succeed with no symbol when the address lies in a module but matches no exported
    // name, so the name and address are checked as well.
    return dladdr(reinterpret_cast<void*>(address), &info) && info.dli_sname && info.dli_saddr;
}

struct SynthesizedHeaders {
    IMAGE_NT_HEADERS nt;
    IMAGE_SECTION_HEADER sections[LoadedModule::kMaxSegments];
};

// IMAGE_FIRST_SECTION finds the table right after the optional header.
static_assert(offsetof(SynthesizedHeaders, sections) ==
                  offsetof(IMAGE_NT_HEADERS, OptionalHeader) + sizeof(IMAGE_OPTIONAL_HEADER),
              "sections follow the headers");

// Backs the pointer ImageNtHeader returns. Being per thread, it is overwritten only by a later
// call on the same thread, and it goes away with that thread.
thread_local SynthesizedHeaders tHeaders;

}  // namespace

BOOL WINAPI SymInitialize(HANDLE, LPCSTR, BOOL)
{
    // Nothing to prepare: each lookup asks the loader directly.
    return TRUE;
}

DWORD WINAPI SymSetOptions(DWORD options)
{
    tOptions = options;
    return tOptions;
}

BOOL WINAPI SymCleanup(HANDLE)
{
    return TRUE;
}

DWORD WINAPI UnDecorateSymbolName(LPCSTR decoratedName, LPSTR undecoratedName, DWORD length, DWORD)
{
    if (!decoratedName || !undecoratedName || length == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int status = -1;
    // The demangler allocates its result with malloc. On failure the input name is used instead,
    // and the free below gets a null pointer, which is harmless.
    char* demangled = abi::__cxa_demangle(decoratedName, nullptr, nullptr, &status);
    const char* result = (status == 0 && demangled) ? demangled : decoratedName;
    // Leaves room for the terminator: with a length of 5, an eight-character name is cut to 4 and
    // 4 is returned. A zero length was rejected above, so the subtraction cannot wrap.
    const size_t copied = std::min<size_t>(strlen(result), length - 1);
    memcpy(undecoratedName, result, copied);
    undecoratedName[copied] = '\0';
    // Only after the copy, since result may point into this buffer.
    free(demangled);
    return DWORD(copied);
}

BOOL WINAPI StackWalk(DWORD machineType, HANDLE, HANDLE thread, LPSTACKFRAME frame, PVOID,
                      PREAD_PROCESS_MEMORY_ROUTINE, PFUNCTION_TABLE_ACCESS_ROUTINE,
                      PGET_MODULE_BASE_ROUTINE, PTRANSLATE_ADDRESS_ROUTINE)
{
    // The unwinder can only trace the stack it runs on, so only the current thread's handle is
    // accepted.
    if (!frame || machineType != IMAGE_FILE_MACHINE_AMD64 || thread != GetCurrentThread()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (frame->Reserved[0] == 0) {
        // CollectFrame appends, so the previous capture must be emptied first.
        tStack.count = 0;
        _Unwind_Backtrace(CollectFrame, &tStack);
        const int start = FindStartFrame(tStack, frame->AddrPC.Offset, frame->AddrStack.Offset);
        if (start < 0) {
            SetLastError(kErrorInvalidAddress);
            return FALSE;
        }
        // The first frame keeps the caller's exact program counter.
        FillFrame(frame, start, frame->AddrPC.Offset);
        return TRUE;
    }
    // With five frames captured and a start at index 2, the first call stores 3, the next two hand
    // out frames 3 and 4, and the one after finds 5 and ends the walk.
    const int next = int(frame->Reserved[0]);
    if (next >= tStack.count)
        EndFrame(frame);
    else
        FillFrame(frame, next, tStack.pcs[next]);
    // Also true past the outermost frame; callers recognise the end by a zero program counter.
    return TRUE;
}

PVOID WINAPI SymFunctionTableAccess(HANDLE, DWORD_PTR addressBase)
{
    // The unwinder reads the tables itself; any non-null answer will do.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(addressBase), &info))
        return nullptr;
    return info.dli_fbase;
}

DWORD_PTR WINAPI SymGetModuleBase(HANDLE, DWORD_PTR address)
{
    Dl_info info{};
    // Fails when no loaded module contains the address.
    if (!dladdr(reinterpret_cast<void*>(address), &info))
        return 0;
    return reinterpret_cast<DWORD_PTR>(info.dli_fbase);
}

BOOL WINAPI SymGetSymFromAddr(HANDLE, DWORD_PTR address, DWORD_PTR* displacement,
                              PIMAGEHLP_SYMBOL symbol)
{
    if (!symbol || symbol->MaxNameLength == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A return address just past a function's end (its last instruction a
    // call that never returns) still belongs to that function.
    Dl_info info{};
    // The displacement below still uses the original address. If nothing is found at 0x1020 but
    // 0x101F belongs to a function at 0x1000, the result is that function plus 0x20.
    if (!FindSymbol(address, info) && !FindSymbol(address - 1, info)) {
        SetLastError(kErrorNotFound);
        return FALSE;
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(info.dli_saddr);
    symbol->Address = start;
    // dladdr reports no symbol size.
    symbol->Size = 0;
    symbol->Flags = 0;
    // MaxNameLength includes the terminator, so a limit of 6 keeps at most 5 characters; a longer
    // name is cut without an error.
    const size_t copied = std::min<size_t>(strlen(info.dli_sname), symbol->MaxNameLength - 1);
    memcpy(symbol->Name, info.dli_sname, copied);
    symbol->Name[copied] = '\0';
    if (displacement)
        *displacement = address - start;
    return TRUE;
}

PIMAGE_NT_HEADERS WINAPI ImageNtHeader(PVOID base)
{
    LoadedModule module;
    if (!VellFindLoadedModule(reinterpret_cast<uintptr_t>(base), module))
        return nullptr;
    SynthesizedHeaders& headers = tHeaders;
    // Clears what the last call left. The section names rely on this for their zero padding, and
    // SizeOfImage for starting its maximum at 0.
    memset(&headers, 0, sizeof(headers));
    headers.nt.Signature = IMAGE_NT_SIGNATURE;
    headers.nt.FileHeader.Machine = IMAGE_FILE_MACHINE_AMD64;
    headers.nt.FileHeader.NumberOfSections = WORD(module.segmentCount);
    headers.nt.FileHeader.SizeOfOptionalHeader = WORD(sizeof(IMAGE_OPTIONAL_HEADER));
    headers.nt.OptionalHeader.ImageBase = module.base;
    for (int i = 0; i < module.segmentCount; ++i) {
        const LoadedSegment& segment = module.segments[i];
        IMAGE_SECTION_HEADER& section = headers.sections[i];
        const std::string name = SectionName(segment);
        // An eight-character name would fill the field with no terminator, so readers must stop at
        // the field's size.
        memcpy(section.Name, name.c_str(), std::min<size_t>(name.size(), IMAGE_SIZEOF_SHORT_NAME));
        section.VirtualAddress = DWORD(segment.offset);
        section.Misc.VirtualSize = DWORD(segment.memorySize);
        section.SizeOfRawData = DWORD(segment.fileSize);
        section.Characteristics = SectionFlags(segment);
        // The image size is the furthest segment end, whatever the order: ends at 0x1000, 0x3000
        // and 0x2800 give 0x3000.
        headers.nt.OptionalHeader.SizeOfImage = std::max<DWORD>(
            headers.nt.OptionalHeader.SizeOfImage, DWORD(segment.offset + segment.memorySize));
    }
    return &headers.nt;
}
