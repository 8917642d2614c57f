// bass.dll's exports on the music engine.
#include <atomic>
#include <string>

#include "platform/bass/Bass.h"
#include "platform/bass/MusicEngine.h"

using music::ChannelKind;
using music::ChannelState;
using music::MusicEngine;

namespace {

constexpr int kMaxVolume = 100;
// Lies just outside the valid pan range of -100 to 100, so it can't be mistaken for a real
// position.
constexpr int kPanUnchanged = -101;
constexpr int kFrequencyUnchanged = -1;
constexpr DWORD kCurrentPosition = 0xFFFFFFFF;
// An amplification of 50 is neutral: 50 gives a factor of 1.0, 100 gives 2.0 and 25 gives 0.5.
constexpr float kDefaultAmplify = 50.0f;

// Set between a successful BASS_Init and BASS_Free. It is swapped atomically, so of several
// simultaneous calls only one gets to open or close the engine.
std::atomic<bool> gInitialised{false};

// Values outside 0 to 100 are clamped, not refused: 150 gives 1.0 and -5 gives 0.
float VolumeFraction(long value)
{
    if (value < 0)
        value = 0;
    if (value > kMaxVolume)
        value = kMaxVolume;
    return static_cast<float>(value) / kMaxVolume;
}

// Yields null for in-memory data as well as for a null pointer, so the load functions reject both
// with one test.
const char* FileName(BOOL mem, const void* file)
{
    return mem || !file ? nullptr : static_cast<const char*>(file);
}

}  // namespace

BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND win, const GUID* dsguid)
{
    if (device != -1 && device != 1)
        return FALSE;  // only the default output exists
    bool expected = false;
    // The flag is claimed before the engine opens, and a second BASS_Init without BASS_Free fails
    // here. If opening fails, the flag is given back so that a later call can try again.
    if (!gInitialised.compare_exchange_strong(expected, true))
        return FALSE;
    if (!MusicEngine::Instance().Open()) {
        gInitialised = false;
        return FALSE;
    }
    return TRUE;
}

BOOL BASS_Free()
{
    bool expected = true;
    // Only the call that turns the flag off closes the engine, so each successful BASS_Init is
    // matched by one Close.
    if (!gInitialised.compare_exchange_strong(expected, false))
        return FALSE;
    MusicEngine::Instance().Close();
    return TRUE;
}

// Acts on the engine as a whole, not on one channel. The library stays initialised, so BASS_Start
// can follow without another BASS_Init.
BOOL BASS_Stop()
{
    if (!gInitialised)
        return FALSE;
    MusicEngine::Instance().SetRunning(false);
    return TRUE;
}

BOOL BASS_Start()
{
    if (!gInitialised)
        return FALSE;
    MusicEngine::Instance().SetRunning(true);
    return TRUE;
}

void BASS_SetGlobalVolumes(int musvol, int samvol, int strvol)
{
    MusicEngine::Instance().SetKindVolume(ChannelKind::Module, VolumeFraction(musvol));
    MusicEngine::Instance().SetKindVolume(ChannelKind::Sample, VolumeFraction(samvol));
    MusicEngine::Instance().SetKindVolume(ChannelKind::Stream, VolumeFraction(strvol));
}

// Sets all three kinds to one level, overwriting levels set separately through BASS_SetConfig. A
// negative number passed as DWORD becomes huge and is refused.
BOOL BASS_SetVolume(DWORD volume)
{
    // The library's own output level, never the system's.
    if (volume > kMaxVolume)
        return FALSE;
    BASS_SetGlobalVolumes(static_cast<int>(volume), static_cast<int>(volume),
                          static_cast<int>(volume));
    return TRUE;
}

BOOL BASS_MusicSetAmplify(HMUSIC handle, DWORD amp)
{
    // Too high a value is lowered to 100 here, whereas BASS_SetVolume refuses it.
    if (amp > kMaxVolume)
        amp = kMaxVolume;
    return MusicEngine::Instance().SetAmplify(handle, amp / kDefaultAmplify) ? TRUE : FALSE;
}

// The GVOL options reach the same per-kind volumes as BASS_SetGlobalVolumes, so whichever call
// comes last wins.
DWORD BASS_SetConfig(DWORD option, DWORD value)
{
    switch (option) {
    case BASS_CONFIG_GVOL_SAMPLE:
        MusicEngine::Instance().SetKindVolume(ChannelKind::Sample, VolumeFraction(value));
        return TRUE;
    case BASS_CONFIG_GVOL_STREAM:
        MusicEngine::Instance().SetKindVolume(ChannelKind::Stream, VolumeFraction(value));
        return TRUE;
    case BASS_CONFIG_GVOL_MUSIC:
        MusicEngine::Instance().SetKindVolume(ChannelKind::Module, VolumeFraction(value));
        return TRUE;
    case BASS_CONFIG_BUFFER:
    case BASS_CONFIG_UPDATEPERIOD:
        return TRUE;  // the engine keeps its own buffering
    default:
        return FALSE;
    }
}

