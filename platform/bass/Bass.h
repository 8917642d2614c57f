// bass.dll, as far as the music player binds it: our own music engine on the
// shared audio device. Both the old (4-argument BASS_Init, 5-argument
// BASS_MusicLoad) and the new forms are declared as pointer types, since the
// player picks one by whether BASS_SetConfig exists; the exports themselves
// are the new forms.
#pragma once

#include <cstdint>

#include "platform/win32/WinTypes.h"

// Positions are 64 bits wide, while handles and the other unsigned arguments are DWORDs.
typedef uint64_t QWORD;
// The handle types are all the same DWORD, so the compiler won't catch a music handle passed as a
// stream. The BASS_Channel functions take either kind.
typedef DWORD HMUSIC;
typedef DWORD HSTREAM;
typedef DWORD HCHANNEL;

// Flags are single bits, combined with OR. The exports in BassApi.cpp act on BASS_SAMPLE_LOOP
// alone.
#define BASS_SAMPLE_8BITS 1
#define BASS_SAMPLE_MONO 2
#define BASS_SAMPLE_LOOP 4
#define BASS_MUSIC_RAMP 0x200
#define BASS_MUSIC_RAMPS 0x400

// The first two options are accepted without effect; the GVOL ones set the volume of one kind of
// channel, from 0 to 100.
#define BASS_CONFIG_BUFFER 0
#define BASS_CONFIG_UPDATEPERIOD 1
#define BASS_CONFIG_GVOL_SAMPLE 4
#define BASS_CONFIG_GVOL_STREAM 5
#define BASS_CONFIG_GVOL_MUSIC 6

// BASS_ChannelIsActive reports stopped, playing or paused, never stalled.
#define BASS_ACTIVE_STOPPED 0
#define BASS_ACTIVE_PLAYING 1
#define BASS_ACTIVE_STALLED 2
#define BASS_ACTIVE_PAUSED 3

// A pointer must be called through the type that matches the function behind it; the old form
// lacks the final dsguid argument.
typedef BOOL (*BASS_InitOldProc)(int device, DWORD freq, DWORD flags, HWND win);
typedef BOOL (*BASS_InitProc)(int device, DWORD freq, DWORD flags, HWND win, const GUID* dsguid);
typedef BOOL (*BASS_FreeProc)();
typedef BOOL (*BASS_StopProc)();
typedef BOOL (*BASS_StartProc)();
typedef void (*BASS_SetGlobalVolumesProc)(int musvol, int samvol, int strvol);
typedef BOOL (*BASS_SetVolumeProc)(DWORD volume);
typedef BOOL (*BASS_MusicSetAmplifyProc)(HMUSIC handle, DWORD amp);
typedef DWORD (*BASS_SetConfigProc)(DWORD option, DWORD value);
typedef BOOL (*BASS_ChannelStopProc)(DWORD handle);
typedef BOOL (*BASS_ChannelPauseProc)(DWORD handle);
typedef BOOL (*BASS_ChannelResumeProc)(DWORD handle);
typedef BOOL (*BASS_ChannelSetAttributesProc)(DWORD handle, int freq, int volume, int pan);
typedef BOOL (*BASS_ChannelSetPositionProc)(DWORD handle, QWORD pos);
typedef DWORD (*BASS_ChannelIsActiveProc)(DWORD handle);
// The old form ends at flags; the new one adds freq.
typedef HMUSIC (*BASS_MusicLoadOldProc)(BOOL mem, const void* file, DWORD offset, DWORD length,
                                        DWORD flags);
typedef HMUSIC (*BASS_MusicLoadProc)(BOOL mem, const void* file, DWORD offset, DWORD length,
                                     DWORD flags, DWORD freq);
typedef BOOL (*BASS_MusicPlayProc)(HMUSIC handle);
typedef BOOL (*BASS_MusicPlayExProc)(HMUSIC handle, DWORD pos, int flags, BOOL reset);
typedef void (*BASS_MusicFreeProc)(HMUSIC handle);
typedef HSTREAM (*BASS_StreamCreateFileProc)(BOOL mem, const void* file, DWORD offset, DWORD length,
                                             DWORD flags);
typedef void (*BASS_StreamFreeProc)(HSTREAM handle);
typedef BOOL (*BASS_StreamPlayProc)(HSTREAM handle, BOOL flush, DWORD flags);

BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND win, const GUID* dsguid);
BOOL BASS_Free();
BOOL BASS_Stop();
BOOL BASS_Start();
void BASS_SetGlobalVolumes(int musvol, int samvol, int strvol);
BOOL BASS_SetVolume(DWORD volume);
BOOL BASS_MusicSetAmplify(HMUSIC handle, DWORD amp);
DWORD BASS_SetConfig(DWORD option, DWORD value);
BOOL BASS_ChannelStop(DWORD handle);
BOOL BASS_ChannelPause(DWORD handle);
BOOL BASS_ChannelResume(DWORD handle);
// Each attribute has a value that leaves it unchanged: -1 for freq, any negative volume, and -101
// for pan.
BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan);
// For streams pos counts bytes; for modules it holds the order in the low 16 bits and the row in
// the next 16.
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos);
DWORD BASS_ChannelIsActive(DWORD handle);
// Returns 0 on failure, which includes any call with mem set, since only file names are accepted.
// BASS_Init must have succeeded first.
HMUSIC BASS_MusicLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags,
                      DWORD freq);
BOOL BASS_MusicPlay(HMUSIC handle);
// pos is packed as in BASS_ChannelSetPosition, except that 0xFFFFFFFF means the current position.
BOOL BASS_MusicPlayEx(HMUSIC handle, DWORD pos, int flags, BOOL reset);
void BASS_MusicFree(HMUSIC handle);
// Has the same conditions as BASS_MusicLoad: a file name, a prior BASS_Init, and 0 on failure.
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags);
void BASS_StreamFree(HSTREAM handle);
BOOL BASS_StreamPlay(HSTREAM handle, BOOL flush, DWORD flags);
