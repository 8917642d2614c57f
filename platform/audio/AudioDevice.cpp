/*
 * Opens one SDL output for several users and mixes their sources in its callback. Acquire and
 * Release count users under mOpenMutex, while mMutex guards the source list, the gain and the
 * mixing buffers during Render. The locks are separate because closing the device waits for a
 * running callback, which itself needs mMutex.
 */
#include "platform/audio/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace audio {

namespace {
// At 44100 Hz this is about 23 ms of sound per callback.
constexpr int kCallbackFrames = 1024;
}

AudioDevice& AudioDevice::Instance()
{
    static AudioDevice device;
    return device;
}

// Still open when the process exits: stop the callback before the sources
// and buffers it reads go away.
AudioDevice::~AudioDevice()
{
    if (mDeviceId != 0)
        SDL_CloseAudioDevice(mDeviceId);
}

bool AudioDevice::Acquire()
{
    std::lock_guard<std::mutex> guard(mOpenMutex);
    if (mUsers > 0) {
        ++mUsers;
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = kRate;
    want.format = AUDIO_S16LSB;
    want.channels = kChannels;
    want.samples = kCallbackFrames;
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have;
    // With no changes allowed, SDL converts to the hardware's format itself, so the callback can
    // rely on the format asked for.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mDeviceId = id;
    mUsers = 1;
    // SDL opens devices paused; the callback starts running only after this call.
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void AudioDevice::Release()
{
    std::lock_guard<std::mutex> guard(mOpenMutex);
    if (mUsers == 0 || --mUsers > 0)
        return;
    SDL_CloseAudioDevice(mDeviceId);
    mDeviceId = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::IsOpen() const
{
    return mUsers > 0;
}

// Adding a source twice has no effect, so it is never mixed at double volume. The mutex isn't
// recursive: calling this from MixInto, or while holding Mutex(), would deadlock.
void AudioDevice::AddSource(MixSource* source)
{
    std::lock_guard<std::mutex> guard(mMutex);
    if (std::find(mSources.begin(), mSources.end(), source) == mSources.end())
        mSources.push_back(source);
}

// Render holds the same lock for the whole mix, so once this returns the source is no longer in
// use and may be destroyed.
void AudioDevice::RemoveSource(MixSource* source)
{
    std::lock_guard<std::mutex> guard(mMutex);
    mSources.erase(std::remove(mSources.begin(), mSources.end(), source), mSources.end());
}

void AudioDevice::SetMasterGain(uint32_t gain)
{
    std::lock_guard<std::mutex> guard(mMutex);
    mMasterGain = gain;
}

uint32_t AudioDevice::MasterGain()
{
    std::lock_guard<std::mutex> guard(mMutex);
    return mMasterGain;
}

void AudioDevice::Render(int16_t* out, int frames)
{
    std::lock_guard<std::mutex> guard(mMutex);
    const size_t samples = static_cast<size_t>(frames) * kChannels;
    // The buffers only grow, so steady callbacks of one size stop allocating after the first.
    if (mAccum.size() < samples)
        mAccum.resize(samples);
    std::fill(mAccum.begin(), mAccum.begin() + samples, 0);
    for (MixSource* source : mSources)
        source->MixInto(mAccum.data(), frames);
    if (mMix.size() < samples)
        mMix.resize(samples);
    const int64_t gain = mMasterGain;
    // The product needs 64 bits. With gain 0x8000, half of unity, a sum of 40000 becomes 20000.
    for (size_t i = 0; i < samples; ++i)
        mMix[i] = (static_cast<int64_t>(mAccum[i]) * gain) >> 16;
    mLimiter.Apply(mMix.data(), out, frames);
}

void AudioDevice::Callback(void* userdata, uint8_t* stream, int length)
{
    auto* device = static_cast<AudioDevice*>(userdata);
    // SDL gives the length in bytes: 4096 bytes at 4 per stereo frame are 1024 frames.
    device->Render(reinterpret_cast<int16_t*>(stream), length / (kChannels * 2));
}

}  // namespace audio
