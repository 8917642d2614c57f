// Global memory blocks, as the clipboard hands them over. A block is a
// header followed by its bytes; the handle is the header.
#include <cstdlib>
#include <cstring>

#include "platform/kernel32/Kernel32.h"

namespace {

constexpr uint32_t kBlockMagic = 0x56474D42;  // "VGMB"

// The alignas puts data at a 16-byte boundary, so the pointer GlobalLock returns suits the types a
// plain malloc result does.
struct BlockHeader {
    uint32_t magic;
    uint32_t lockCount;
    SIZE_T size;
    alignas(16) unsigned char data[1];
};

BlockHeader* HeaderOf(HGLOBAL memory)
{
    auto* header = static_cast<BlockHeader*>(memory);
    if (!header || header->magic != kBlockMagic) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return header;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    // A request for 0 bytes still gets one byte of storage, while size records the 0 that was
    // asked for.
    size_t total = offsetof(BlockHeader, data) + (bytes ? bytes : 1);
    auto* header =
        static_cast<BlockHeader*>((flags & GMEM_ZEROINIT) ? calloc(1, total) : malloc(total));
    if (!header) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    header->magic = kBlockMagic;
    header->lockCount = 0;
    header->size = bytes;
    return header;
}

LPVOID GlobalLock(HGLOBAL memory)
{
    BlockHeader* header = HeaderOf(memory);
    if (!header)
        return nullptr;
    ++header->lockCount;
    return header->data;
}

// The last unlock also returns FALSE. From a lock count of 2, the first call returns TRUE and the
// second returns FALSE, with ERROR_SUCCESS set to tell that result from a refused handle.
BOOL GlobalUnlock(HGLOBAL memory)
{
    BlockHeader* header = HeaderOf(memory);
    if (!header || header->lockCount == 0)
        return FALSE;
    --header->lockCount;
    SetLastError(ERROR_SUCCESS);
    return header->lockCount > 0 ? TRUE : FALSE;
}

// Null means success and the handle itself means failure. The lock count is not consulted, so a
// block still locked is freed too.
HGLOBAL GlobalFree(HGLOBAL memory)
{
    BlockHeader* header = HeaderOf(memory);
    if (!header)
        return memory;
    header->magic = 0;
    free(header);
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL memory)
{
    BlockHeader* header = HeaderOf(memory);
    return header ? header->size : 0;
}
