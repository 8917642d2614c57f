// The framework's locking primitives: a critical section and a guard that
// holds one for the length of a scope.
#pragma once

#include "platform/kernel32/Kernel32.h"

namespace Vell {

class CriticalSection {
public:
    CRITICAL_SECTION mCriticalSection;

    CriticalSection() { InitializeCriticalSection(&mCriticalSection); }
    ~CriticalSection() { DeleteCriticalSection(&mCriticalSection); }

private:
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
};

class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CRITICAL_SECTION* section) : mSection(section)
    {
        EnterCriticalSection(mSection);
    }
    explicit CriticalSectionLock(CriticalSection& section)
        : CriticalSectionLock(&section.mCriticalSection)
    {
    }
    ~CriticalSectionLock() { LeaveCriticalSection(mSection); }

private:
    CRITICAL_SECTION* mSection;

    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;
};

}  // namespace Vell
