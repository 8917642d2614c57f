/*
 * Keeps a table of channels by handle, decodes them on one music thread and mixes them when the
 * audio device asks. Control calls look up a channel, change it under the locks and wake the
 * thread if there may be something to decode. Calls that touch the decoder take its lock first and
 * the device lock second, the same order as MusicChannel::Fill; the reverse could deadlock. Open
 * and Close count users and start and stop the thread with the output.
 */
#include "platform/bass/MusicEngine.h"

#include <chrono>
#include <vector>

namespace music {

namespace {
// How often the decoder looks for room in the channels' rings: well under
// the time one chunk plays, with the ring holding several chunks ahead.
constexpr auto kDecodePeriod = std::chrono::milliseconds(40);

// The engine has no lock of its own for channels: it shares the device's, which is not recursive,
// so no function here may be called with it held if it locks again.
std::mutex& DeviceMutex()
{
    return audio::AudioDevice::Instance().Mutex();
}
}  // namespace

MusicEngine& MusicEngine::Instance()
{
    // The device outlives the engine: it is made first, so destroyed last.
    audio::AudioDevice::Instance();
    static MusicEngine engine;
    return engine;
}

MusicEngine::MusicEngine() = default;

// A std::thread destroyed while joinable ends the program, hence the join.
MusicEngine::~MusicEngine()
{
    // Still open at exit: stop the music thread before the engine goes.
    if (mThread.joinable()) {
        audio::AudioDevice::Instance().RemoveSource(this);
        {
            std::lock_guard<std::mutex> wake(mWakeMutex);
            mQuit = true;
        }
        mWake.notify_all();
        mThread.join();
    }
}

bool MusicEngine::Open()
{
    std::lock_guard<std::mutex> guard(mOpenMutex);
    if (mUsers > 0) {
        ++mUsers;
        return true;
    }
    // On failure the user count is still 0, so a later Open tries again from the start.
    if (!audio::AudioDevice::Instance().Acquire())
        return false;
    mUsers = 1;
    // Clears a pause left over from an earlier session.
    SetRunning(true);
    {
        std::lock_guard<std::mutex> wake(mWakeMutex);
        // The last Close left this true; it must be reset before the thread starts, or the thread
        // would leave at once.
        mQuit = false;
    }
    mThread = std::thread(&MusicEngine::DecodeLoop, this);
    audio::AudioDevice::Instance().AddSource(this);
    return true;
}

void MusicEngine::Close()
{
    std::lock_guard<std::mutex> guard(mOpenMutex);
    // The zero test comes first, so a surplus Close cannot push the count below zero.
    if (mUsers == 0 || --mUsers > 0)
        return;
    audio::AudioDevice::Instance().RemoveSource(this);
    {
        std::lock_guard<std::mutex> wake(mWakeMutex);
        mQuit = true;
    }
    mWake.notify_all();
    // Joining with mOpenMutex held works because DecodeLoop never takes that mutex. Channels are
    // freed only after the thread is gone.
    mThread.join();
    FreeAllChannels();
    audio::AudioDevice::Instance().Release();
}

// Each round gives each channel at most one chunk, so one empty ring cannot starve the others.
// Rounds follow without a pause while any channel still had work.
void MusicEngine::DecodeLoop()
{
    for (;;) {
        std::vector<std::shared_ptr<MusicChannel>> channels;
        {
            std::lock_guard<std::mutex> guard(DeviceMutex());
            // Copies of the shared pointers keep channels alive while they decode outside the
            // device lock, even if they are freed meanwhile. The last reference may thus go on
            // this thread.
            for (auto& entry : mChannels)
                channels.push_back(entry.second);
        }
        bool busy = false;
        for (auto& channel : channels)
            busy |= channel->Fill(DeviceMutex());
        std::unique_lock<std::mutex> wake(mWakeMutex);
        // Checked before waiting too, since the notification may have come while the thread was
        // decoding.
        if (mQuit)
            return;
        if (!busy)
            mWake.wait_for(wake, kDecodePeriod);
        if (mQuit)
            return;
    }
}

// A notification sent while the thread is not waiting is lost, which costs at most one
// kDecodePeriod because the wait is timed.
void MusicEngine::WakeDecoder()
{
    mWake.notify_all();
}

// Takes ownership of the decoder. A null one gives handle 0, so the result of a failed open can be
// passed straight in.
uint32_t MusicEngine::AddChannel(ChannelKind kind, std::unique_ptr<StreamDecoder> decoder)
{
    if (!decoder)
        return 0;
    std::lock_guard<std::mutex> guard(DeviceMutex());
    const uint32_t handle = mNextHandle++;
    mChannels[handle] = std::make_shared<MusicChannel>(handle, kind, std::move(decoder));
    return handle;
}

// The returned pointer stays valid after the lock is released, even if another thread frees the
// channel; null means the handle is unknown.
std::shared_ptr<MusicChannel> MusicEngine::Find(uint32_t handle)
{
    std::lock_guard<std::mutex> guard(DeviceMutex());
    auto it = mChannels.find(handle);
    return it == mChannels.end() ? nullptr : it->second;
}

bool MusicEngine::Exists(uint32_t handle)
{
    return Find(handle) != nullptr;
}

bool MusicEngine::FreeChannel(uint32_t handle)
{
    std::shared_ptr<MusicChannel> channel = Find(handle);
    if (!channel)
        return false;
    // Waits for a running Fill to finish. The channel pointer is declared before both guards, so
    // the mutex outlives their unlocking.
    std::lock_guard<std::mutex> decoderGuard(channel->DecoderMutex());
    std::lock_guard<std::mutex> guard(DeviceMutex());
    // The music thread may still hold a copy from its last round; this flag makes Fill skip it.
    channel->freed = true;
    mChannels.erase(handle);
    return true;
}

void MusicEngine::FreeAllChannels()
{
    // Handles are collected first because FreeChannel takes the device lock itself and erases from
    // the map.
    std::vector<uint32_t> handles;
    {
        std::lock_guard<std::mutex> guard(DeviceMutex());
        for (auto& entry : mChannels)
            handles.push_back(entry.first);
    }
    for (uint32_t handle : handles)
        FreeChannel(handle);
}

// Runs a short change on a channel under the device lock, and returns false for an unknown handle.
// The change must not take the device lock again or touch the decoder, whose lock is not held
// here.
template <typename Change>
bool MusicEngine::Locked(uint32_t handle, Change change)
{
    std::lock_guard<std::mutex> guard(DeviceMutex());
    auto it = mChannels.find(handle);
    if (it == mChannels.end())
        return false;
    change(*it->second);
    return true;
}

bool MusicEngine::Play(uint32_t handle, bool restart, bool looping)
{
    std::shared_ptr<MusicChannel> channel = Find(handle);
    if (!channel)
        return false;
    {
        // Held across the rewind and the discard, so Fill cannot slip in a chunk from the old
        // position between them.
        std::lock_guard<std::mutex> decoderGuard(channel->DecoderMutex());
        channel->Decoder().SetLooping(looping);
        if (restart)
            channel->Decoder().SeekFrame(0);
        std::lock_guard<std::mutex> guard(DeviceMutex());
        if (restart)
            channel->DiscardBuffered();
        channel->looping = looping;
        channel->state = ChannelState::Playing;
    }
    WakeDecoder();
    return true;
}

bool MusicEngine::PlayModuleAt(uint32_t handle, int order, int row, bool looping)
{
    std::shared_ptr<MusicChannel> channel = Find(handle);
    if (!channel)
        return false;
    {
        std::lock_guard<std::mutex> decoderGuard(channel->DecoderMutex());
        channel->Decoder().SetLooping(looping);
        // A negative order keeps the current position and the frames already buffered.
        if (order >= 0)
            channel->Decoder().SeekOrder(order, row);
        std::lock_guard<std::mutex> guard(DeviceMutex());
        if (order >= 0)
            channel->DiscardBuffered();
        channel->looping = looping;
        channel->state = ChannelState::Playing;
    }
    WakeDecoder();
    return true;
}

// Sets Playing from any state, unlike Resume, which acts on a paused channel only.
bool MusicEngine::Continue(uint32_t handle)
{
    bool done = Locked(handle, [](MusicChannel& c) { c.state = ChannelState::Playing; });
    WakeDecoder();
    return done;
}

// An unknown handle also gives Stream; Exists tells the two cases apart.
ChannelKind MusicEngine::Kind(uint32_t handle)
{
    std::shared_ptr<MusicChannel> channel = Find(handle);
    return channel ? channel->Kind() : ChannelKind::Stream;
}

// Position and buffered frames are kept, so Continue picks up where the sound broke off.
bool MusicEngine::Stop(uint32_t handle)
{
    return Locked(handle, [](MusicChannel& c) { c.state = ChannelState::Stopped; });
}

bool MusicEngine::Pause(uint32_t handle)
{
    return Locked(handle, [](MusicChannel& c) {
        if (c.state == ChannelState::Playing)
            c.state = ChannelState::Paused;
    });
}

bool MusicEngine::Resume(uint32_t handle)
{
    return Locked(handle, [](MusicChannel& c) {
        if (c.state == ChannelState::Paused)
            c.state = ChannelState::Playing;
    });
}

bool MusicEngine::SetLooping(uint32_t handle, bool looping)
{
    std::shared_ptr<MusicChannel> channel = Find(handle);
    if (!channel)
        return false;
    std::lock_guard<std::mutex> decoderGuard(channel->DecoderMutex());
    channel->Decoder().SetLooping(looping);
    {
        std::lock_guard<std::mutex> guard(DeviceMutex());
        channel->looping = looping;
        // Without this, Fill would keep refusing a channel whose decoder had already reached its
        // end.
        if (looping)
            channel->ClearEnded();
    }
    WakeDecoder();
    return true;
}

bool MusicEngine::SetVolume(uint32_t handle, float volume)
{
    return Locked(handle, [volume](MusicChannel& c) { c.volume = volume; });
}

bool MusicEngine::SetPan(uint32_t handle, float pan)
{
    return Locked(handle, [pan](MusicChannel& c) { c.pan = pan; });
}

// Zero or less makes the mixer use the decoder's own rate.
bool MusicEngine::SetFrequency(uint32_t handle, int frequency)
{
    return Locked(handle, [frequency](MusicChannel& c) { c.frequency = frequency; });
}

bool MusicEngine::SetAmplify(uint32_t handle, float amplify)
{
    return Locked(handle, [amplify](MusicChannel& c) { c.amplify = amplify; });
}

bool MusicEngine::SeekFrame(uint32_t handle, uint64_t frame)
{
    std::shared_ptr<MusicChannel> channel = Find(handle);
    if (!channel)
        return false;
    {
        std::lock_guard<std::mutex> decoderGuard(channel->DecoderMutex());
        // A failed seek returns before the discard, so the channel plays on undisturbed.
        if (!channel->Decoder().SeekFrame(frame))
            return false;
        std::lock_guard<std::mutex> guard(DeviceMutex());
        channel->DiscardBuffered();
    }
    WakeDecoder();
    return true;
}

bool MusicEngine::SeekOrder(uint32_t handle, int order, int row)
{
    std::shared_ptr<MusicChannel> channel = Find(handle);
    if (!channel)
        return false;
    {
        std::lock_guard<std::mutex> decoderGuard(channel->DecoderMutex());
        // The result is not checked: buffered frames are dropped either way, and true means only
        // that the channel exists.
        channel->Decoder().SeekOrder(order, row);
        std::lock_guard<std::mutex> guard(DeviceMutex());
        channel->DiscardBuffered();
    }
    WakeDecoder();
    return true;
}

// An unknown handle reads as Stopped.
ChannelState MusicEngine::State(uint32_t handle)
{
    ChannelState state = ChannelState::Stopped;
    Locked(handle, [&state](MusicChannel& c) { state = c.state; });
    return state;
}

int MusicEngine::SourceChannels(uint32_t handle)
{
    std::shared_ptr<MusicChannel> channel = Find(handle);
    if (!channel)
        return 0;
    std::lock_guard<std::mutex> decoderGuard(channel->DecoderMutex());
    return channel->Decoder().Channels();
}

void MusicEngine::SetKindVolume(ChannelKind kind, float volume)
{
    std::lock_guard<std::mutex> guard(DeviceMutex());
    if (kind == ChannelKind::Stream)
        mStreamVolume = volume;
    if (kind == ChannelKind::Module)
        mModuleVolume = volume;
    if (kind == ChannelKind::Sample)
        mSampleVolume = volume;
}

void MusicEngine::SetRunning(bool running)
{
    std::lock_guard<std::mutex> guard(DeviceMutex());
    mRunning = running;
}

// Locks nothing itself, so the caller must hold the device lock. While the engine is paused it
// adds nothing and channels keep their positions.
void MusicEngine::MixInto(int32_t* accum, int frames)
{
    if (!mRunning)
        return;
    for (auto& entry : mChannels) {
        MusicChannel& channel = *entry.second;
        const float global = channel.Kind() == ChannelKind::Stream   ? mStreamVolume
                             : channel.Kind() == ChannelKind::Module ? mModuleVolume
                                                                     : mSampleVolume;
        channel.MixInto(accum, frames, global);
    }
    // The rings have just been drained, so the music thread may have room to fill.
    mWake.notify_all();
}

}  // namespace music
