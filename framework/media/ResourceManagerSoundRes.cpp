/*
 * Starts a sound with no id and returns it to that state, leaving volume and pan alone.
 */
#include "framework/media/ResourceManagerSoundRes.h"

namespace Vell {

namespace {
const double kVolumeNotGiven = -1.0;
}  // namespace

ResourceManager::SoundRes::SoundRes() : mSoundId(kNoSound), mVolume(kVolumeNotGiven), mPanning(0) {}

void ResourceManager::SoundRes::DeleteResource()
{
    mSoundId = kNoSound;
}

}  // namespace Vell