BOOL BASS_ChannelStop(DWORD handle)
{
    return MusicEngine::Instance().Stop(handle) ? TRUE : FALSE;
}

BOOL BASS_ChannelPause(DWORD handle)
{
    return MusicEngine::Instance().Pause(handle) ? TRUE : FALSE;
}

BOOL BASS_ChannelResume(DWORD handle)
{
    return MusicEngine::Instance().Resume(handle) ? TRUE : FALSE;
}

// Each attribute is applied on its own, so a pan out of range is skipped while the others still
// take effect. The result is FALSE only for an unknown handle.
BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan)
{
    MusicEngine& engine = MusicEngine::Instance();
    if (!engine.Exists(handle))
        return FALSE;
    if (freq != kFrequencyUnchanged)
        engine.SetFrequency(handle, freq < 100 ? 0 : freq);
    if (volume >= 0)
        engine.SetVolume(handle, VolumeFraction(volume));
    if (pan != kPanUnchanged && pan >= -100 && pan <= 100)
        engine.SetPan(handle, pan / 100.0f);
    return TRUE;
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos)
{
    MusicEngine& engine = MusicEngine::Instance();
    const int channels = engine.SourceChannels(handle);
    // Zero channels means there is nothing to seek; returning here also keeps the division below
    // from dividing by zero.
    if (channels == 0)
        return FALSE;
    // Streams count bytes of 16-bit output; modules an order and a row.
    if (engine.Kind(handle) == ChannelKind::Module)
        return engine.SeekOrder(handle, static_cast<int>(pos & 0xFFFF),
                                static_cast<int>((pos >> 16) & 0xFFFF))
                   ? TRUE
                   : FALSE;
    // A 16-bit stereo frame is 4 bytes, so pos 176400 is frame 44100. A position inside a frame
    // rounds down.
    bool done = engine.SeekFrame(handle, pos / (2 * channels));
    return done ? TRUE : FALSE;
}

DWORD BASS_ChannelIsActive(DWORD handle)
{
    MusicEngine& engine = MusicEngine::Instance();
    // An unknown or freed handle reads as stopped, so callers can't tell it from a channel that
    // has ended.
    if (!engine.Exists(handle))
        return BASS_ACTIVE_STOPPED;
    switch (engine.State(handle)) {
    case ChannelState::Playing:
        return BASS_ACTIVE_PLAYING;
    case ChannelState::Paused:
        return BASS_ACTIVE_PAUSED;
    default:
        return BASS_ACTIVE_STOPPED;
    }
}

HMUSIC BASS_MusicLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags,
                      DWORD freq)
{
    const char* name = FileName(mem, file);
    if (!gInitialised || !name)
        return 0;
    HMUSIC handle =
        MusicEngine::Instance().AddChannel(ChannelKind::Module, music::OpenModuleFile(name));
    // Looping is set only on a real handle; 0 goes back to the caller as failure.
    if (handle)
        MusicEngine::Instance().SetLooping(handle, (flags & BASS_SAMPLE_LOOP) != 0);
    return handle;
}

BOOL BASS_MusicPlay(HMUSIC handle)
{
    return MusicEngine::Instance().Continue(handle) ? TRUE : FALSE;
}

BOOL BASS_MusicPlayEx(HMUSIC handle, DWORD pos, int flags, BOOL reset)
{
    const bool looping = (flags & BASS_SAMPLE_LOOP) != 0;
    // This must be tested before pos is split, or it would be taken as order 65535, row 65535.
    // Order -1 tells the engine to stay where it is.
    if (pos == kCurrentPosition)
        return MusicEngine::Instance().PlayModuleAt(handle, -1, 0, looping) ? TRUE : FALSE;
    const int order = static_cast<int>(pos & 0xFFFF);
    const int row = static_cast<int>(pos >> 16);
    return MusicEngine::Instance().PlayModuleAt(handle, order, row, looping) ? TRUE : FALSE;
}

void BASS_MusicFree(HMUSIC handle)
{
    MusicEngine::Instance().FreeChannel(handle);
}

// Looping isn't decided here: BASS_StreamPlay takes it from its own flags on each call.
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags)
{
    const char* name = FileName(mem, file);
    if (!gInitialised || !name)
        return 0;
    return MusicEngine::Instance().AddChannel(ChannelKind::Stream, music::OpenStreamFile(name));
}

void BASS_StreamFree(HSTREAM handle)
{
    MusicEngine::Instance().FreeChannel(handle);
}

BOOL BASS_StreamPlay(HSTREAM handle, BOOL flush, DWORD flags)
{
    return MusicEngine::Instance().Play(handle, flush != FALSE, (flags & BASS_SAMPLE_LOOP) != 0)
               ? TRUE
               : FALSE;
}
