/*
 * Loads bass.dll at run time and fills a table of function pointers that callers reach through
 * gBassInstance. The first AcquireBassInstance builds the table and the last ReleaseBassInstance
 * unloads the library, so the pointers may be called only between the two. Two generations of the
 * library are served, told apart by whether BASS_SetConfig is exported. Exports whose signature
 * differs between them are bound twice, and callers pick the form by mNewInterface.
 */
#include "framework/media/BassInstance.h"

#include <atomic>
#include <cstdlib>
#include <cstdio>

#include "platform/kernel32/Kernel32.h"
#include "platform/user32/User32.h"

namespace Vell {

// Null before the first acquire and again after the last release.
BASS_INSTANCE* gBassInstance = nullptr;

namespace {

std::atomic<long> gBassReferences{0};

// Never returns, so the binding code carries on without null checks of its own. The process ends
// with status 0.
[[noreturn]] void FailBinding(const char* text)
{
    MessageBoxA(nullptr, text, "Error", MB_ICONERROR);
    exit(0);
}

}  // namespace

// For exports the player can't do without. Optional ones call GetProcAddress directly and keep a
// null pointer as the sign of absence.
FARPROC BASS_INSTANCE::Require(const char* name)
{
    FARPROC proc = GetProcAddress(mModule, name);
    if (!proc) {
        char text[256];
        snprintf(text, sizeof(text), "%s function not found in bass.dll", name);
        FailBinding(text);
    }
    return proc;
}

template <typename Proc>
static Proc As(FARPROC proc)
{
    // Through void(*)(), the generic function pointer type.
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(proc));
}

BASS_INSTANCE::BASS_INSTANCE()
{
    mModule = LoadLibraryA("bass.dll");
    if (!mModule)
        FailBinding("Can't find bass.dll.");
    // Bound first and allowed to be null, because its presence decides mNewInterface.
    BASS_SetConfig = As<BASS_SetConfigProc>(GetProcAddress(mModule, "BASS_SetConfig"));
    mNewInterface = BASS_SetConfig != nullptr;
    // One export, two forms: the new library takes one argument more.
    FARPROC init = Require("BASS_Init");
    // Both pointers hold the same address under different signatures. Only the one matching
    // mNewInterface may be called, or the arguments won't fit what the library expects.
    BASS_InitOld = As<BASS_InitOldProc>(init);
    BASS_Init = As<BASS_InitProc>(init);
    BASS_Free = As<BASS_FreeProc>(Require("BASS_Free"));
    BASS_Stop = As<BASS_StopProc>(Require("BASS_Stop"));
    BASS_Start = As<BASS_StartProc>(Require("BASS_Start"));
    BASS_SetGlobalVolumes =
        As<BASS_SetGlobalVolumesProc>(GetProcAddress(mModule, "BASS_SetGlobalVolumes"));
    BASS_SetVolume = As<BASS_SetVolumeProc>(GetProcAddress(mModule, "BASS_SetVolume"));
    // Either volume export is enough, so a caller must test the one it wants before calling it.
    if (!BASS_SetGlobalVolumes && !BASS_SetVolume)
        FailBinding("Neither BASS_SetGlobalVolumes or BASS_SetVolume found in bass.dll");
    BASS_MusicSetAmplify = As<BASS_MusicSetAmplifyProc>(Require("BASS_MusicSetAmplify"));
    BASS_ChannelStop = As<BASS_ChannelStopProc>(Require("BASS_ChannelStop"));
    BASS_ChannelPause = As<BASS_ChannelPauseProc>(Require("BASS_ChannelPause"));
    BASS_ChannelResume = As<BASS_ChannelResumeProc>(Require("BASS_ChannelResume"));
    BASS_ChannelSetAttributes =
        As<BASS_ChannelSetAttributesProc>(Require("BASS_ChannelSetAttributes"));
    BASS_ChannelSetPosition = As<BASS_ChannelSetPositionProc>(Require("BASS_ChannelSetPosition"));
    BASS_ChannelIsActive = As<BASS_ChannelIsActiveProc>(Require("BASS_ChannelIsActive"));
    FARPROC load = Require("BASS_MusicLoad");
    // Bound in two forms like BASS_Init, with the same rule for choosing between them.
    BASS_MusicLoadOld = As<BASS_MusicLoadOldProc>(load);
    BASS_MusicLoad = As<BASS_MusicLoadProc>(load);
    BASS_MusicPlay = As<BASS_MusicPlayProc>(Require("BASS_MusicPlay"));
    BASS_MusicPlayEx = As<BASS_MusicPlayExProc>(Require("BASS_MusicPlayEx"));
    BASS_MusicFree = As<BASS_MusicFreeProc>(Require("BASS_MusicFree"));
    BASS_StreamCreateFile = As<BASS_StreamCreateFileProc>(Require("BASS_StreamCreateFile"));
    BASS_StreamFree = As<BASS_StreamFreeProc>(Require("BASS_StreamFree"));
    BASS_StreamPlay = As<BASS_StreamPlayProc>(Require("BASS_StreamPlay"));
}

BASS_INSTANCE::~BASS_INSTANCE()
{
    if (mModule)
        FreeLibrary(mModule);
}

void AcquireBassInstance()
{
    // Only the step from 0 to 1 constructs the binding. Two acquires need two releases before it
    // goes away.
    if (++gBassReferences == 1 && !gBassInstance)
        gBassInstance = new BASS_INSTANCE();
}

void ReleaseBassInstance()
{
    if (--gBassReferences == 0) {
        delete gBassInstance;
        gBassInstance = nullptr;
    }
}

}  // namespace Vell
