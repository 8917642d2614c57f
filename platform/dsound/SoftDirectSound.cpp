/*
 * Implements the DirectSound device as one source on the shared audio output. Opening it acquires
 * the output and registers the device, whose MixInto then adds up the playing buffers. Buffers
 * enter and leave the voice list through StartVoice and StopVoice, under the device lock; the list
 * holds plain pointers, so a buffer must leave it before it is destroyed.
 */
#include "platform/dsound/SoftDirectSound.h"

#include <algorithm>
#include <mutex>

#include "platform/dsound/SoftSoundBuffer.h"

using audio::AudioDevice;

SoftDirectSound* SoftDirectSound::Open()
{
    if (!AudioDevice::Instance().Acquire())
        return nullptr;
    SoftDirectSound* device = new SoftDirectSound();
    AudioDevice::Instance().AddSource(device);
    return device;
}

SoftDirectSound::~SoftDirectSound()
{
    // Unregistered first, so the output no longer has this source when its hold on the device is
    // given up.
    AudioDevice::Instance().RemoveSource(this);
    AudioDevice::Instance().Release();
}

HRESULT SoftDirectSound::CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer,
                                           void* outer)
{
    if (buffer)
        *buffer = nullptr;
    if (!desc || !buffer)
        return DSERR_INVALIDPARAM;
    if (outer)
        return DSERR_NOAGGREGATION;
    HRESULT result = DS_OK;
    SoftSoundBuffer* made = SoftSoundBuffer::Create(this, *desc, &result);
    if (!made)
        return result;
    *buffer = made;
    return DS_OK;
}

HRESULT SoftDirectSound::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original,
                                              LPDIRECTSOUNDBUFFER* duplicate)
{
    if (duplicate)
        *duplicate = nullptr;
    if (!original || !duplicate)
        return DSERR_INVALIDPARAM;
    HRESULT result = DS_OK;
    // The cast relies on the original having been made by this implementation.
    SoftSoundBuffer* made = static_cast<SoftSoundBuffer*>(original)->Duplicate(&result);
    if (!made)
        return result;
    *duplicate = made;
    return DS_OK;
}

HRESULT SoftDirectSound::SetCooperativeLevel(HWND window, DWORD level)
{
    if (!window || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
        return DSERR_INVALIDPARAM;
    // Writing the primary buffer directly would bypass the mixer.
    if (level == DSSCL_WRITEPRIMARY)
        return DSERR_UNSUPPORTED;
    // Read later by a primary buffer's SetFormat, which demands at least DSSCL_PRIORITY.
    mLevel = level;
    return DS_OK;
}

void SoftDirectSound::MixInto(int32_t* accum, int frames)
{
    for (size_t i = 0; i < mVoices.size();) {
        if (mVoices[i]->MixInto(accum, frames)) {
            ++i;
        } else {
            // The last voice fills the gap and i stays put, so that voice is still mixed in this
            // pass: when A of A, B, C ends, C is mixed next, then B.
            mVoices[i] = mVoices.back();
            mVoices.pop_back();
        }
    }
}

void SoftDirectSound::StartVoice(SoftSoundBuffer* buffer)
{
    // Playing a buffer that already plays must not list it twice, or it would be mixed twice per
    // pass.
    if (std::find(mVoices.begin(), mVoices.end(), buffer) == mVoices.end())
        mVoices.push_back(buffer);
}

void SoftDirectSound::StopVoice(SoftSoundBuffer* buffer)
{
    mVoices.erase(std::remove(mVoices.begin(), mVoices.end(), buffer), mVoices.end());
}

HRESULT DirectSoundCreate(const GUID* device, LPDIRECTSOUND* directSound, void* outer)
{
    if (!directSound)
        return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    if (outer)
        return DSERR_NOAGGREGATION;
    // Only the default device exists.
    if (device)
        return DSERR_NODRIVER;
    SoftDirectSound* made = SoftDirectSound::Open();
    if (!made)
        return DSERR_NODRIVER;
    *directSound = made;
    return DS_OK;
}
