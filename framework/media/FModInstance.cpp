/*
 * Loads fmod.dll, resolves its functions into pointers and shares the resulting object among its
 * users through a count. The first acquire constructs the object, which either completes every
 * binding or ends the process; the last release deletes it and frees the library. Code that calls
 * through gFModInstance must hold a reference meanwhile.
 */
#include "framework/media/FModInstance.h"

#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "platform/kernel32/Kernel32.h"
#include "platform/user32/User32.h"

namespace Vell {

FMOD_INSTANCE* gFModInstance = nullptr;

namespace {

std::atomic<long> gFModReferences{0};

// Does not return, so the code after a failed check can rely on the module handle or function
// address being there.
[[noreturn]] void FailBinding(const char* text)
{
    MessageBoxA(nullptr, text, "Error", MB_ICONERROR);
    exit(0);
}

}  // namespace

// The name carries the 32-bit stdcall decoration, with the size of the arguments in bytes after
// the @: "@28" means seven four-byte arguments. The slot's type must agree with it, since the cast
// hides a mismatch from the compiler.
template <typename Proc>
void FMOD_INSTANCE::Bind(Proc* slot, const char* decoratedName)
{
    FARPROC proc = GetProcAddress(mModule, decoratedName);
    if (!proc) {
        char text[256];
        snprintf(text, sizeof(text), "%s function not found in fmod.dll",
                 ("\"" + std::string(decoratedName) + "\"").c_str());
        FailBinding(text);
    }
    *slot = reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(proc));
}

FMOD_INSTANCE::FMOD_INSTANCE()
{
    mModule = LoadLibraryA("fmod.dll");
    if (!mModule)
        FailBinding("Can't find fmod.dll.");
    Bind(&FSOUND_SetBufferSize, "_FSOUND_SetBufferSize@4");
    Bind(&FSOUND_SetHWND, "_FSOUND_SetHWND@4");
    Bind(&FSOUND_Init, "_FSOUND_Init@12");
    Bind(&FSOUND_Close, "_FSOUND_Close@0");
    Bind(&FSOUND_Sample_Load, "_FSOUND_Sample_Load@16");
    Bind(&FSOUND_Sample_Alloc, "_FSOUND_Sample_Alloc@28");
    Bind(&FSOUND_Sample_Free, "_FSOUND_Sample_Free@4");
    Bind(&FSOUND_Sample_Lock, "_FSOUND_Sample_Lock@28");
    Bind(&FSOUND_Sample_Unlock, "_FSOUND_Sample_Unlock@20");
    Bind(&FSOUND_Sample_SetLoopPoints, "_FSOUND_Sample_SetLoopPoints@12");
    Bind(&FSOUND_Sample_GetLength, "_FSOUND_Sample_GetLength@4");
    Bind(&FSOUND_Sample_GetDefaults, "_FSOUND_Sample_GetDefaults@20");
    Bind(&FSOUND_Sample_GetMode, "_FSOUND_Sample_GetMode@4");
    Bind(&FSOUND_PlaySound, "_FSOUND_PlaySound@8");
    Bind(&FSOUND_StopSound, "_FSOUND_StopSound@4");
    Bind(&FSOUND_SetVolume, "_FSOUND_SetVolume@8");
    Bind(&FSOUND_SetPaused, "_FSOUND_SetPaused@8");
    Bind(&FSOUND_SetLoopMode, "_FSOUND_SetLoopMode@8");
    Bind(&FSOUND_IsPlaying, "_FSOUND_IsPlaying@4");
    Bind(&FSOUND_Stream_OpenFile, "_FSOUND_Stream_OpenFile@12");
    Bind(&FSOUND_Stream_Close, "_FSOUND_Stream_Close@4");
    Bind(&FSOUND_Stream_Play, "_FSOUND_Stream_Play@8");
    Bind(&FMUSIC_LoadSong, "_FMUSIC_LoadSong@4");
    Bind(&FMUSIC_PlaySong, "_FMUSIC_PlaySong@4");
    Bind(&FMUSIC_StopSong, "_FMUSIC_StopSong@4");
    Bind(&FMUSIC_SetLooping, "_FMUSIC_SetLooping@8");
    Bind(&FMUSIC_SetOrder, "_FMUSIC_SetOrder@8");
    Bind(&FMUSIC_SetPaused, "_FMUSIC_SetPaused@8");
    Bind(&FMUSIC_SetMasterVolume, "_FMUSIC_SetMasterVolume@8");
    Bind(&FMUSIC_IsPlaying, "_FMUSIC_IsPlaying@4");
}

FMOD_INSTANCE::~FMOD_INSTANCE()
{
    if (mModule)
        FreeLibrary(mModule);
}

void AcquireFModInstance()
{
    // The pointer is assigned only after the constructor has returned, so it never refers to a
    // half-bound object.
    if (++gFModReferences == 1 && !gFModInstance)
        gFModInstance = new FMOD_INSTANCE();
}

void ReleaseFModInstance()
{
    // Every release must pair with an earlier acquire. Clearing the pointer lets a later acquire
    // build a new object.
    if (--gFModReferences == 0) {
        delete gFModInstance;
        gFModInstance = nullptr;
    }
}

}  // namespace Vell
