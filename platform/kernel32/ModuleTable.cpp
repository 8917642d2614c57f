// The libraries the framework loads by name, as an in-process table: each
// module is a name with its (export name -> function) rows. LoadLibraryA and
// GetProcAddress read it; a test can take a module or one export away to
// reach a caller's failure path (ModuleRemovals). Module owners add their
// rows here.
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#include "platform/bass/Bass.h"
#include "platform/d3d8/D3D8.h"
#include "platform/ddraw/DDraw.h"
#include "platform/dsound/DSound.h"
#include "platform/fmod/Fmod.h"
#include "platform/imagehlp/ImageHlp.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/kernel32/ModuleRemovals.h"
#include "platform/user32/User32.h"
#include "platform/version/Version.h"

namespace {

struct ModuleExport {
    const char* name;
    FARPROC proc;
};

// One library. Its position in Modules() is its index, which fixes both its handle and its slot in
// gLoadCounts.
struct ModuleDefinition {
    const char* name;
    // Linked into every program, so always loaded, as user32 is on Windows.
    bool alwaysLoaded;
    // May be empty: kernel32.dll can be found and loaded, but every GetProcAddress lookup on it
    // fails.
    std::vector<ModuleExport> exports;
};

template <class Function>
FARPROC ExportOf(Function* function)
{
    // Through void(*)(), the generic function pointer the compiler accepts.
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

// Built once, on first use, and constant afterwards, so references into it stay valid. Module
// names must be written in lower case with their extension, because ModuleIndex compares them with
// the output of ModuleKey. Export names must be spelled exactly as callers ask for them, including
// the leading underscore and the @ suffix in the fmod.dll rows.
const std::vector<ModuleDefinition>& Modules()
{
    static const std::vector<ModuleDefinition> modules = {
        {"kernel32.dll", true, {}},
        {"user32.dll", true, {{"GetLastInputInfo", ExportOf(&GetLastInputInfo)}}},
        {"version.dll",
         false,
         {{"GetFileVersionInfoSizeA", ExportOf(&GetFileVersionInfoSizeA)},
          {"GetFileVersionInfoA", ExportOf(&GetFileVersionInfoA)},
          {"VerQueryValueA", ExportOf(&VerQueryValueA)}}},
        {"ddraw.dll",
         false,
         {{"DirectDrawCreate", ExportOf(&DirectDrawCreate)},
          {"DirectDrawCreateEx", ExportOf(&DirectDrawCreateEx)}}},
        {"dsound.dll", false, {{"DirectSoundCreate", ExportOf(&DirectSoundCreate)}}},
        {"d3d8.dll", false, {{"Direct3DCreate8", ExportOf(&Direct3DCreate8)}}},
        {"imagehlp.dll",
         false,
         {{"SymInitialize", ExportOf(&SymInitialize)},
          {"SymSetOptions", ExportOf(&SymSetOptions)},
          {"SymCleanup", ExportOf(&SymCleanup)},
          {"UnDecorateSymbolName", ExportOf(&UnDecorateSymbolName)},
          {"StackWalk", ExportOf(&StackWalk)},
          {"SymFunctionTableAccess", ExportOf(&SymFunctionTableAccess)},
          {"SymGetModuleBase", ExportOf(&SymGetModuleBase)},
          {"SymGetSymFromAddr", ExportOf(&SymGetSymFromAddr)}}},
        {"bass.dll",
         false,
         {{"BASS_Init", ExportOf(&BASS_Init)},
          {"BASS_Free", ExportOf(&BASS_Free)},
          {"BASS_Stop", ExportOf(&BASS_Stop)},
          {"BASS_Start", ExportOf(&BASS_Start)},
          {"BASS_SetGlobalVolumes", ExportOf(&BASS_SetGlobalVolumes)},
          {"BASS_SetVolume", ExportOf(&BASS_SetVolume)},
          {"BASS_MusicSetAmplify", ExportOf(&BASS_MusicSetAmplify)},
          {"BASS_SetConfig", ExportOf(&BASS_SetConfig)},
          {"BASS_ChannelStop", ExportOf(&BASS_ChannelStop)},
          {"BASS_ChannelPause", ExportOf(&BASS_ChannelPause)},
          {"BASS_ChannelResume", ExportOf(&BASS_ChannelResume)},
          {"BASS_ChannelSetAttributes", ExportOf(&BASS_ChannelSetAttributes)},
          {"BASS_ChannelSetPosition", ExportOf(&BASS_ChannelSetPosition)},
          {"BASS_ChannelIsActive", ExportOf(&BASS_ChannelIsActive)},
          {"BASS_MusicLoad", ExportOf(&BASS_MusicLoad)},
          {"BASS_MusicPlay", ExportOf(&BASS_MusicPlay)},
          {"BASS_MusicPlayEx", ExportOf(&BASS_MusicPlayEx)},
          {"BASS_MusicFree", ExportOf(&BASS_MusicFree)},
          {"BASS_StreamCreateFile", ExportOf(&BASS_StreamCreateFile)},
          {"BASS_StreamFree", ExportOf(&BASS_StreamFree)},
          {"BASS_StreamPlay", ExportOf(&BASS_StreamPlay)}}},
        {"fmod.dll",
         false,
         {{"_FSOUND_SetBufferSize@4", ExportOf(&FSOUND_SetBufferSize)},
          {"_FSOUND_SetHWND@4", ExportOf(&FSOUND_SetHWND)},
          {"_FSOUND_Init@12", ExportOf(&FSOUND_Init)},
          {"_FSOUND_Close@0", ExportOf(&FSOUND_Close)},
          {"_FSOUND_Sample_Load@16", ExportOf(&FSOUND_Sample_Load)},
          {"_FSOUND_Sample_Alloc@28", ExportOf(&FSOUND_Sample_Alloc)},
          {"_FSOUND_Sample_Free@4", ExportOf(&FSOUND_Sample_Free)},
          {"_FSOUND_Sample_Lock@28", ExportOf(&FSOUND_Sample_Lock)},
          {"_FSOUND_Sample_Unlock@20", ExportOf(&FSOUND_Sample_Unlock)},
          {"_FSOUND_Sample_SetLoopPoints@12", ExportOf(&FSOUND_Sample_SetLoopPoints)},
          {"_FSOUND_Sample_GetLength@4", ExportOf(&FSOUND_Sample_GetLength)},
          {"_FSOUND_Sample_GetDefaults@20", ExportOf(&FSOUND_Sample_GetDefaults)},
          {"_FSOUND_Sample_GetMode@4", ExportOf(&FSOUND_Sample_GetMode)},
          {"_FSOUND_PlaySound@8", ExportOf(&FSOUND_PlaySound)},
          {"_FSOUND_StopSound@4", ExportOf(&FSOUND_StopSound)},
          {"_FSOUND_SetVolume@8", ExportOf(&FSOUND_SetVolume)},
          {"_FSOUND_SetPaused@8", ExportOf(&FSOUND_SetPaused)},
          {"_FSOUND_SetLoopMode@8", ExportOf(&FSOUND_SetLoopMode)},
          {"_FSOUND_IsPlaying@4", ExportOf(&FSOUND_IsPlaying)},
          {"_FSOUND_Stream_OpenFile@12", ExportOf(&FSOUND_Stream_OpenFile)},
          {"_FSOUND_Stream_Close@4", ExportOf(&FSOUND_Stream_Close)},
          {"_FSOUND_Stream_Play@8", ExportOf(&FSOUND_Stream_Play)},
          {"_FMUSIC_LoadSong@4", ExportOf(&FMUSIC_LoadSong)},
          {"_FMUSIC_PlaySong@4", ExportOf(&FMUSIC_PlaySong)},
          {"_FMUSIC_StopSong@4", ExportOf(&FMUSIC_StopSong)},
          {"_FMUSIC_SetLooping@8", ExportOf(&FMUSIC_SetLooping)},
          {"_FMUSIC_SetOrder@8", ExportOf(&FMUSIC_SetOrder)},
          {"_FMUSIC_SetPaused@8", ExportOf(&FMUSIC_SetPaused)},
          {"_FMUSIC_SetMasterVolume@8", ExportOf(&FMUSIC_SetMasterVolume)},
          {"_FMUSIC_IsPlaying@4", ExportOf(&FMUSIC_IsPlaying)}}},
    };
    return modules;
}

// Handles are distinct made-up base addresses; the program itself has the
// classic image base.
const uintptr_t kProgramModule = 0x400000;
// Module i gets kFirstModule + i * kModuleSpacing. For example, ddraw.dll is at index 3, so its
// handle is 0x10300000.
const uintptr_t kFirstModule = 0x10000000;
const uintptr_t kModuleSpacing = 0x100000;

// One count per row of Modules(), in the same order. It starts empty and is sized by IsLoaded, so
// IsLoaded must run before an element is touched. The mutex in ModuleRemovals guards it.
std::vector<int> gLoadCounts;

// Folds only the ASCII letters A to Z, so the result does not depend on the locale. The text must
// not be null.
std::string Lowered(const char* text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return result;
}

// Returns the row for a requested name, or -1 when it is unknown or has been removed. The removal
// check comes first, so a removed module looks the same as one that was never listed. The caller
// must hold the ModuleRemovals mutex, since this reads the removed set without locking.
int ModuleIndex(const char* requested)
{
    std::string key = ModuleKey(requested);
    if (ModuleRemovals::Get().modules.count(key))
        return -1;
    const auto& modules = Modules();
    for (size_t i = 0; i < modules.size(); ++i) {
        if (key == modules[i].name)
            return int(i);
    }
    return -1;
}

HMODULE HandleOf(int index)
{
    return reinterpret_cast<HMODULE>(kFirstModule + uintptr_t(index) * kModuleSpacing);
}

// The inverse of HandleOf: 0x10300000 gives 3, while 0x10380000 is refused because it is not a
// whole number of spacings from the first module. The program's own handle, 0x400000, lies below
// kFirstModule and also gives -1. A handle obtained before its module was removed is refused until
// the module is restored. The caller must hold the ModuleRemovals mutex.
int IndexOfHandle(HMODULE module)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(module);
    // The lower bound is tested first because the subtraction is unsigned and would wrap for
    // smaller values.
    if (value < kFirstModule || (value - kFirstModule) % kModuleSpacing != 0)
        return -1;
    size_t index = (value - kFirstModule) / kModuleSpacing;
    if (index >= Modules().size() || ModuleRemovals::Get().modules.count(Modules()[index].name))
        return -1;
    return int(index);
}

// Also grows gLoadCounts to full size on first use, which LoadLibraryA and FreeLibrary rely on
// before they index it. The index must be valid, and the caller must hold the ModuleRemovals
// mutex.
bool IsLoaded(int index)
{
    if (gLoadCounts.size() < Modules().size())
        gLoadCounts.resize(Modules().size(), 0);
    return Modules()[size_t(index)].alwaysLoaded || gLoadCounts[size_t(index)] > 0;
}

}  // namespace

