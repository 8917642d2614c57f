// A playing copy of a sound on DirectSound: a duplicate of the sound's
// buffer with its own position, volume, pan and frequency.
#pragma once

#include "framework/media/SoundInstance.h"
#include "platform/dsound/DSound.h"

namespace Vell {

class DSoundManager;

class DSoundInstance : public SoundInstance {
public:
    // A null source makes a silent instance that never plays.
    DSoundInstance(DSoundManager* manager, LPDIRECTSOUNDBUFFER source);
    ~DSoundInstance() override;

    void Discard() override;
    void SetDefaultLevel(double level) override;
    void SetDefaultPan(int pan) override;
    void ShiftPitch(double semitones) override;
    void SetLevel(double level) override;
    void SetPan(int pan) override;
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override;
    bool IsPlaying() override;
    bool IsDiscarded() override;
    double Level() override;

    // Re-applies the volume after the manager's effects level changed.
    void ApplyVolume();
    // Stops and rewinds but keeps the auto-release flag, so a finished
    // auto-release instance is still swept.
    void StopKeepingAutoRelease();

private:
    void ApplyPan();

    DSoundManager* mManager;
    LPDIRECTSOUNDBUFFER mSourceBuffer;
    LPDIRECTSOUNDBUFFER mBuffer = nullptr;
    bool mAutoRelease = false;
    bool mHasPlayed = false;
    bool mReleased = false;
    int mBasePan = 0;
    double mBaseLevel = 1.0;
    int mPan = 0;
    double mLevel = 1.0;
    DWORD mBaseFrequency = 44100;
};

}  // namespace Vell
