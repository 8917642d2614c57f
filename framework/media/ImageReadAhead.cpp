#include "framework/media/ImageReadAhead.h"

#include <algorithm>
#include <thread>

#include "framework/media/ImageLib.h"
#include "platform/kernel32/Kernel32.h"

namespace Vell {

namespace {

// Workers beside the loading thread and the main thread, on a machine with
// cores to spare.
const unsigned kMostWorkers = 3;

size_t BytesOf(const ImageLib::Image* image)
{
    return image ? size_t(image->width) * size_t(image->height) * sizeof(uint32_t) : 0;
}

unsigned WorkerCount()
{
    unsigned cores = std::thread::hardware_concurrency();
    return cores > 2 ? std::min(kMostWorkers, cores - 2) : 1;
}

}  // namespace

ImageReadAhead::ImageReadAhead() {}

ImageReadAhead::~ImageReadAhead()
{
    DropAll();
    std::unique_lock<std::mutex> hold(mLock);
    mStopping = true;
    mChanged.notify_all();
    mChanged.wait(hold, [this] { return mRunningWorkers == 0; });
}

void ImageReadAhead::Start(const std::string& fileName, uint32_t alphaComposeColor)
{
    std::lock_guard<std::mutex> hold(mLock);
    Key key(fileName, alphaComposeColor);
    if (mReads.count(key) != 0 || mReads.size() >= kMostWaiting)
        return;
    if (mWorkers == 0)
        StartWorkers();
    if (mWorkers == 0)
        return;
    std::shared_ptr<Read> read = std::make_shared<Read>();
    read->key = key;
    mReads[key] = read;
    mQueue.push_back(read);
    mChanged.notify_one();
}

bool ImageReadAhead::Take(const std::string& fileName, uint32_t alphaComposeColor,
                          ImageLib::Image** image)
{
    std::unique_lock<std::mutex> hold(mLock);
    auto found = mReads.find(Key(fileName, alphaComposeColor));
    if (found == mReads.end())
        return false;
    std::shared_ptr<Read> read = found->second;
    mReads.erase(found);
    if (!read->started) {
        // Not begun yet: read it here rather than wait behind the others.
        mQueue.erase(std::find(mQueue.begin(), mQueue.end(), read));
        hold.unlock();
        *image = ReadFile(read->key);
        return true;
    }
    mChanged.wait(hold, [&read] { return read->done; });
    *image = read->image;
    mWaitingBytes -= BytesOf(read->image);
    mChanged.notify_all();
    return true;
}

void ImageReadAhead::DropAll()
{
    std::lock_guard<std::mutex> hold(mLock);
    for (auto& entry : mReads) {
        Read& read = *entry.second;
        read.dropped = true;
        delete read.image;
        read.image = nullptr;
    }
    mReads.clear();
    mQueue.clear();
    mWaitingBytes = 0;
    mChanged.notify_all();
}

size_t ImageReadAhead::Waiting()
{
    std::lock_guard<std::mutex> hold(mLock);
    return mReads.size();
}

void ImageReadAhead::WorkerEntry(void* readAhead)
{
    static_cast<ImageReadAhead*>(readAhead)->WorkLoop();
}

// Called with the lock held; the workers wait for it.
void ImageReadAhead::StartWorkers()
{
    for (unsigned i = WorkerCount(); i > 0; --i) {
        // Fewer workers, or none: the steps read for themselves.
        if (_beginthread(WorkerEntry, 0, this) == uintptr_t(-1))
            break;
        ++mWorkers;
        ++mRunningWorkers;
    }
}

void ImageReadAhead::WorkLoop()
{
    std::unique_lock<std::mutex> hold(mLock);
    for (;;) {
        mChanged.wait(hold, [this] {
            return mStopping || (!mQueue.empty() && mWaitingBytes <= kMostWaitingBytes);
        });
        if (mStopping) {
            // The last the worker does with this object, under its lock.
            --mRunningWorkers;
            mChanged.notify_all();
            return;
        }
        std::shared_ptr<Read> read = mQueue.front();
        mQueue.pop_front();
        read->started = true;
        hold.unlock();
        ImageLib::Image* image = ReadFile(read->key);
        hold.lock();
        read->done = true;
        if (read->dropped) {
            delete image;
        } else {
            read->image = image;
            mWaitingBytes += BytesOf(image);
        }
        mChanged.notify_all();
    }
}

ImageLib::Image* ImageReadAhead::ReadFile(const Key& key)
{
    return ImageLib::GetImageComposedWith(key.first, true, key.second);
}

}  // namespace Vell
