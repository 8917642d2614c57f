// The sound manager on DirectSound: 256 sound slots holding whole decoded
// sounds, 32 playing-copy slots, and a cache of decoded sounds as WAV files.
#pragma once

#include <cstdio>
#include <string>

#include "framework/media/SoundManager.h"
#include "platform/dsound/DSound.h"

namespace Vell {

class DSoundInstance;

class DSoundManager : public SoundManager {
public:
    static constexpr int kMaxInstances = 32;

    DSoundManager(HWND window, bool useFMod);
    ~DSoundManager() override;

    bool IsReady() override;
    int LoadSoundFile(const std::string& fileName) override;
    bool LoadSoundFile(int soundId, const std::string& fileName) override;
    void FreeSound(int soundId) override;
    void SetEffectsLevel(double level) override;
    bool SetSoundLevel(int soundId, double level) override;
    bool SetSoundPan(int soundId, int pan) override;
    SoundInstance* NewInstance(int soundId) override;
    void FreeAllSounds() override;
    void FreeAllInstances() override;
    double MasterLevel() override;
    void SetMasterLevel(double level) override;
    void IdleHook() override;
    void AttachWindow(HWND window, bool windowed) override;
    void StopAll() override;

    double EffectsLevel() const { return mEffectsLevel; }
    LPDIRECTSOUND Device() const { return mDevice; }
    // The file name (without extension) an id was loaded from.
    const std::string& SoundName(int soundId) const;
    DWORD SoundSize(int soundId) const;

    // The decoded-sound cache name for a sound name, or empty when the name
    // is never cached (too short, absolute).
    static std::string CacheFileName(const std::string& name);
    // The DirectSound volume (hundredths of a decibel) for a 0..1 level.
    static LONG LevelToVolume(double level);

private:
    static bool IsValidId(int soundId);
    void CreateDevice(HWND window);
    void CreatePrimaryBuffer();
    bool LoadFromSources(int soundId, const std::string& name, const std::string& cacheName);
    bool CreateSoundBuffer(int soundId, WORD channels, DWORD rate, WORD bits, DWORD size);
    bool ReadWavFile(int soundId, const std::string& fileName);
    bool ReadWavChunks(int soundId, FILE* file, long fileSize);
    bool ReadWavData(int soundId, FILE* file, DWORD size, const WAVEFORMATEX& format);
    bool DecodeOggFile(int soundId, const std::string& fileName);
    bool DecodeAuFile(int soundId, const std::string& fileName);
    bool DecodeFModFile(int soundId, const std::string& fileName);
    bool WriteCacheFile(int soundId, const std::string& cacheName, const std::string& sourceName);
    int FindInstanceSlot();
    void SweepDiscardedInstances();

    LPDIRECTSOUNDBUFFER mSoundBuffers[kMaxSounds] = {};
    std::string mSoundNames[kMaxSounds];
    LPDIRECTSOUNDBUFFER mPrimaryBuffer = nullptr;
    DWORD mSoundSizes[kMaxSounds] = {};
    double mBaseLevels[kMaxSounds];
    LONG mBasePans[kMaxSounds] = {};
    DSoundInstance* mInstances[kMaxInstances] = {};
    double mEffectsLevel = 1.0;
    DWORD mLastSweepTime = 0;
    LPDIRECTSOUND mDevice = nullptr;
    bool mUseFMod = false;
    bool mFModAcquired = false;
};

}  // namespace Vell
