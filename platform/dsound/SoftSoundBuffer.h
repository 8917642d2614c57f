// A DirectSound buffer in memory. Secondary buffers hold their sample data
// in a block shared with their duplicates; each keeps its own position,
// volume, pan and frequency. The primary buffer only carries a format.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dsound/DSound.h"
#include "platform/win32/RefCounted.h"

class SoftDirectSound;

class SoftSoundBuffer : public RefCounted<IDirectSoundBuffer> {
public:
    // Validates the description; on failure returns null and sets result.
    static SoftSoundBuffer* Create(SoftDirectSound* owner, const DSBUFFERDESC& desc,
                                   HRESULT* result);
    SoftSoundBuffer* Duplicate(HRESULT* result);

    HRESULT GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor) override;
    HRESULT GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, LPDWORD sizeWritten) override;
    HRESULT GetVolume(LPLONG volume) override;
    HRESULT GetPan(LPLONG pan) override;
    HRESULT GetFrequency(LPDWORD frequency) override;
    HRESULT GetStatus(LPDWORD status) override;
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* audioPtr1, LPDWORD audioBytes1,
                 LPVOID* audioPtr2, LPDWORD audioBytes2, DWORD flags) override;
    HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags) override;
    HRESULT SetCurrentPosition(DWORD newPosition) override;
    HRESULT SetFormat(LPCWAVEFORMATEX format) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT SetPan(LONG pan) override;
    HRESULT SetFrequency(DWORD frequency) override;
    HRESULT Stop() override;
    HRESULT Unlock(LPVOID audioPtr1, DWORD audioBytes1, LPVOID audioPtr2,
                   DWORD audioBytes2) override;

    // Adds this voice to the mix; returns false once it has stopped. Runs
    // with the device lock held.
    bool MixInto(int32_t* accum, int frames);

    static bool IsValidPcmFormat(const WAVEFORMATEX& format);

private:
    SoftSoundBuffer(SoftDirectSound* owner, DWORD flags, const WAVEFORMATEX& format,
                    std::shared_ptr<std::vector<uint8_t>> data);
    ~SoftSoundBuffer() override;

    bool IsPrimary() const { return (mFlags & DSBCAPS_PRIMARYBUFFER) != 0; }
    DWORD FrameCount() const;
    void UpdateGains();
    void StopLocked();
    template <int Bits, int Channels>
    bool MixFormat(int32_t* accum, int frames);

    SoftDirectSound* mOwner;
    DWORD mFlags;
    WAVEFORMATEX mFormat;
    std::shared_ptr<std::vector<uint8_t>> mData;
    uint64_t mPosition = 0;  // frames, 16.16 fixed point
    LONG mVolume = DSBVOLUME_MAX;
    LONG mPan = DSBPAN_CENTER;
    DWORD mFrequency;
    int32_t mLeftGain = 0x10000;  // 16.16
    int32_t mRightGain = 0x10000;
    bool mPlaying = false;
    bool mLooping = false;
};
