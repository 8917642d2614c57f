// A sound of the manifest: the id the sound manager holds it under once
// loaded, and the base volume and pan to give it.
#pragma once

#include "framework/media/ResourceManagerBaseRes.h"

namespace Vell {

class ResourceManager::SoundRes : public ResourceManager::BaseRes {
public:
    static const int kNoSound = -1;

    SoundRes();
    // Only forgets the id: the sound manager keeps the sound under it.
    void DeleteResource() override;

    int mSoundId;
    double mVolume;  // below 0: not given
    int mPanning;
};

}  // namespace Vell
