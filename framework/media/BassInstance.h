// The process-wide binding of bass.dll, looked up by name at run time and
// shared by reference count.
#pragma once

#include "platform/bass/Bass.h"

namespace Vell {

class BASS_INSTANCE {
public:
    // Loads the library and binds every function; a missing library or
    // function ends the process after a message box.
    BASS_INSTANCE();
    virtual ~BASS_INSTANCE();

    HMODULE mModule = nullptr;
    bool mNewInterface = false;
    BASS_InitOldProc BASS_InitOld = nullptr;
    BASS_InitProc BASS_Init = nullptr;
    BASS_FreeProc BASS_Free = nullptr;
    BASS_StopProc BASS_Stop = nullptr;
    BASS_StartProc BASS_Start = nullptr;
    BASS_SetGlobalVolumesProc BASS_SetGlobalVolumes = nullptr;
    BASS_SetVolumeProc BASS_SetVolume = nullptr;
    BASS_MusicSetAmplifyProc BASS_MusicSetAmplify = nullptr;
    BASS_SetConfigProc BASS_SetConfig = nullptr;
    BASS_ChannelStopProc BASS_ChannelStop = nullptr;
    BASS_ChannelPauseProc BASS_ChannelPause = nullptr;
    BASS_ChannelResumeProc BASS_ChannelResume = nullptr;
    BASS_ChannelSetAttributesProc BASS_ChannelSetAttributes = nullptr;
    BASS_ChannelSetPositionProc BASS_ChannelSetPosition = nullptr;
    BASS_ChannelIsActiveProc BASS_ChannelIsActive = nullptr;
    BASS_MusicLoadOldProc BASS_MusicLoadOld = nullptr;
    BASS_MusicLoadProc BASS_MusicLoad = nullptr;
    BASS_MusicPlayProc BASS_MusicPlay = nullptr;
    BASS_MusicPlayExProc BASS_MusicPlayEx = nullptr;
    BASS_MusicFreeProc BASS_MusicFree = nullptr;
    BASS_StreamCreateFileProc BASS_StreamCreateFile = nullptr;
    BASS_StreamFreeProc BASS_StreamFree = nullptr;
    BASS_StreamPlayProc BASS_StreamPlay = nullptr;

private:
    FARPROC Require(const char* name);
};

extern BASS_INSTANCE* gBassInstance;

void AcquireBassInstance();
void ReleaseBassInstance();

}  // namespace Vell
