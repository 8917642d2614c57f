// VirtualQuery and the loaded-module list behind it: inside a loaded program
// or library the allocation base is the module's base address; elsewhere the
// region comes from the process's memory map.
#include <climits>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include "platform/kernel32/Exceptions.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/kernel32/LoadedModules.h"

namespace {

const DWORD kErrorBadLength = 24;
// All bits set, the value Windows gives for the calling process; it names no table entry.
const HANDLE kCurrentProcessPseudoHandle = reinterpret_cast<HANDLE>(LONG_PTR(-1));

uintptr_t PageSize()
{
    return uintptr_t(sysconf(_SC_PAGESIZE));
}

std::string RunningProgramPath()
{
    char path[PATH_MAX];
    // readlink adds no terminator, so the string below is built from the length it returns.
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return std::string();
    return std::string(path, size_t(length));
}

struct ModuleSearch {
    uintptr_t base;
    LoadedModule* out;
    bool found;
};

// Takes the lowest PT_LOAD address, rounds it down to a page and adds the load offset. With
// 4096-byte pages, a lowest p_vaddr of 0x1234 and dlpi_addr 0x7f0000000000 give 0x7f0000001000. An
// object without loadable segments gives 0, which MatchModule skips.
uintptr_t LowestLoadAddress(const dl_phdr_info* info)
{
    uintptr_t lowest = UINTPTR_MAX;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD && header.p_vaddr < lowest)
            lowest = header.p_vaddr;
    }
    return lowest == UINTPTR_MAX ? 0 : info->dlpi_addr + (lowest & ~(PageSize() - 1));
}

// Callback for dl_iterate_phdr: returning 0 goes on to the next object, 1 ends the walk. The
// caller's LoadedModule is written only on a match.
int MatchModule(dl_phdr_info* info, size_t, void* raw)
{
    ModuleSearch& search = *static_cast<ModuleSearch*>(raw);
    const uintptr_t base = LowestLoadAddress(info);
    if (base == 0 || base != search.base)
        return 0;
    LoadedModule& module = *search.out;
    module.base = base;
    // The loader reports the main program with an empty name, so its path comes from
    // /proc/self/exe.
    module.path = (info->dlpi_name && info->dlpi_name[0]) ? info->dlpi_name : RunningProgramPath();
    module.segmentCount = 0;
    // Segments beyond kMaxSegments are left out, which keeps the writes inside the fixed array.
    for (int i = 0; i < info->dlpi_phnum && module.segmentCount < LoadedModule::kMaxSegments; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        LoadedSegment& segment = module.segments[module.segmentCount++];
        // Counted from the module's base, not from dlpi_addr: with the lowest segment at 0x1000,
        // one at p_vaddr 0x3000 gets offset 0x2000.
        segment.offset = info->dlpi_addr + header.p_vaddr - base;
        segment.memorySize = header.p_memsz;
        segment.fileSize = header.p_filesz;
        segment.executable = (header.p_flags & PF_X) != 0;
        segment.writable = (header.p_flags & PF_W) != 0;
    }
    search.found = true;
    return 1;
}

// The mapping holding `address` from /proc/self/maps.
bool FindMapping(uintptr_t address, uintptr_t& start, uintptr_t& end, bool& writable,
                 bool& executable)
{
    FILE* maps = fopen("/proc/self/maps", "r");
    if (!maps)
        return false;
    char line[512];
    bool found = false;
    while (!found && fgets(line, sizeof(line), maps)) {
        unsigned long low = 0, high = 0;
        char permissions[8] = {};
        // A line longer than the buffer arrives in pieces; a piece that doesn't parse as a range
        // with permissions is skipped.
        if (sscanf(line, "%lx-%lx %7s", &low, &high, permissions) != 3)
            continue;
        // The end address is exclusive: it already belongs to whatever mapping follows.
        if (address >= low && address < high) {
            start = low;
            end = high;
            writable = permissions[1] == 'w';
            executable = permissions[2] == 'x';
            found = true;
        }
    }
    fclose(maps);
    return found;
}

DWORD ProtectionOf(bool writable, bool executable)
{
    if (executable)
        return writable ? PAGE_EXECUTE_READWRITE : PAGE_EXECUTE_READ;
    return writable ? PAGE_READWRITE : PAGE_READONLY;
}

}  // namespace

bool VellFindLoadedModule(uintptr_t base, LoadedModule& out)
{
    if (base == 0)
        return false;
    ModuleSearch search{base, &out, false};
    dl_iterate_phdr(MatchModule, &search);
    return search.found;
}

// Walks the range one mapping at a time, since neighbouring mappings may together cover it. For
// 0x1800 with size 0x1000 and a mapping ending at 0x2000, the second lookup starts at 0x2000 and
// must succeed too. A size of 0 at a non-null address passes without any lookup.
bool VellRangeIsMapped(const void* address, size_t size, bool write)
{
    uintptr_t at = reinterpret_cast<uintptr_t>(address);
    // The sum wraps when the range runs past the top of the address space; the loop would then see
    // an empty range and accept it.
    if (at == 0 || at + size < at)
        return false;
    const uintptr_t end = at + size;
    while (at < end) {
        uintptr_t start = 0, stop = 0;
        bool writable = false, executable = false;
        if (!FindMapping(at, start, stop, writable, executable) || (write && !writable))
            return false;
        // The end found is above `at`, so each round advances.
        at = stop;
    }
    return true;
}

HANDLE GetCurrentProcess()
{
    return kCurrentProcessPseudoHandle;
}

SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION buffer, SIZE_T length)
{
    if (!buffer || length < sizeof(MEMORY_BASIC_INFORMATION)) {
        SetLastError(kErrorBadLength);
        return 0;
    }
    // The free case below relies on this for AllocationBase, AllocationProtect and Type, which it
    // leaves at 0.
    memset(buffer, 0, sizeof(*buffer));
    const uintptr_t value = reinterpret_cast<uintptr_t>(address);
    const uintptr_t page = value & ~(PageSize() - 1);
    buffer->BaseAddress = reinterpret_cast<PVOID>(page);
    uintptr_t start = 0, end = 0;
    bool writable = false, executable = false;
    // An unmapped address is still an answer, not a failure: one free page is reported, starting
    // at the rounded address, and the full structure size is returned.
    if (!FindMapping(value, start, end, writable, executable)) {
        buffer->State = MEM_FREE;
        buffer->Protect = PAGE_NOACCESS;
        buffer->RegionSize = PageSize();
        return sizeof(*buffer);
    }
    buffer->BaseAddress = reinterpret_cast<PVOID>(start);
    buffer->AllocationBase = reinterpret_cast<PVOID>(start);
    buffer->RegionSize = end - start;
    buffer->State = MEM_COMMIT;
    buffer->Protect = ProtectionOf(writable, executable);
    buffer->AllocationProtect = buffer->Protect;
    buffer->Type = MEM_PRIVATE;
    Dl_info info{};
    // A module spans several mappings with different rights, so the mapping's start can't serve as
    // its allocation base. dladdr succeeds only for addresses inside a loaded object and gives the
    // base of the whole object.
    if (dladdr(address, &info) && info.dli_fbase) {
        buffer->AllocationBase = info.dli_fbase;
        buffer->Type = MEM_IMAGE;
    }
    return sizeof(*buffer);
}
