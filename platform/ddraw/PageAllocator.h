// The allocator of surface pixels: a buffer of a few hundred kilobytes and
// more (a screen, a full-size backdrop) takes whole pages from VirtualAlloc,
// which the system maps in large steps on first touch; smaller ones come
// from the heap.
#pragma once

#include <cstddef>
#include <new>

#include "platform/kernel32/Exceptions.h"

template <typename T>
class PageAllocator {
public:
    typedef T value_type;

    PageAllocator() = default;
    template <typename U>
    PageAllocator(const PageAllocator<U>&)
    {
    }

    T* allocate(size_t count)
    {
        const size_t bytes = count * sizeof(T);
        if (!Paged(bytes))
            return static_cast<T*>(::operator new(bytes));
        void* block = VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }

    void deallocate(T* block, size_t count)
    {
        if (Paged(count * sizeof(T)))
            VirtualFree(block, 0, MEM_RELEASE);
        else
            ::operator delete(block);
    }

    template <typename U>
    bool operator==(const PageAllocator<U>&) const
    {
        return true;
    }
    template <typename U>
    bool operator!=(const PageAllocator<U>&) const
    {
        return false;
    }

private:
    static bool Paged(size_t bytes)
    {
        const size_t kPagedBytes = size_t(256) << 10;
        return bytes >= kPagedBytes;
    }
};
