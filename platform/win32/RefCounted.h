// The reference count of the layer's COM-style objects: one AddRef and
// Release serve every interface the object implements, and the last Release
// deletes it. Objects start with one reference, their creator's.
#pragma once

#include <atomic>

#include "platform/win32/WinTypes.h"

template <class... Interfaces>
class RefCounted : public Interfaces... {
public:
    ULONG AddRef() override { return ++mRefCount; }

    ULONG Release() override
    {
        const ULONG left = --mRefCount;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    RefCounted() = default;
    // Virtual, so the last Release reaches the object's own destructor.
    virtual ~RefCounted() = default;

private:
    std::atomic<ULONG> mRefCount{1};
};
