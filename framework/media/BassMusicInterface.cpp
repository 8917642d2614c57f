/*
 * Plays songs through bass.dll, with wav, ogg and mp3 files as streams and everything else as
 * modules. LoadSong stores a record holding one handle of either kind, and the other methods look
 * that record up by song id and act on its channel; an unknown id is ignored. Volume goes out
 * through ApplySongLevel, while fades only set a step in the record. Calls with two forms are
 * chosen by gBassInstance->mNewInterface, and the constructor must acquire the instance before any
 * of them.
 */
#include "framework/media/BassMusicInterface.h"

#include <cctype>

#include "framework/media/BassInstance.h"
#include "framework/media/WaveOutVolume.h"

namespace Vell {

namespace {

// One below BASS's pan range of -100..100, which makes the library keep the current pan.
constexpr int kPanUnchanged = -101;
constexpr int kFrequencyUnchanged = -1;
// Equals kLoopFlag | kNewInterfaceModuleFlag, the flags StartChannel builds for a looping module
// on the new library.
constexpr DWORD kModuleFlagsNew = 0x204;  // loop, ramping
constexpr DWORD kModuleFlagsOld = 4;
constexpr int kLoopFlag = 4;
constexpr int kNewInterfaceModuleFlag = 0x200;
constexpr DWORD kBufferLengthMs = 2000;

// Gives the text after the last dot in lower case, so "Theme.OGG" yields "ogg". A name without a
// dot yields an empty string, which LoadSong treats as a module.
std::string LowerExtension(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return "";
    std::string extension = fileName.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return extension;
}

// Turns a level of 0..1 into whole percent, cutting off the fraction: 0.5 gives 50, and 0.29 gives
// 28 because the product falls just under 29. Values outside 0..1 are not clamped.
int VolumeOf(double level)
{
    return static_cast<int>(level * 100.0);
}

}  // namespace

BassMusicInterface::BassMusicInterface(HWND window)
{
    AcquireBassInstance();
    // Must be read before the library is initialised, as the restore below puts back this value.
    // If reading fails, nothing is written back.
    DWORD savedVolume = 0;
    const bool haveVolume = ReadWaveOutVolume(&savedVolume);
    if (gBassInstance->mNewInterface) {
        gBassInstance->BASS_Init(1, 44100, 0, window, nullptr);
        gBassInstance->BASS_SetConfig(BASS_CONFIG_BUFFER, kBufferLengthMs);
    } else {
        gBassInstance->BASS_InitOld(-1, 44100, 0, window);
    }
    // Starting the library must not change the user's volume.
    if (haveVolume)
        WriteWaveOutVolume(savedVolume);
    gBassInstance->BASS_Start();
    mOldVolumeScale = 40;
}

BassMusicInterface::~BassMusicInterface()
{
    // Stop and free go through gBassInstance, so they must precede the release, which may delete
    // it. BASS_Free lets go of the library's streams and modules, so the songs' handles are not
    // freed one by one.
    gBassInstance->BASS_Stop();
    gBassInstance->BASS_Free();
    ReleaseBassInstance();
    mSongs.clear();
}

// A record from LoadSong has exactly one non-zero handle: firstHandle for a module, secondHandle
// for a stream.
DWORD BassMusicInterface::ChannelOf(const MusicInfo& info)
{
    return static_cast<DWORD>(info.firstHandle ? info.firstHandle : info.secondHandle);
}

// Sends only the volume to the channel, with frequency and pan passed as "unchanged". Callers
// update info.level first.
void BassMusicInterface::ApplySongLevel(int songId, const MusicInfo& info)
{
    gBassInstance->BASS_ChannelSetAttributes(ChannelOf(info), kFrequencyUnchanged,
                                             VolumeOf(info.level), kPanUnchanged);
}

bool BassMusicInterface::LoadSong(int songId, const std::string& fileName)
{
    MusicInfo info;
    const std::string extension = LowerExtension(fileName);
    if (extension == "wav" || extension == "ogg" || extension == "mp3") {
        info.secondHandle = gBassInstance->BASS_StreamCreateFile(FALSE, fileName.c_str(), 0, 0, 0);
    } else if (gBassInstance->mNewInterface) {
        info.firstHandle =
            gBassInstance->BASS_MusicLoad(FALSE, fileName.c_str(), 0, 0, kModuleFlagsNew, 0);
    } else {
        info.firstHandle =
            gBassInstance->BASS_MusicLoadOld(FALSE, fileName.c_str(), 0, 0, kModuleFlagsOld);
    }
    // The library returns 0 when it can't load a file. No record is made then, so later calls with
    // this id do nothing.
    if (!info.firstHandle && !info.secondHandle)
        return false;
    // A repeated id still counts as success, even when the file name differs. To replace a song,
    // unload it first.
    if (mSongs.count(songId)) {
        // The earlier song stays; free the new handle rather than leak it.
        if (info.secondHandle)
            gBassInstance->BASS_StreamFree(static_cast<HSTREAM>(info.secondHandle));
        else
            gBassInstance->BASS_MusicFree(static_cast<HMUSIC>(info.firstHandle));
        return true;
    }
    mSongs[songId] = info;
    return true;
}

// Starts a module or a stream from offset. The loop flag is given afresh on each start, so noLoop
// overrides the looping flags a module was loaded with.
void BassMusicInterface::StartChannel(const MusicInfo& info, int offset, bool noLoop)
{
    if (info.firstHandle) {
        // On the new library this gives 0x204 when looping and 0x200 when not; on the old one, 4
        // and 0.
        int flags = noLoop ? 0 : kLoopFlag;
        if (gBassInstance->mNewInterface)
            flags |= kNewInterfaceModuleFlag;
        gBassInstance->BASS_MusicPlayEx(static_cast<HMUSIC>(info.firstHandle),
                                        static_cast<DWORD>(offset), flags, TRUE);
        return;
    }
    const HSTREAM stream = static_cast<HSTREAM>(info.secondHandle);
    // An offset of -1 asks the stream to go on from where it stopped. 0 restarts it, and a
    // positive offset restarts it and then moves to that position.
    gBassInstance->BASS_StreamPlay(stream, offset != -1, noLoop ? 0 : kLoopFlag);
    if (offset > 0)
        gBassInstance->BASS_ChannelSetPosition(stream, static_cast<QWORD>(offset));
}

void BassMusicInterface::PlaySong(int songId, int offset, bool noLoop)
{
    MusicInfo* info = Find(songId);
    if (!info)
        return;
    // Jumps to full permitted volume and cancels any running fade. The level is applied before the
    // channel starts, so no sound comes out at the old volume.
    info->level = info->cap;
    info->levelStep = 0;
    ApplySongLevel(songId, *info);
    gBassInstance->BASS_ChannelStop(ChannelOf(*info));
    StartChannel(*info, offset, noLoop);
}

void BassMusicInterface::StopSongChannel(int songId, MusicInfo& info)
{
    gBassInstance->BASS_ChannelStop(ChannelOf(info));
}

void BassMusicInterface::PauseSong(int songId)
{
    if (MusicInfo* info = Find(songId))
        gBassInstance->BASS_ChannelPause(ChannelOf(*info));
}

void BassMusicInterface::ResumeSong(int songId)
{
    if (MusicInfo* info = Find(songId))
        gBassInstance->BASS_ChannelResume(ChannelOf(*info));
}

// Covers every loaded song, whether or not it is playing.
void BassMusicInterface::PauseAllSongs()
{
    for (auto& entry : mSongs)
        gBassInstance->BASS_ChannelPause(ChannelOf(entry.second));
}

void BassMusicInterface::ResumeAllSongs()
{
    for (auto& entry : mSongs)
        gBassInstance->BASS_ChannelResume(ChannelOf(entry.second));
}

// Relies on LoadSong's rule of one handle per record: without a stream handle, the song must be a
// module.
static void FreeSongHandles(const MusicInfo& info)
{
    if (info.secondHandle)
        gBassInstance->BASS_StreamFree(static_cast<HSTREAM>(info.secondHandle));
    else
        gBassInstance->BASS_MusicFree(static_cast<HMUSIC>(info.firstHandle));
}

void BassMusicInterface::UnloadSong(int songId)
{
    MusicInfo* info = Find(songId);
    if (!info)
        return;
    // The song is stopped while its handle is still valid, and the record is erased last because
    // freeing needs the handle in it.
    StopSilenced(songId, *info);
    FreeSongHandles(*info);
    mSongs.erase(songId);
}

void BassMusicInterface::UnloadAllSongs()
{
    // Stopping must come before the loop, which makes the handles invalid. The records go only
    // after all handles are freed.
    StopAllSongs();
    for (auto& entry : mSongs)
        FreeSongHandles(entry.second);
    mSongs.clear();
}

void BassMusicInterface::FadeSongIn(int songId, int offset, double speed, bool noLoop)
{
    MusicInfo* info = Find(songId);
    if (!info)
        return;
    // Only the step is set here. The level isn't reset, so a song caught halfway through a
    // fade-out rises from where it stands.
    info->levelStep = speed;
    gBassInstance->BASS_ChannelStop(ChannelOf(*info));
    ApplySongLevel(songId, *info);
    // BASS_MusicPlay takes neither a position nor flags, so this case skips StartChannel.
    if (info->firstHandle && offset == -1)
        gBassInstance->BASS_MusicPlay(static_cast<HMUSIC>(info->firstHandle));
    else
        StartChannel(*info, offset, noLoop);
}

// Expects a positive speed and stores it negated: 0.01 becomes a step of -0.01.
void BassMusicInterface::FadeSongOut(int songId, bool stopWhenSilent, double speed)
{
    MusicInfo* info = Find(songId);
    if (!info)
        return;
    // A song already at zero has nothing to fade and keeps its step, but stopWhenSilent is updated
    // all the same.
    if (info->level != 0)
        info->levelStep = -speed;
    info->stopWhenSilent = stopWhenSilent;
}

void BassMusicInterface::SetSongMaxLevel(int songId, double level)
{
    MusicInfo* info = Find(songId);
    if (!info)
        return;
    // Lowering the cap pulls the level down at once: level 0.7 under a cap of 0.4 becomes 0.4.
    // Raising it leaves the level alone until a fade or PlaySong moves it.
    info->cap = level;
    if (info->level > level)
        info->level = level;
    ApplySongLevel(songId, *info);
}

bool BassMusicInterface::IsSongPlaying(int songId)
{
    MusicInfo* info = Find(songId);
    // Paused and stalled channels count as not playing, as does an unknown id.
    return info && gBassInstance->BASS_ChannelIsActive(ChannelOf(*info)) == BASS_ACTIVE_PLAYING;
}

void BassMusicInterface::SetMusicLevel(double level)
{
    if (gBassInstance->mNewInterface) {
        const DWORD volume = static_cast<DWORD>(VolumeOf(level));
        gBassInstance->BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, volume);
        gBassInstance->BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, volume);
    } else if (gBassInstance->BASS_SetGlobalVolumes) {
        // The old library's volumes are scaled by mOldVolumeScale, so level 0.5 gives 40 * 0.5 =
        // 20 for all three.
        const int volume = static_cast<int>(mOldVolumeScale * level);
        gBassInstance->BASS_SetGlobalVolumes(volume, volume, volume);
    }
}

void BassMusicInterface::SetAmplification(int songId, double level)
{
    if (MusicInfo* info = Find(songId))
        gBassInstance->BASS_MusicSetAmplify(ChannelOf(*info), static_cast<DWORD>(VolumeOf(level)));
}

}  // namespace Vell
