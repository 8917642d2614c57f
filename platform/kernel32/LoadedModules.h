// Platform-internal: the programs and libraries loaded into the process, as
// the dynamic loader lists them. A module's base is the address of its first
// mapped segment, which is also the module handle VirtualQuery reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct LoadedSegment {
    uintptr_t offset;  // from the module's base
    size_t memorySize;
    size_t fileSize;
    bool executable;
    bool writable;
};

struct LoadedModule {
    uintptr_t base = 0;
    std::string path;  // the running program's full path for the program itself
    static const int kMaxSegments = 16;
    LoadedSegment segments[kMaxSegments];
    int segmentCount = 0;
};

// The module whose base is `base`; false when none starts there.
bool VellFindLoadedModule(uintptr_t base, LoadedModule& out);

// True when every byte of [address, address + size) is mapped, and
// writable when `write` is set.
bool VellRangeIsMapped(const void* address, size_t size, bool write);
