// The keys that steer a demo playback, and the sound toggle.
#include "framework/core/VellAppBase.h"

#include "framework/core/DemoPlaybackDialogs.h"
#include "platform/winmm/Time.h"

namespace Vell {

namespace {

// The two factors are reciprocals, so one '+' followed by one '-' brings the multiplier back to
// its former value, up to floating-point rounding.
const double kFaster = 1.5;
const double kSlower = 0.6666666666666666;

// Remaining times the digit keys jump to, in milliseconds before the end.
struct DigitJump {
    char key;
    int millisecondsBeforeEnd;
};
const DigitJump kDigitJumps[] = {
    {'0', 0}, {'4', 120000}, {'5', 90000}, {'6', 60000}, {'7', 30000}, {'8', 10000}, {'9', 5000},
};

}  // namespace

void VellAppBase::HandleDemoPlaybackKey(int character)
{
    for (const DigitJump& jump : kDigitJumps) {
        if (character == jump.key) {
            // The remaining time is turned into updates and taken off the total. With a 10 ms
            // period and 30000 updates, '5' gives 30000 - 90000 / 10 = 21000. A target at or below
            // the current count starts no skipping.
            mFastForwardTarget = mDemoTotalUpdates - jump.millisecondsBeforeEnd / mUpdatePeriod;
            return;
        }
    }
    switch (character) {
    case '+':
        mUpdateMultiplier *= kFaster;
        break;
    case '-':
        mUpdateMultiplier *= kSlower;
        break;
    case '=':
        mUpdateMultiplier = 1.0;
        break;
    case 'J':
    case 'j':
        ShowJumpToTimeDialog();
        break;
    case 'L':
    case 'l':
        ShowMarkerListDialog();
        break;
    case 'M':
    case 'm':
        mRunToEnd = true;
        break;
    case 'N':
    case 'n':
        mSingleStep = true;
        // One past the current count is just enough for ProcessTimeSlice to enter RunFastForward,
        // where mSingleStep leaves the sound on and forces a paint right after the update.
        mFastForwardTarget = mUpdateCount + 1;
        break;
    case 'P':
    case 'p':
        mPaused = !mPaused;
        // Lag and its start tick are renewed on both edges of the pause, so the paused time is not
        // made up with a burst of updates.
        mLag = 0.0;
        mLastLagTick = timeGetTime();
        break;
    case 'S':
    case 's':
        ToggleDemoSound();
        break;
    default:
        break;
    }
}

void VellAppBase::ToggleDemoSound()
{
    // A level of zero is what marks a channel as off. Music and effects are tested separately, so
    // if just one of them is at zero, this key swaps which one is heard.
    if (MusicLevel() == 0.0) {
        SetMusicLevel(mSavedMusicLevel);
    } else {
        mSavedMusicLevel = MusicLevel();
        SetMusicLevel(0.0);
    }
    if (EffectsLevel() == 0.0) {
        SetEffectsLevel(mSavedEffectsLevel);
    } else {
        mSavedEffectsLevel = EffectsLevel();
        SetEffectsLevel(0.0);
    }
}

}  // namespace Vell
