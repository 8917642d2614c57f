// VirtualAlloc and VirtualFree on anonymous mappings. A block that is
// (nearly) a whole number of large pages starts on a large-page boundary
// and is marked for transparent huge pages: the system then maps it in
// 2 MB steps on first touch instead of one fault per 4 KB page.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <mutex>

#include "platform/kernel32/Exceptions.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/kernel32/VirtualMemoryWatch.h"

namespace {

const size_t kLargePage = size_t(2) << 20;
// A block is rounded up to whole large pages only when that adds at most
// one part in this many to its size.
const size_t kLargePagePaddingParts = 8;

// The lock and the lengths of the blocks by address; never destroyed, so
// images freed by static destructors at exit still find their blocks.
std::mutex& BlocksLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::map<void*, size_t>& BlockLengths()
{
    static std::map<void*, size_t>* lengths = new std::map<void*, size_t>;
    return *lengths;
}

void NoteBlockSize(size_t bytes)
{
    std::atomic<size_t>& largest = LargestVirtualBlock();
    size_t seen = largest.load();
    while (bytes > seen && !largest.compare_exchange_weak(seen, bytes)) {
    }
}

size_t RoundUp(size_t value, size_t unit)
{
    return (value + unit - 1) / unit * unit;
}

size_t PageSize()
{
    static const size_t size = size_t(sysconf(_SC_PAGESIZE));
    return size;
}

// Maps length bytes starting on a large-page boundary; null when the
// system refuses.
void* MapOnLargePageBoundary(size_t length)
{
    void* wide = mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (wide == MAP_FAILED)
        return nullptr;
    uintptr_t base = reinterpret_cast<uintptr_t>(wide);
    uintptr_t aligned = RoundUp(base, kLargePage);
    if (aligned > base)
        munmap(wide, aligned - base);
    uintptr_t end = base + length + kLargePage;
    if (end > aligned + length)
        munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    void* block = reinterpret_cast<void*>(aligned);
    madvise(block, length, MADV_HUGEPAGE);
    return block;
}

}  // namespace

std::atomic<size_t>& LargestVirtualBlock()
{
    static std::atomic<size_t> largest{0};
    return largest;
}

LPVOID VirtualAlloc(LPVOID address, SIZE_T bytes, DWORD allocationType, DWORD protect)
{
    if (address != nullptr || bytes == 0 || bytes > SIZE_MAX / 2 ||
        allocationType != (MEM_COMMIT | MEM_RESERVE) || protect != PAGE_READWRITE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    size_t length = RoundUp(bytes, PageSize());
    size_t inLargePages = RoundUp(bytes, kLargePage);
    void* block = nullptr;
    if (inLargePages - bytes <= bytes / kLargePagePaddingParts) {
        length = inLargePages;
        block = MapOnLargePageBoundary(length);
    } else {
        block = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            block = nullptr;
    }
    if (block == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    NoteBlockSize(bytes);
    std::lock_guard<std::mutex> hold(BlocksLock());
    BlockLengths()[block] = length;
    return block;
}

BOOL VirtualFree(LPVOID address, SIZE_T bytes, DWORD freeType)
{
    if (freeType != MEM_RELEASE || bytes != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    size_t length = 0;
    {
        std::lock_guard<std::mutex> hold(BlocksLock());
        auto found = BlockLengths().find(address);
        if (found == BlockLengths().end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        length = found->second;
        BlockLengths().erase(found);
    }
    munmap(address, length);
    return TRUE;
}
