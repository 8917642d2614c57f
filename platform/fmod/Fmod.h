// fmod.dll, as far as the fmod music player and the MP3 sound-effect path
// bind it: a thin layer onto our music engine. Exports are looked up by their
// decorated names ("_FSOUND_Init@12").
#pragma once

#include "platform/win32/WinTypes.h"

// Defined in FmodApi.cpp as a real object. Its pointers come from FSOUND_Sample_Load or
// FSOUND_Sample_Alloc and stay valid until FSOUND_Sample_Free or FSOUND_Close.
struct FSOUND_SAMPLE;
// Streams and modules are not objects: the pointer's value is the engine's 32-bit channel handle,
// so it must not be dereferenced or deleted, only handed back to these functions.
struct FSOUND_STREAM;
struct FMUSIC_MODULE;

// As a channel number, any negative value makes FSOUND_PlaySound pick the lowest number that has
// no entry yet.
#define FSOUND_FREE (-1)

// Mode bits, combined with OR. FSOUND_Sample_Alloc reads the format bits by presence: without
// FSOUND_8BITS the data is 16-bit, without FSOUND_STEREO it is mono, and without FSOUND_UNSIGNED
// it is signed.
#define FSOUND_LOOP_OFF 0x00000001
#define FSOUND_LOOP_NORMAL 0x00000002
#define FSOUND_LOOP_BIDI 0x00000004
#define FSOUND_8BITS 0x00000008
#define FSOUND_16BITS 0x00000010
#define FSOUND_MONO 0x00000020
#define FSOUND_STEREO 0x00000040
#define FSOUND_UNSIGNED 0x00000080
#define FSOUND_SIGNED 0x00000100

#define FSOUND_ALL (-3)

// Each Proc type repeats the signature of the function of the same name declared below. A
// looked-up export is called through it, so the pair must change together. A signed char result is
// a flag: 1 for success or yes, 0 for failure or no.
typedef signed char (*FSOUND_SetBufferSizeProc)(int lengthMs);
typedef signed char (*FSOUND_SetHWNDProc)(void* window);
typedef signed char (*FSOUND_InitProc)(int mixRate, int maxChannels, unsigned int flags);
typedef void (*FSOUND_CloseProc)();
typedef FSOUND_SAMPLE* (*FSOUND_Sample_LoadProc)(int index, const char* name, unsigned int mode,
                                                 int memoryLength);
typedef FSOUND_SAMPLE* (*FSOUND_Sample_AllocProc)(int index, int length, unsigned int mode,
                                                  int defaultFrequency, int defaultVolume,
                                                  int defaultPan, int defaultPriority);
typedef void (*FSOUND_Sample_FreeProc)(FSOUND_SAMPLE* sample);
typedef signed char (*FSOUND_Sample_LockProc)(FSOUND_SAMPLE* sample, int offset, int length,
                                              void** first, void** second, unsigned int* firstBytes,
                                              unsigned int* secondBytes);
typedef signed char (*FSOUND_Sample_UnlockProc)(FSOUND_SAMPLE* sample, void* first, void* second,
                                                unsigned int firstBytes, unsigned int secondBytes);
typedef signed char (*FSOUND_Sample_SetLoopPointsProc)(FSOUND_SAMPLE* sample, int loopStart,
                                                       int loopEnd);
typedef unsigned int (*FSOUND_Sample_GetLengthProc)(FSOUND_SAMPLE* sample);
typedef signed char (*FSOUND_Sample_GetDefaultsProc)(FSOUND_SAMPLE* sample, int* frequency,
                                                     int* volume, int* pan, int* priority);
typedef unsigned int (*FSOUND_Sample_GetModeProc)(FSOUND_SAMPLE* sample);
typedef int (*FSOUND_PlaySoundProc)(int channel, FSOUND_SAMPLE* sample);
typedef signed char (*FSOUND_StopSoundProc)(int channel);
typedef signed char (*FSOUND_SetVolumeProc)(int channel, int volume);
typedef signed char (*FSOUND_SetPausedProc)(int channel, signed char paused);
typedef signed char (*FSOUND_SetLoopModeProc)(int channel, unsigned int loopMode);
typedef signed char (*FSOUND_IsPlayingProc)(int channel);
typedef FSOUND_STREAM* (*FSOUND_Stream_OpenFileProc)(const char* name, unsigned int mode,
                                                     int memoryLength);
