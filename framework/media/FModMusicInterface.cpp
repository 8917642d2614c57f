/*
 * Plays songs of two kinds through FMOD: modules, played by the FMUSIC functions, and samples,
 * played on the FSOUND channel whose number is the song id. The load methods store one handle per
 * song in a record kept by id, and the other methods find that record and branch on secondHandle,
 * which is set only for modules. Volume is recomputed from the song's own level and the global
 * level whenever one of them is applied. The constructor takes the reference that keeps
 * gFModInstance usable, so the methods use it unchecked.
 */
#include "framework/media/FModMusicInterface.h"

#include <algorithm>
#include <cstring>

#include "framework/media/FModInstance.h"
#include "framework/media/SoundFiles.h"

namespace Vell {

namespace {

constexpr unsigned kMonoBit = 0x20;
constexpr unsigned k8BitsBit = 0x08;
constexpr unsigned kLoopNormalBit = 2;

FSOUND_SAMPLE* SampleOf(const MusicInfo& info)
{
    return reinterpret_cast<FSOUND_SAMPLE*>(info.firstHandle);
}

FMUSIC_MODULE* ModuleOf(const MusicInfo& info)
{
    return reinterpret_cast<FMUSIC_MODULE*>(info.secondHandle);
}

// Writes the low byte first whatever the byte order of the machine: 44100 (0xAC44) in four bytes
// comes out as 44 AC 00 00. At most four bytes may be asked for, as a shift by 32 is undefined.
void WriteLe(FILE* file, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
}

// "music\\song" -> "music\\cached_song.wav"; either separator counts.
std::string CachedSampleName(const std::string& name)
{
    const size_t slash = name.find_last_of("\\/");
    if (slash == std::string::npos)
        return "cached_" + name + ".wav";
    return name.substr(0, slash + 1) + "cached_" + name.substr(slash + 1) + ".wav";
}

void WriteSampleWav(FMOD_INSTANCE* fmod, FSOUND_SAMPLE* sample, const std::string& fileName)
{
    const unsigned mode = fmod->FSOUND_Sample_GetMode(sample);
    const uint32_t channels = (mode & kMonoBit) ? 1 : 2;
    const uint32_t bits = (mode & k8BitsBit) ? 8 : 16;
    int rate = 0, volume = 0, pan = 0, priority = 0;
    fmod->FSOUND_Sample_GetDefaults(sample, &rate, &volume, &pan, &priority);
    // Bytes for one sample across all channels: 16-bit stereo gives 2 * 16 / 8 = 4.
    // FSOUND_Sample_GetLength counts samples while the lock takes bytes, hence the multiplication
    // below.
    const uint32_t blockAlign = channels * bits / 8;
    const uint32_t size = fmod->FSOUND_Sample_GetLength(sample) * blockAlign;
    void* first = nullptr;
    void* second = nullptr;
    unsigned firstBytes = 0, secondBytes = 0;
    // If the lock fails no file is written; the caller still has its loaded sample and merely goes
    // without a cached copy.
    if (!fmod->FSOUND_Sample_Lock(sample, 0, static_cast<int>(size), &first, &second, &firstBytes,
                                  &secondBytes))
        return;
    if (FILE* file = OpenSoundFile(fileName, "wb")) {
        fwrite("RIFF", 1, 4, file);
        // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk
        // and 8 for the data chunk header make 36. With 4000 data bytes the field holds 4036.
        WriteLe(file, firstBytes + 36, 4);
        fwrite("WAVEfmt ", 1, 8, file);
        WriteLe(file, 16, 4);
        // Format tag 1 is uncompressed PCM.
        WriteLe(file, 1, 2);
        WriteLe(file, channels, 2);
        WriteLe(file, static_cast<uint32_t>(rate), 4);
        // Bytes per second: 44100 Hz in 16-bit stereo gives 4 * 44100 = 176400.
        WriteLe(file, blockAlign * static_cast<uint32_t>(rate), 4);
        WriteLe(file, blockAlign, 2);
        WriteLe(file, bits, 2);
        fwrite("data", 1, 4, file);
        WriteLe(file, firstBytes, 4);
        fwrite(first, 1, firstBytes, file);
        fclose(file);
    }
    // Runs even when the file could not be opened, because the lock was taken before that.
    fmod->FSOUND_Sample_Unlock(sample, first, second, firstBytes, secondBytes);
}

// The .ogg file is read only when the cached .wav fails to load, and the copy is then written for
// the next time. Returns null when neither loads.
FSOUND_SAMPLE* LoadCachedSample(const std::string& name)
{
    FMOD_INSTANCE* fmod = gFModInstance;
    const std::string cacheName = CachedSampleName(name);
    if (FSOUND_SAMPLE* cached = fmod->FSOUND_Sample_Load(-1, cacheName.c_str(), 0, 0))
        return cached;
    FSOUND_SAMPLE* sample = fmod->FSOUND_Sample_Load(-1, (name + ".ogg").c_str(), 0, 0);
    if (sample)
        WriteSampleWav(fmod, sample, cacheName);
    return sample;
}

}  // namespace

FModMusicInterface::FModMusicInterface(HWND window)
{
    AcquireFModInstance();
}

FModMusicInterface::~FModMusicInterface()
{
    ReleaseFModInstance();
    mSongs.clear();
}

void FModMusicInterface::Register(int songId, const MusicInfo& info)
{
    // An id already in use keeps its song.
    mSongs.emplace(songId, info);
}

// The product is cut to a whole number, so level 0.5, a scale of 255 and global level 0.5 give
// 63.75 and set 63. A module is addressed by its handle, a sample by its channel.
void FModMusicInterface::ApplySongLevel(int songId, const MusicInfo& info)
{
    if (info.secondHandle) {
        gFModInstance->FMUSIC_SetMasterVolume(
            ModuleOf(info), static_cast<int>(info.level * mModuleVolumeScale * mGlobalLevel));
    } else {
        gFModInstance->FSOUND_SetVolume(
            songId, static_cast<int>(mSampleVolumeScale * mGlobalLevel * info.level));
    }
}

bool FModMusicInterface::LoadSong(int songId, const std::string& fileName)
{
    FMUSIC_MODULE* module = gFModInstance->FMUSIC_LoadSong(fileName.c_str());
    if (!module)
        return false;
    MusicInfo info;
    info.secondHandle = reinterpret_cast<uintptr_t>(module);
    Register(songId, info);
    return true;
}

bool FModMusicInterface::LoadSample(int songId, const std::string& fileName, bool loop)
{
    FSOUND_SAMPLE* sample = LoadCachedSample(fileName);
    if (!sample)
        return false;
    MusicInfo info;
    info.firstHandle = reinterpret_cast<uintptr_t>(sample);
    info.loop = loop;
    Register(songId, info);
    return true;
}

// Joins two samples into one, so that the intro plays once and only the rest repeats. Take 16-bit
// stereo with 1000 intro and 3000 loop samples: the joined sample holds 4000, the parts are copied
// to byte offsets 0 and 4000, and the loop points are 1000 and 3999.
bool FModMusicInterface::LoadSampleWithIntro(int songId, const std::string& introFile,
                                             const std::string& loopFile, bool loop)
{
    FMOD_INSTANCE* fmod = gFModInstance;
    FSOUND_SAMPLE* intro = LoadCachedSample(introFile);
    FSOUND_SAMPLE* body = LoadCachedSample(loopFile);
    int introRate = 0, bodyRate = 0, unused = 0;
    if (intro)
        fmod->FSOUND_Sample_GetDefaults(intro, &introRate, &unused, &unused, &unused);
    if (body)
        fmod->FSOUND_Sample_GetDefaults(body, &bodyRate, &unused, &unused, &unused);
    const unsigned mode = intro ? fmod->FSOUND_Sample_GetMode(intro) : 0;
    // Both parts share one buffer, so their rate and mode must be equal. The null tests come first
    // and keep FSOUND_Sample_GetMode from being called on a missing body; whichever part did load
    // is freed before giving up.
    if (!intro || !body || introRate != bodyRate || mode != fmod->FSOUND_Sample_GetMode(body)) {
        if (intro)
            fmod->FSOUND_Sample_Free(intro);
        if (body)
            fmod->FSOUND_Sample_Free(body);
        return false;
    }
    const int introLength = static_cast<int>(fmod->FSOUND_Sample_GetLength(intro));
    const int loopLength = static_cast<int>(fmod->FSOUND_Sample_GetLength(body));
    FSOUND_SAMPLE* joined = fmod->FSOUND_Sample_Alloc(
        -1, introLength + loopLength, mode | kLoopNormalBit, introRate, 255, 128, 0);
    if (!joined) {
        fmod->FSOUND_Sample_Free(intro);
        fmod->FSOUND_Sample_Free(body);
        return false;
    }
    const int blockAlign = ((mode & kMonoBit) ? 1 : 2) * ((mode & k8BitsBit) ? 1 : 2);
    int offset = 0;
    // The order of the list sets the layout: the intro has to come first, because the loop points
    // below start right after it.
    for (FSOUND_SAMPLE* part : {intro, body}) {
        const int bytes = static_cast<int>(fmod->FSOUND_Sample_GetLength(part)) * blockAlign;
        void *from = nullptr, *fromSecond = nullptr, *to = nullptr, *toSecond = nullptr;
        unsigned fromBytes = 0, fromSecondBytes = 0, toBytes = 0, toSecondBytes = 0;
        if (bytes > 0 && fmod->FSOUND_Sample_Lock(part, 0, bytes, &from, &fromSecond, &fromBytes,
                                                  &fromSecondBytes)) {
            if (fmod->FSOUND_Sample_Lock(joined, offset, bytes, &to, &toSecond, &toBytes,
                                         &toSecondBytes)) {
                // The smaller of the two locked sizes bounds the copy, so it neither reads past
                // the part nor writes past the joined buffer.
                memcpy(to, from, std::min(fromBytes, toBytes));
                fmod->FSOUND_Sample_Unlock(joined, to, toSecond, toBytes, toSecondBytes);
            }
            fmod->FSOUND_Sample_Unlock(part, from, fromSecond, fromBytes, fromSecondBytes);
        }
        offset += bytes;
    }
    // The data now lives in the joined sample, the only one the song record keeps.
    fmod->FSOUND_Sample_Free(intro);
    fmod->FSOUND_Sample_Free(body);
    // The loop runs from the end of the intro to the last sample.
    fmod->FSOUND_Sample_SetLoopPoints(joined, introLength, introLength + loopLength - 1);
    MusicInfo info;
    info.firstHandle = reinterpret_cast<uintptr_t>(joined);
    info.loop = loop;
    Register(songId, info);
    return true;
}

void FModMusicInterface::StartSample(int songId, const MusicInfo& info)
{
    gFModInstance->FSOUND_PlaySound(songId, SampleOf(info));
    // The loop mode belongs to the channel, so it is set once the sample has been started there.
    // It decides for the joined samples too, which are allocated with the loop bit even if loop is
    // false.
    gFModInstance->FSOUND_SetLoopMode(songId, info.loop ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF);
}

// Starts at the full level, cap, and cancels a running fade by clearing the step. An unknown id is
// ignored. The offset and noLoop reach only modules; a sample follows the loop flag given at load.
void FModMusicInterface::PlaySong(int songId, int offset, bool noLoop)
{
    MusicInfo* info = Find(songId);
    if (!info)
        return;
    info->level = info->cap;
    info->levelStep = 0;
    if (info->secondHandle) {
        ApplySongLevel(songId, *info);
        gFModInstance->FMUSIC_SetLooping(ModuleOf(*info), noLoop ? 0 : 1);
        gFModInstance->FMUSIC_PlaySong(ModuleOf(*info));
        gFModInstance->FMUSIC_SetOrder(ModuleOf(*info), offset);
    } else {
        // Started before the volume is set, since the volume applies to the channel the sample
        // plays on.
        StartSample(songId, *info);
        ApplySongLevel(songId, *info);
    }
}

// Leaves the current level as it is, so a song that is partly faded out rises from there. A song
// already playing is not restarted, and an offset of -1 keeps a module's position.
void FModMusicInterface::FadeSongIn(int songId, int offset, double speed, bool noLoop)
{
    MusicInfo* info = Find(songId);
    if (!info)
        return;
    info->levelStep = speed;
    if (info->secondHandle) {
        ApplySongLevel(songId, *info);
        gFModInstance->FMUSIC_SetLooping(ModuleOf(*info), noLoop ? 0 : 1);
        if (!gFModInstance->FMUSIC_IsPlaying(ModuleOf(*info)))
            gFModInstance->FMUSIC_PlaySong(ModuleOf(*info));
        if (offset != -1)
            gFModInstance->FMUSIC_SetOrder(ModuleOf(*info), offset);
    } else {
        if (!gFModInstance->FSOUND_IsPlaying(songId))
            StartSample(songId, *info);
        ApplySongLevel(songId, *info);
    }
}

void FModMusicInterface::StopSongChannel(int songId, MusicInfo& info)
{
    if (info.secondHandle)
        gFModInstance->FMUSIC_StopSong(ModuleOf(info));
    else
        gFModInstance->FSOUND_StopSound(songId);
}

void FModMusicInterface::PauseSong(int songId)
{
    MusicInfo* info = Find(songId);
    if (!info)
        return;
    if (info->secondHandle)
        gFModInstance->FMUSIC_SetPaused(ModuleOf(*info), 1);
    else
        gFModInstance->FSOUND_SetPaused(songId, 1);
}

void FModMusicInterface::ResumeSong(int songId)
{
    MusicInfo* info = Find(songId);
    if (!info)
        return;
    if (info->secondHandle)
        gFModInstance->FMUSIC_SetPaused(ModuleOf(*info), 0);
    else
        gFModInstance->FSOUND_SetPaused(songId, 0);
}

// Only records the fade: the negative step and the flag are stored, and no FMOD call is made here.
void FModMusicInterface::FadeSongOut(int songId, bool stopWhenSilent, double speed)
{
    MusicInfo* info = Find(songId);
    if (!info)
        return;
    info->levelStep = -speed;
    info->stopWhenSilent = stopWhenSilent;
}

bool FModMusicInterface::IsSongPlaying(int songId)
{
    MusicInfo* info = Find(songId);
    if (!info)
        return false;
    // Sample songs play on the FSOUND channel numbered by their id.
    if (!info->secondHandle)
        return gFModInstance->FSOUND_IsPlaying(songId) != 0;
    return gFModInstance->FMUSIC_IsPlaying(ModuleOf(*info)) != 0;
}

// Each song keeps its own level, and just the product sent to FMOD changes, so relative volumes
// survive: songs at 1.0 and 0.5 under a global level of 0.5 act as 0.5 and 0.25.
void FModMusicInterface::SetMusicLevel(double level)
{
    mGlobalLevel = level;
    for (auto& entry : mSongs)
        ApplySongLevel(entry.first, entry.second);
}

}  // namespace Vell
