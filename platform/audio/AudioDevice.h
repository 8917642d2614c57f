// The one SDL audio output of the process (44100 Hz, 16-bit stereo), shared
// by the DirectSound mixer and the music engine. Sources add into a 32-bit
// accumulator under the device lock; the master gain is applied to the whole
// mix before the limiter brings it into 16 bits.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/MixLimiter.h"

namespace audio {

class MixSource {
public:
    virtual ~MixSource() {}
    // Adds frames of interleaved stereo into accum. Runs with the device lock
    // held, on the audio thread: no file I/O, no waiting.
    virtual void MixInto(int32_t* accum, int frames) = 0;
};

class AudioDevice {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr uint32_t kUnityGain = 0x10000;

    static AudioDevice& Instance();

    // Opens the output on the first call; false when the system has none.
    bool Acquire();
    void Release();
    bool IsOpen() const;

    std::mutex& Mutex() { return mMutex; }
    // Both take the lock themselves.
    void AddSource(MixSource* source);
    void RemoveSource(MixSource* source);

    // Master gain in 16.16 fixed point; affects only this process's mix.
    void SetMasterGain(uint32_t gain);
    uint32_t MasterGain();

    // Mixes every source into out (interleaved stereo). The audio callback
    // calls it; benchmarks and tests may call it directly.
    void Render(int16_t* out, int frames);

private:
    AudioDevice() = default;
    ~AudioDevice();
    static void Callback(void* userdata, uint8_t* stream, int length);

    std::mutex mMutex;
    std::mutex mOpenMutex;
    std::vector<MixSource*> mSources;
    std::vector<int32_t> mAccum;
    std::vector<int64_t> mMix;
    MixLimiter mLimiter{kRate};
    uint32_t mMasterGain = kUnityGain;
    uint32_t mDeviceId = 0;
    int mUsers = 0;
};

}  // namespace audio
