// The DirectSound device: a software mixer of playing buffers, registered
// as one source on the shared audio output.
#pragma once

#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/dsound/DSound.h"
#include "platform/win32/RefCounted.h"

class SoftSoundBuffer;

class SoftDirectSound : public RefCounted<IDirectSound>, public audio::MixSource {
public:
    // Null when the audio output cannot be opened.
    static SoftDirectSound* Open();

    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer,
                              void* outer) override;
    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original,
                                 LPDIRECTSOUNDBUFFER* duplicate) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override;

    void MixInto(int32_t* accum, int frames) override;

    DWORD CooperativeLevel() const { return mLevel; }
    // Called with the device lock held.
    void StartVoice(SoftSoundBuffer* buffer);
    void StopVoice(SoftSoundBuffer* buffer);

private:
    SoftDirectSound() = default;
    ~SoftDirectSound() override;

    DWORD mLevel = 0;
    std::vector<SoftSoundBuffer*> mVoices;
};
