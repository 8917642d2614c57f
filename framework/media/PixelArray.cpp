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

ArrayHeader* HeaderOf(uint32_t* pixels)
{
    return reinterpret_cast<ArrayHeader*>(pixels) - 1;
}

}  // namespace

uint32_t* NewPixelArray(size_t words, bool zeroed)
{
    if (words > (SIZE_MAX - sizeof(ArrayHeader)) / sizeof(uint32_t))
        return nullptr;
    const size_t bytes = sizeof(ArrayHeader) + words * sizeof(uint32_t);
    ArrayHeader* header = nullptr;
    if (bytes >= kPagedBytes) {
        // Fresh pages read as zero already.
        header = static_cast<ArrayHeader*>(
            VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        if (header == nullptr)
            return nullptr;
        header->kind = kPagedArray;
    } else {
        header = static_cast<ArrayHeader*>(::operator new(bytes, std::nothrow));
        if (header == nullptr)
            return nullptr;
        header->kind = kHeapArray;
        if (zeroed)
            std::memset(header + 1, 0, bytes - sizeof(ArrayHeader));
    }
    return reinterpret_cast<uint32_t*>(header + 1);
}

void DeletePixelArray(uint32_t* pixels)
{
    if (pixels == nullptr)
        return;
    ArrayHeader* header = HeaderOf(pixels);
    if (header->kind == kPagedArray)
        VirtualFree(header, 0, MEM_RELEASE);
    else
        ::operator delete(header);
}

}  // namespace Vell
