// One row of the application's shared-image table.
#pragma once

#include <atomic>

namespace Vell {

class DDImage;

// A shared image whose file name starts with this is made empty, from no file.
const char kEmptyImagePrefix = '!';

class SharedImageEntry {
public:
    DDImage* mImage;
    // Handles are copied and released on the main and the loading thread.
    std::atomic<int> mRefCount;

    SharedImageEntry() : mImage(nullptr), mRefCount(0) {}
    SharedImageEntry(const SharedImageEntry& other)
        : mImage(other.mImage), mRefCount(other.mRefCount.load())
    {
    }
    SharedImageEntry& operator=(const SharedImageEntry& other)
    {
        mImage = other.mImage;
        mRefCount.store(other.mRefCount.load());
        return *this;
    }
};

}  // namespace Vell
