/*
 * Allocates pixel and byte arrays behind a header that records whether the block came from
 * VirtualAlloc or operator new. Callers get the address just past the header, and the delete
 * functions step back over it to choose the matching release, so they must be given exactly that
 * address.
 */
#include "framework/media/PixelArray.h"

#include <cstring>
#include <new>

#include "platform/kernel32/Exceptions.h"
#include "platform/kernel32/Kernel32.h"

namespace Vell {

namespace {

// From this size on an array has pages of its own.
const size_t kPagedBytes = size_t(256) << 10;
const uint32_t kHeapArray = 0x48504131;   // "HPA1"
const uint32_t kPagedArray = 0x50504131;  // "PPA1"

// In front of every array; 16 bytes, so the pixels keep the heap's
// alignment.
struct alignas(16) ArrayHeader {
    uint32_t kind;
};

void* NewBlock(size_t bytes, bool zeroed)
{
    // Without this check the sum below could wrap and yield a tiny block for a huge request.
    if (bytes > SIZE_MAX - sizeof(ArrayHeader))
        return nullptr;
    const size_t total = sizeof(ArrayHeader) + bytes;
    ArrayHeader* header = nullptr;
    // The header counts towards the limit: 65532 words are 262128 bytes, and 16 more make 262144,
    // so that array gets pages.
    if (total >= kPagedBytes) {
        // Fresh pages read as zero already.
        header = static_cast<ArrayHeader*>(
            VirtualAlloc(nullptr, total, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        if (header == nullptr)
            return nullptr;
        header->kind = kPagedArray;
    } else {
        try {
            header = static_cast<ArrayHeader*>(::operator new(total));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        header->kind = kHeapArray;
        if (zeroed)
            std::memset(header + 1, 0, bytes);
    }
    return header + 1;
}

void DeleteBlock(void* block)
{
    if (block == nullptr)
        return;
    ArrayHeader* header = static_cast<ArrayHeader*>(block) - 1;
    // MEM_RELEASE requires size 0 and the base address VirtualAlloc returned, which is the
    // header's.
    if (header->kind == kPagedArray)
        VirtualFree(header, 0, MEM_RELEASE);
    else
        ::operator delete(header);
}

}  // namespace

uint32_t* NewPixelArray(size_t words, bool zeroed)
{
    if (words > SIZE_MAX / sizeof(uint32_t))
        return nullptr;
    return static_cast<uint32_t*>(NewBlock(words * sizeof(uint32_t), zeroed));
}

void DeletePixelArray(uint32_t* pixels)
{
    DeleteBlock(pixels);
}

uint8_t* NewByteArray(size_t bytes)
{
    return static_cast<uint8_t*>(NewBlock(bytes, false));
}

void DeleteByteArray(uint8_t* bytes)
{
    DeleteBlock(bytes);
}

}  // namespace Vell
