// One playing copy of a loaded sound, with its own level, pan and pitch on top
// of the sound's base values. Borrowed from the SoundManager that made it.
#pragma once

namespace Vell {

class SoundInstance {
public:
    virtual ~SoundInstance() {}

    virtual void Discard() = 0;
    virtual void SetDefaultLevel(double level) = 0;
    virtual void SetDefaultPan(int pan) = 0;
    virtual void ShiftPitch(double semitones) = 0;
    virtual void SetLevel(double level) = 0;
    virtual void SetPan(int pan) = 0;
    virtual bool Play(bool looping, bool autoRelease) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsDiscarded() = 0;
    virtual double Level() = 0;
};

}  // namespace Vell
