// Reads image files ahead on worker threads while a resource group loads:
// the loading step that comes to a file then finds it decoded (or waits for
// the read already under way) instead of reading it itself. The steps and
// their order stay as they are; only the file reading runs beside them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace Vell {

namespace ImageLib {
class Image;
}

class ImageReadAhead {
public:
    // At most this many reads are waiting to be taken at a time, and the
    // workers begin no new read while the pictures read and not taken hold
    // more than this many bytes.
    static constexpr size_t kMostWaiting = 16;
    static constexpr size_t kMostWaitingBytes = size_t(24) << 20;

    ImageReadAhead();
    ~ImageReadAhead();
    ImageReadAhead(const ImageReadAhead&) = delete;
    ImageReadAhead& operator=(const ImageReadAhead&) = delete;

    // Starts reading the file as ImageLib::GetImage (file name, look for
    // alpha) does with this colour for an image made from an alpha file
    // alone; nothing when it is being read already or enough are waiting.
    void Start(const std::string& fileName, uint32_t alphaComposeColor);
    // Whether a read of that file with that colour was started; then
    // `image` receives its result (null when the file could not be read),
    // after waiting for it if need be, and the caller owns it.
    bool Take(const std::string& fileName, uint32_t alphaComposeColor, ImageLib::Image** image);
    // Forgets every read not taken yet; a read under way finishes unseen.
    void DropAll();
    // Reads started and not yet taken or dropped.
    size_t Waiting();

private:
    typedef std::pair<std::string, uint32_t> Key;
    struct Read {
        Key key;
        bool started = false;
        bool done = false;
        bool dropped = false;
        ImageLib::Image* image = nullptr;
    };

    static void WorkerEntry(void* readAhead);
    void StartWorkers();
    void WorkLoop();
    static ImageLib::Image* ReadFile(const Key& key);

    std::mutex mLock;
    std::condition_variable mChanged;
    std::map<Key, std::shared_ptr<Read>> mReads;
    std::deque<std::shared_ptr<Read>> mQueue;
    // Workers started, and those still running (the destructor waits for
    // them to end).
    unsigned mWorkers = 0;
    unsigned mRunningWorkers = 0;
    size_t mWaitingBytes = 0;
    bool mStopping = false;
};

}  // namespace Vell
