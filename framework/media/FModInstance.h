// The process-wide binding of fmod.dll, looked up by decorated export names
// at run time and shared by reference count.
#pragma once

#include "platform/fmod/Fmod.h"

namespace Vell {

// Gives callers the sound library's functions as members, so that a call through the shared
// pointer reads much like a direct one. The constructor fills the slots and the destructor lets go
// of the library they point into. Users bracket their work with an acquire and a release and reach
// the object through gFModInstance in between.
class FMOD_INSTANCE {
public:
    // Loads the library and binds all thirty functions; a missing library or
    // function ends the process after a message box.
    FMOD_INSTANCE();
    virtual ~FMOD_INSTANCE();

    // Must stay loaded as long as any slot below may be called.
    HMODULE mModule = nullptr;
    // Each slot is null until the constructor binds it; a finished object has no null slot.
    FSOUND_SetBufferSizeProc FSOUND_SetBufferSize = nullptr;
    FSOUND_SetHWNDProc FSOUND_SetHWND = nullptr;
    FSOUND_InitProc FSOUND_Init = nullptr;
    FSOUND_CloseProc FSOUND_Close = nullptr;
    FSOUND_Sample_LoadProc FSOUND_Sample_Load = nullptr;
    FSOUND_Sample_AllocProc FSOUND_Sample_Alloc = nullptr;
    FSOUND_Sample_FreeProc FSOUND_Sample_Free = nullptr;
    FSOUND_Sample_LockProc FSOUND_Sample_Lock = nullptr;
    FSOUND_Sample_UnlockProc FSOUND_Sample_Unlock = nullptr;
    FSOUND_Sample_SetLoopPointsProc FSOUND_Sample_SetLoopPoints = nullptr;
    FSOUND_Sample_GetLengthProc FSOUND_Sample_GetLength = nullptr;
    FSOUND_Sample_GetDefaultsProc FSOUND_Sample_GetDefaults = nullptr;
    FSOUND_Sample_GetModeProc FSOUND_Sample_GetMode = nullptr;
    FSOUND_PlaySoundProc FSOUND_PlaySound = nullptr;
    FSOUND_StopSoundProc FSOUND_StopSound = nullptr;
    FSOUND_SetVolumeProc FSOUND_SetVolume = nullptr;
    FSOUND_SetPausedProc FSOUND_SetPaused = nullptr;
    FSOUND_SetLoopModeProc FSOUND_SetLoopMode = nullptr;
    FSOUND_IsPlayingProc FSOUND_IsPlaying = nullptr;
    FSOUND_Stream_OpenFileProc FSOUND_Stream_OpenFile = nullptr;
    FSOUND_Stream_CloseProc FSOUND_Stream_Close = nullptr;
    FSOUND_Stream_PlayProc FSOUND_Stream_Play = nullptr;
    FMUSIC_LoadSongProc FMUSIC_LoadSong = nullptr;
    FMUSIC_PlaySongProc FMUSIC_PlaySong = nullptr;
    FMUSIC_StopSongProc FMUSIC_StopSong = nullptr;
    FMUSIC_SetLoopingProc FMUSIC_SetLooping = nullptr;
    FMUSIC_SetOrderProc FMUSIC_SetOrder = nullptr;
    FMUSIC_SetPausedProc FMUSIC_SetPaused = nullptr;
    FMUSIC_SetMasterVolumeProc FMUSIC_SetMasterVolume = nullptr;
    FMUSIC_IsPlayingProc FMUSIC_IsPlaying = nullptr;

private:
    // Takes the function type from the slot, so each call site needs just the member and its name.
    // It is defined in the .cpp file and can be used only there.
    template <typename Proc>
    void Bind(Proc* slot, const char* decoratedName);
};

// Null before the first acquire and after the last release. Users borrow it and must not delete
// it.
extern FMOD_INSTANCE* gFModInstance;

void AcquireFModInstance();
void ReleaseFModInstance();

}  // namespace Vell