// A function-local static is constructed on first call, so the test hooks and the module functions
// share one instance whatever the order of static initialization.
ModuleRemovals& ModuleRemovals::Get()
{
    static ModuleRemovals removals;
    return removals;
}

// Gives the spelling under which modules are both looked up and removed. "C:\Game\BASS.DLL"
// becomes "bass.dll", and "user32" becomes "user32.dll".
std::string ModuleKey(const char* requested)
{
    std::string name = Lowered(requested);
    // Folders are cut before the extension test, so a dot in a folder name does not count as one:
    // "v1.2/fmod" becomes "fmod" and then "fmod.dll".
    size_t cut = name.find_last_of("/\\");
    if (cut != std::string::npos)
        name = name.substr(cut + 1);
    if (name.find('.') == std::string::npos)
        name += ".dll";
    return name;
}

// Loading maps no file; it raises the module's count and returns its fixed handle, so repeated
// loads return the same value. Any folder in the name is ignored.
HMODULE LoadLibraryA(LPCSTR fileName)
{
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(ModuleRemovals::Get().mutex);
    int index = ModuleIndex(fileName);
    if (index < 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Called only for its side effect of sizing gLoadCounts; without it the increment below could
    // index an empty vector.
    IsLoaded(index);
    ++gLoadCounts[size_t(index)];
    return HandleOf(index);
}

// Undoes one LoadLibraryA. A module loaded twice stays loaded after the first call, and a further
// call once the count is 0 fails with ERROR_INVALID_HANDLE, unless the module is always loaded.
BOOL FreeLibrary(HMODULE module)
{
    std::lock_guard<std::mutex> lock(ModuleRemovals::Get().mutex);
    int index = IndexOfHandle(module);
    if (index < 0 || !IsLoaded(index)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // An always-loaded module can get here with a count of 0; the test keeps the count from going
    // negative while the call still succeeds.
    if (gLoadCounts[size_t(index)] > 0)
        --gLoadCounts[size_t(index)];
    return TRUE;
}

// Finds a module without raising its load count, so the result needs no FreeLibrary. Apart from
// the always-loaded modules, a name is found only while a LoadLibraryA for it is outstanding.
HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    // The program's handle is not a table entry, so GetProcAddress and FreeLibrary refuse it with
    // ERROR_INVALID_HANDLE.
    if (!moduleName)
        return reinterpret_cast<HMODULE>(kProgramModule);
    std::lock_guard<std::mutex> lock(ModuleRemovals::Get().mutex);
    int index = ModuleIndex(moduleName);
    if (index < 0 || !IsLoaded(index)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return HandleOf(index);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    std::lock_guard<std::mutex> lock(ModuleRemovals::Get().mutex);
    int index = IndexOfHandle(module);
    // Win32 lets a caller pass an ordinal number in place of the name pointer. The table has no
    // ordinals, and such a value must not reach strcmp as an address, so it is reported as an
    // export not found.
    if (index < 0 || !procName || IS_INTRESOURCE(procName)) {
        SetLastError(index < 0 ? ERROR_INVALID_HANDLE : ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    // The name in this row is already in ModuleKey form, so it matches the pairs
    // VellRemoveModuleExport stores.
    const ModuleDefinition& definition = Modules()[size_t(index)];
    // Export names are matched exactly, as Windows does.
    if (ModuleRemovals::Get().exports.count({definition.name, procName})) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    for (const ModuleExport& row : definition.exports) {
        if (strcmp(row.name, procName) == 0)
            return row.proc;
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}
