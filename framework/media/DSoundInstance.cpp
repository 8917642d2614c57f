/*
 * Plays one sound through its own duplicate of a source DirectSound buffer, with its own volume,
 * pan and pitch. Setters store their value and then apply it combined with a base value, so either
 * can change alone. Without a source buffer the instance still keeps its settings but plays
 * nothing. Nothing here deletes the instance: IsDiscarded has to be polled, and it is what turns a
 * finished auto-release sound into a discarded one.
 */
#include "framework/media/DSoundInstance.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/media/DSoundManager.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/User32.h"

namespace Vell {

namespace {

// The twelfth root of two, so twelve steps double the frequency.
constexpr double kSemitoneRatio = 1.0594630943592953;

const char* DuplicateErrorName(HRESULT result)
{
    switch (result) {
    case DSERR_INVALIDPARAM:
        return "DSERR_INVALIDPARAM";
    case DSERR_OUTOFMEMORY:
        return "DSERR_OUTOFMEMORY";
    case DSERR_ALLOCATED:
        return "DSERR_ALLOCATED";
    case DSERR_INVALIDCALL:
        return "DSERR_INVALIDCALL";
    case DSERR_UNINITIALIZED:
        return "DSERR_UNINITIALIZED";
    default:
        return nullptr;
    }
}

}  // namespace

DSoundInstance::DSoundInstance(DSoundManager* manager, LPDIRECTSOUNDBUFFER source)
    : mManager(manager), mSourceBuffer(source)
{
    if (!source)
        return;
    // The duplicate shares the source's sample data but has its own play position and settings.
    HRESULT result = manager->Device()->DuplicateSoundBuffer(source, &mBuffer);
    if (FAILED(result)) {
        if (const char* name = DuplicateErrorName(result))
            MessageBoxA(nullptr, name, "Hey", MB_OK);
        exit(0);
    }
    mBuffer->GetFrequency(&mBaseFrequency);
    ApplyVolume();
}

DSoundInstance::~DSoundInstance()
{
    if (mBuffer) {
        mBuffer->Stop();
        mBuffer->Release();
    }
}

void DSoundInstance::ApplyVolume()
{
    if (!mBuffer)
        return;
    mBuffer->SetVolume(
        DSoundManager::LevelToVolume(mManager->EffectsLevel() * mLevel * mBaseLevel));
}

void DSoundInstance::ApplyPan()
{
    if (mBuffer)
        mBuffer->SetPan(mPan + mBasePan);
}

void DSoundInstance::Discard()
{
    Stop();
    mReleased = true;
}

void DSoundInstance::SetDefaultLevel(double level)
{
    mBaseLevel = level;
    ApplyVolume();
}

void DSoundInstance::SetDefaultPan(int pan)
{
    mBasePan = pan;
    ApplyPan();
}

void DSoundInstance::ShiftPitch(double semitones)
{
    if (!mBuffer)
        return;
    // Starts from the frequency read at construction, so shifts do not add up. At 22050 Hz, 12
    // semitones give 44100 and -12 give 11025.
    double frequency = mBaseFrequency * std::pow(kSemitoneRatio, semitones);
    frequency = std::clamp(frequency, double(DSBFREQUENCY_MIN), double(DSBFREQUENCY_MAX));
    mBuffer->SetFrequency(static_cast<DWORD>(frequency));
}

void DSoundInstance::SetLevel(double level)
{
    mLevel = level;
    ApplyVolume();
}

void DSoundInstance::SetPan(int pan)
{
    mPan = pan;
    ApplyPan();
}

bool DSoundInstance::Play(bool looping, bool autoRelease)
{
    // Stop clears mAutoRelease, so it has to come before the new value is stored.
    Stop();
    mHasPlayed = true;
    mAutoRelease = autoRelease;
    if (!mBuffer)
        return false;
    return SUCCEEDED(mBuffer->Play(0, 0, looping ? DSBPLAY_LOOPING : 0));
}

// Leaves mAutoRelease set, so an auto-release sound stopped this way is discarded at the next
// IsDiscarded call.
void DSoundInstance::StopKeepingAutoRelease()
{
    if (!mBuffer)
        return;
    mBuffer->Stop();
    // DirectSound keeps the position on Stop; rewinding makes the next Play start at the
    // beginning.
    mBuffer->SetCurrentPosition(0);
}

void DSoundInstance::Stop()
{
    StopKeepingAutoRelease();
    mAutoRelease = false;
}

bool DSoundInstance::IsPlaying()
{
    if (!mHasPlayed || !mBuffer)
        return false;
    DWORD status = 0;
    return SUCCEEDED(mBuffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING) != 0;
}

bool DSoundInstance::IsDiscarded()
{
    // mHasPlayed keeps a sound that has not started yet from counting as finished.
    if (!mReleased && mAutoRelease && mHasPlayed && !IsPlaying())
        Discard();
    return mReleased;
}

double DSoundInstance::Level()
{
    return mLevel;
}

}  // namespace Vell
