// The sound-effect interface the rest of the framework sees: up to 256 loaded
// sounds named by id, and playing copies of them.
#pragma once

#include <string>

#include "platform/win32/WinTypes.h"

namespace Vell {

class SoundInstance;

class SoundManager {
public:
    static constexpr int kMaxSounds = 256;

    virtual ~SoundManager() {}

    virtual bool IsReady() = 0;
    // Loads into the highest free id; returns that id or -1.
    virtual int LoadSoundFile(const std::string& fileName) = 0;
    virtual bool LoadSoundFile(int soundId, const std::string& fileName) = 0;
    virtual void FreeSound(int soundId) = 0;
    virtual void SetEffectsLevel(double level) = 0;
    virtual bool SetSoundLevel(int soundId, double level) = 0;
    virtual bool SetSoundPan(int soundId, int pan) = 0;
    // The manager owns the instance; see SoundInstance for how long it lives.
    virtual SoundInstance* NewInstance(int soundId) = 0;
    virtual void FreeAllSounds() = 0;
    virtual void FreeAllInstances() = 0;
    virtual double MasterLevel() = 0;
    virtual void SetMasterLevel(double level) = 0;
    virtual void IdleHook() = 0;
    virtual void AttachWindow(HWND window, bool windowed) = 0;
    virtual void StopAll() = 0;
};

}  // namespace Vell
