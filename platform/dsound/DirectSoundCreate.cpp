/*
 * Reports that no sound driver exists, whatever device is asked for.
 */
#include "platform/dsound/DSound.h"

HRESULT DirectSoundCreate(const GUID* device, LPDIRECTSOUND* directSound, void* outer) {
    if (directSound) *directSound = nullptr;
    return DSERR_NODRIVER;
}