typedef signed char (*FSOUND_Stream_CloseProc)(FSOUND_STREAM* stream);
typedef int (*FSOUND_Stream_PlayProc)(int channel, FSOUND_STREAM* stream);
typedef FMUSIC_MODULE* (*FMUSIC_LoadSongProc)(const char* name);
typedef signed char (*FMUSIC_PlaySongProc)(FMUSIC_MODULE* module);
typedef signed char (*FMUSIC_StopSongProc)(FMUSIC_MODULE* module);
typedef signed char (*FMUSIC_SetLoopingProc)(FMUSIC_MODULE* module, signed char looping);
typedef signed char (*FMUSIC_SetOrderProc)(FMUSIC_MODULE* module, int order);
typedef signed char (*FMUSIC_SetPausedProc)(FMUSIC_MODULE* module, signed char paused);
typedef signed char (*FMUSIC_SetMasterVolumeProc)(FMUSIC_MODULE* module, int volume);
typedef signed char (*FMUSIC_IsPlayingProc)(FMUSIC_MODULE* module);

signed char FSOUND_SetBufferSize(int lengthMs);
signed char FSOUND_SetHWND(void* window);
// Returns 0 when the library is already initialised; FSOUND_Close has to come before another
// successful call.
signed char FSOUND_Init(int mixRate, int maxChannels, unsigned int flags);
// Deletes the samples still allocated, so sample pointers kept by the caller dangle afterwards.
void FSOUND_Close();
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name, unsigned int mode, int memoryLength);
// The length counts sample frames, not bytes: 1000 frames of 16-bit stereo occupy 4000 bytes.
FSOUND_SAMPLE* FSOUND_Sample_Alloc(int index, int length, unsigned int mode, int defaultFrequency,
                                   int defaultVolume, int defaultPan, int defaultPriority);
void FSOUND_Sample_Free(FSOUND_SAMPLE* sample);
// Offset and length are in bytes here, unlike the frame counts used for allocation, length and
// loop points.
signed char FSOUND_Sample_Lock(FSOUND_SAMPLE* sample, int offset, int length, void** first,
                               void** second, unsigned int* firstBytes, unsigned int* secondBytes);
signed char FSOUND_Sample_Unlock(FSOUND_SAMPLE* sample, void* first, void* second,
                                 unsigned int firstBytes, unsigned int secondBytes);
// The loop end is the last sample of the loop.
signed char FSOUND_Sample_SetLoopPoints(FSOUND_SAMPLE* sample, int loopStart, int loopEnd);
// Length in frames, or 0 for a null sample.
unsigned int FSOUND_Sample_GetLength(FSOUND_SAMPLE* sample);
// Any of the four output pointers may be null when that value is not wanted.
signed char FSOUND_Sample_GetDefaults(FSOUND_SAMPLE* sample, int* frequency, int* volume, int* pan,
                                      int* priority);
unsigned int FSOUND_Sample_GetMode(FSOUND_SAMPLE* sample);
// Returns the channel number actually used, which the caller needs for later calls when it passed
// FSOUND_FREE, or -1 on failure.
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);
signed char FSOUND_StopSound(int channel);
// Volume 0..255.
signed char FSOUND_SetVolume(int channel, int volume);
signed char FSOUND_SetPaused(int channel, signed char paused);
signed char FSOUND_SetLoopMode(int channel, unsigned int loopMode);
signed char FSOUND_IsPlaying(int channel);
// Returns null for a null name or before FSOUND_Init has succeeded, as does FMUSIC_LoadSong.
FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* name, unsigned int mode, int memoryLength);
signed char FSOUND_Stream_Close(FSOUND_STREAM* stream);
int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream);
FMUSIC_MODULE* FMUSIC_LoadSong(const char* name);
// Starts from order 0 on each call, so use FMUSIC_SetPaused to carry on from the current place.
signed char FMUSIC_PlaySong(FMUSIC_MODULE* module);
signed char FMUSIC_StopSong(FMUSIC_MODULE* module);
signed char FMUSIC_SetLooping(FMUSIC_MODULE* module, signed char looping);
signed char FMUSIC_SetOrder(FMUSIC_MODULE* module, int order);
signed char FMUSIC_SetPaused(FMUSIC_MODULE* module, signed char paused);
// Volume 0..256.
signed char FMUSIC_SetMasterVolume(FMUSIC_MODULE* module, int volume);
signed char FMUSIC_IsPlaying(FMUSIC_MODULE* module);
