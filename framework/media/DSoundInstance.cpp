#include "framework/media/DSoundInstance.h"

namespace Vell {

DSoundInstance::DSoundInstance(DSoundManager* manager, LPDIRECTSOUNDBUFFER source)
    : mManager(manager), mSourceBuffer(source) {}
DSoundInstance::~DSoundInstance() {}
void DSoundInstance::Discard() { mReleased = true; }
void DSoundInstance::SetDefaultLevel(double level) { mBaseLevel = level; }
void DSoundInstance::SetDefaultPan(int pan) { mBasePan = pan; }
void DSoundInstance::ShiftPitch(double semitones) {}
void DSoundInstance::SetLevel(double level) { mLevel = level; }
void DSoundInstance::SetPan(int pan) { mPan = pan; }
bool DSoundInstance::Play(bool looping, bool autoRelease) { return false; }
void DSoundInstance::Stop() {}
bool DSoundInstance::IsPlaying() { return false; }
bool DSoundInstance::IsDiscarded() { return mReleased; }
double DSoundInstance::Level() { return mLevel; }
void DSoundInstance::ApplyVolume() {}
void DSoundInstance::ApplyPan() {}

}  // namespace Vell
