/*
 * Keeps a table row's count in step with the handles on it: constructors and assignments add to
 * it, Release takes away. An unshared image is never counted and wins over the entry in GetImage.
 */
#include "framework/media/SharedImageHandle.h"

#include "framework/media/SharedImageEntry.h"
#include "framework/media/SharedImageTable.h"

namespace Vell {

SharedImageHandle::SharedImageHandle() : mEntry(nullptr), mUnsharedImage(nullptr) {}

SharedImageHandle::SharedImageHandle(SharedImageEntry* entry)
    : mEntry(nullptr), mUnsharedImage(nullptr)
{
    TakeReference(entry);
}

SharedImageHandle::SharedImageHandle(const SharedImageHandle& other)
    : mEntry(nullptr), mUnsharedImage(other.mUnsharedImage)
{
    TakeReference(other.mEntry);
}

SharedImageHandle::~SharedImageHandle()
{
    Release();
}

// Overwrites mEntry without releasing it, so call this only on a handle that holds no entry yet.
void SharedImageHandle::TakeReference(SharedImageEntry* entry)
{
    mEntry = entry;
    if (mEntry)
        mEntry->mRefCount.fetch_add(1);
}

void SharedImageHandle::Release()
{
    mUnsharedImage = nullptr;
    // fetch_sub returns the count before the subtraction: of two handles on a row, the first to go
    // gets 2 and the last gets 1, so one thread alone reports it.
    if (mEntry && mEntry->mRefCount.fetch_sub(1) == 1)
        SharedImageTable::NoteEntryUnused();
    mEntry = nullptr;
}

SharedImageHandle& SharedImageHandle::operator=(const SharedImageHandle& other)
{
    // Assigning a handle to itself keeps it as it is.
    if (&other == this)
        return *this;
    return operator=(other.mEntry);
}

SharedImageHandle& SharedImageHandle::operator=(SharedImageEntry* entry)
{
    // The new reference is taken first, so a handle re-assigned its own
    // entry never lets the count touch 0.
    if (entry)
        entry->mRefCount.fetch_add(1);
    // Also clears the unshared image, which would otherwise hide the new entry in GetImage.
    Release();
    mEntry = entry;
    return *this;
}

SharedImageHandle& SharedImageHandle::operator=(Image* image)
{
    Release();
    mUnsharedImage = image;
    return *this;
}

Image* SharedImageHandle::GetImage() const
{
    if (mUnsharedImage)
        return mUnsharedImage;
    if (mEntry)
        return SharedImageTable::ImageOf(mEntry);
    return nullptr;
}

}  // namespace Vell
