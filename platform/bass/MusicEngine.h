// The music engine behind our bass.dll and fmod.dll: channels decoded on a
// music thread into rings and mixed into the shared audio output. Handles
// are never 0 and never reused within a run.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio/AudioDevice.h"
#include "platform/bass/MusicChannel.h"

namespace music {

class MusicEngine : public audio::MixSource {
public:
    static MusicEngine& Instance();

    // Counted: the output opens on the first Open and closes on the last Close.
    bool Open();
    void Close();
    bool IsOpen() const { return mUsers > 0; }

    uint32_t AddChannel(ChannelKind kind, std::unique_ptr<StreamDecoder> decoder);
    bool FreeChannel(uint32_t handle);
    void FreeAllChannels();

    // Starts playing; restart rewinds first.
    bool Play(uint32_t handle, bool restart, bool looping);
    // Modules: order/row position first (when given), then play.
    bool PlayModuleAt(uint32_t handle, int order, int row, bool looping);
    // Plays on from where the channel is, with its looping unchanged.
    bool Continue(uint32_t handle);
    bool Stop(uint32_t handle);
    bool Pause(uint32_t handle);
    bool Resume(uint32_t handle);
    bool SetLooping(uint32_t handle, bool looping);
    bool SetVolume(uint32_t handle, float volume);
    bool SetPan(uint32_t handle, float pan);
    bool SetFrequency(uint32_t handle, int frequency);
    bool SetAmplify(uint32_t handle, float amplify);
    // Streams: a frame position; modules: order and row.
    bool SeekFrame(uint32_t handle, uint64_t frame);
    bool SeekOrder(uint32_t handle, int order, int row);
    ChannelState State(uint32_t handle);
    bool Exists(uint32_t handle);
    ChannelKind Kind(uint32_t handle);
    int SourceChannels(uint32_t handle);

    void SetKindVolume(ChannelKind kind, float volume);
    // Pauses or resumes the whole output of the engine.
    void SetRunning(bool running);

    void MixInto(int32_t* accum, int frames) override;

private:
    MusicEngine();
    ~MusicEngine() override;
    std::shared_ptr<MusicChannel> Find(uint32_t handle);
    void DecodeLoop();
    void WakeDecoder();
    template <typename Change>
    bool Locked(uint32_t handle, Change change);

    std::mutex mOpenMutex;
    int mUsers = 0;
    std::thread mThread;
    std::mutex mWakeMutex;
    std::condition_variable mWake;
    bool mQuit = false;

    // Device lock.
    std::map<uint32_t, std::shared_ptr<MusicChannel>> mChannels;
    float mStreamVolume = 1.0f;
    float mModuleVolume = 1.0f;
    float mSampleVolume = 1.0f;
    bool mRunning = true;
    uint32_t mNextHandle = 1;
};

}  // namespace music
