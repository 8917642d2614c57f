// fmod.dll's exports as a thin layer on the music engine: samples are decoded
// whole into memory, channels and modules are engine channels.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <mutex>

#include "platform/bass/MusicEngine.h"
#include "platform/fmod/Fmod.h"
#include "platform/fmod/SampleDecoder.h"

using fmodlayer::SampleData;
using music::ChannelKind;
using music::ChannelState;
using music::MusicEngine;

// A sample as the caller sees it. FSOUND_PlaySound copies the data for each playback, so deleting
// or editing this object does not disturb a sound already playing.
struct FSOUND_SAMPLE {
    std::shared_ptr<SampleData> data;
    // Loaded files keep these defaults, and 255 is full volume; FSOUND_Sample_Alloc overwrites all
    // three with its arguments.
    int defaultVolume = 255;
    int defaultPan = 128;
    int defaultPriority = 255;
};

namespace {

constexpr int kMaxSampleVolume = 255;
// Modules use a different full scale from samples: 128 is exactly half here, but 128/255, about
// 0.502, for a sample channel.
constexpr int kMaxModuleVolume = 256;
// 64 << 20 is 67,108,864. FSOUND_Sample_Alloc compares it with a frame count, while DecodeWhole
// multiplies it by 4 to get a byte limit.
constexpr int kMaxDecodedFrames = 64 << 20;

// Guards the channel map and the sample set. It is not recursive, so Track, ChannelHandle and
// BindChannel must not be called with it held.
std::mutex gMutex;
bool gInitialised = false;
std::map<int, uint32_t> gChannels;  // fmod channel number -> engine handle
// Closing the library frees every sample still allocated, as fmod does.
std::set<FSOUND_SAMPLE*> gSamples;

// Registers a new sample so that FSOUND_Sample_Free accepts it and FSOUND_Close can delete it.
// Every function that creates a sample has to return through here.
FSOUND_SAMPLE* Track(FSOUND_SAMPLE* sample)
{
    std::lock_guard<std::mutex> guard(gMutex);
    gSamples.insert(sample);
    return sample;
}

// Carries an engine handle inside an opaque pointer. Handle 0 turns into a null pointer, so a
// failed AddChannel reaches the caller as null without a separate check.
template <typename Handle>
Handle* AsPointer(uint32_t handle)
{
    return reinterpret_cast<Handle*>(static_cast<uintptr_t>(handle));
}

// The inverse of AsPointer. The value came from 32 bits, so narrowing it again loses nothing, and
// null gives handle 0.
template <typename Handle>
uint32_t AsHandle(Handle* pointer)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

// Returns 0 for a number that was never bound. The lock covers only the lookup, so the engine call
// that follows runs without it.
uint32_t ChannelHandle(int channel)
{
    std::lock_guard<std::mutex> guard(gMutex);
    auto it = gChannels.find(channel);
    return it == gChannels.end() ? 0 : it->second;
}

// Replaces whatever played on the channel number.
int BindChannel(int channel, uint32_t handle)
{
    uint32_t old = 0;
    {
        std::lock_guard<std::mutex> guard(gMutex);
        // Picks the lowest unused number: with 0, 1 and 3 in the map, the result is 2. Search and
        // insertion share one lock, so two threads cannot take the same number.
        if (channel < 0) {
            channel = 0;
            while (gChannels.count(channel))
                ++channel;
        }
        old = gChannels.count(channel) ? gChannels[channel] : 0;
        gChannels[channel] = handle;
    }
    // The old channel is freed after the lock is released and after the map already points to the
    // new handle, so a lookup by number no longer finds the old one.
    if (old)
        MusicEngine::Instance().FreeChannel(old);
    return channel;
}

// Decodes a whole file into 16-bit interleaved data. Returns false if the file cannot be opened,
// yields no audio or exceeds the size limit; data may then be partly filled, and
// FSOUND_Sample_Load discards it.
bool DecodeWhole(const char* name, SampleData* data)
{
    std::unique_ptr<music::StreamDecoder> decoder = music::OpenStreamFile(name);
    if (!decoder)
        return false;
    data->channels = decoder->Channels();
    data->bits = 16;
    data->frequency = decoder->Rate();
    // Room for 4096 frames, which means 8192 values for stereo, since Read counts frames rather
    // than single values.
    std::vector<int16_t> chunk(4096 * static_cast<size_t>(data->channels));
    for (;;) {
        const int got = decoder->Read(chunk.data(), 4096);
        if (got <= 0)
            break;
        // Frames times channels times two bytes: a full stereo chunk is 4096 * 2 * 2 = 16384
        // bytes.
        const size_t bytes = static_cast<size_t>(got) * data->channels * 2;
        // Checked before the append, so the buffer never grows past 67,108,864 * 4 = 268,435,456
        // bytes. A longer file is refused, not cut short.
        if (data->bytes.size() + bytes > static_cast<size_t>(kMaxDecodedFrames) * 4)
            return false;
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(chunk.data());
        data->bytes.insert(data->bytes.end(), raw, raw + bytes);
    }
    // Rejecting empty data also keeps loopEnd below from becoming -1.
    if (data->bytes.empty())
        return false;
    // The mode describes the decoded result, so FSOUND_Sample_GetMode reports 16-bit signed data
    // whatever the file held.
    data->mode = FSOUND_16BITS | FSOUND_SIGNED |
                 (data->channels == 1 ? FSOUND_MONO : FSOUND_STEREO) | FSOUND_LOOP_OFF;
    data->loopStart = 0;
    // The loop end is inclusive: a 1000-frame sample loops over frames 0 to 999.
    data->loopEnd = data->Frames() - 1;
    return true;
}

}  // namespace

// Only checks the argument; the length is not stored or passed to the engine.
signed char FSOUND_SetBufferSize(int lengthMs)
{
    return lengthMs > 0 ? 1 : 0;
}

signed char FSOUND_SetHWND(void* window)
{
    return 1;
}

signed char FSOUND_Init(int mixRate, int maxChannels, unsigned int flags)
{
    std::lock_guard<std::mutex> guard(gMutex);
    if (gInitialised)
        return 0;
    // A failed Open leaves the flag false, so the caller may try FSOUND_Init again.
    gInitialised = MusicEngine::Instance().Open();
    return gInitialised ? 1 : 0;
}

void FSOUND_Close()
{
    // The map is swapped into this local under the lock, so the engine channels can be freed after
    // the lock is released.
    std::map<int, uint32_t> channels;
    {
        std::lock_guard<std::mutex> guard(gMutex);
        // Makes a second close, or one without a successful FSOUND_Init, do nothing.
        if (!gInitialised)
            return;
        gInitialised = false;
        channels.swap(gChannels);
        for (FSOUND_SAMPLE* sample : gSamples)
            delete sample;
        gSamples.clear();
    }
    // Channels go before the engine itself is closed, while their handles still mean something to
    // it.
    for (auto& entry : channels)
        MusicEngine::Instance().FreeChannel(entry.second);
    MusicEngine::Instance().Close();
}

FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name, unsigned int mode, int memoryLength)
{
    if (!name)
        return nullptr;
    auto data = std::make_shared<SampleData>();
    if (!DecodeWhole(name, data.get()))
        return nullptr;
    FSOUND_SAMPLE* sample = new FSOUND_SAMPLE();
    sample->data = data;
    return Track(sample);
}

FSOUND_SAMPLE* FSOUND_Sample_Alloc(int index, int length, unsigned int mode, int defaultFrequency,
                                   int defaultVolume, int defaultPan, int defaultPriority)
{
    // Also keeps loopEnd, length - 1, from going negative.
    if (length <= 0 || length > kMaxDecodedFrames || defaultFrequency <= 0)
        return nullptr;
    auto data = std::make_shared<SampleData>();
    data->channels = (mode & FSOUND_STEREO) ? 2 : 1;
    data->bits = (mode & FSOUND_8BITS) ? 8 : 16;
    data->unsignedBytes = (mode & FSOUND_UNSIGNED) != 0;
    data->frequency = defaultFrequency;
    data->mode = mode;
    // Sized from the channels and bits set above, so those assignments must come first.
    data->bytes.assign(static_cast<size_t>(length) * data->FrameBytes(), 0);
    data->loopStart = 0;
    data->loopEnd = length - 1;
    FSOUND_SAMPLE* sample = new FSOUND_SAMPLE();
    sample->data = data;
    sample->defaultVolume = defaultVolume;
    sample->defaultPan = defaultPan;
    sample->defaultPriority = defaultPriority;
    return Track(sample);
}

// Looks the pointer up before touching it. Null, a sample already freed, or one deleted by
// FSOUND_Close is not in the set and is ignored.
void FSOUND_Sample_Free(FSOUND_SAMPLE* sample)
{
    {
        std::lock_guard<std::mutex> guard(gMutex);
        if (!gSamples.erase(sample))
            return;
    }
    delete sample;
}

// Hands out a pointer straight into the sample's bytes. Sounds started later pick up what is
// written there; those already playing keep their own copy.
signed char FSOUND_Sample_Lock(FSOUND_SAMPLE* sample, int offset, int length, void** first,
                               void** second, unsigned int* firstBytes, unsigned int* secondBytes)
{
    if (!sample || !first || !firstBytes || offset < 0 || length <= 0)
        return 0;
    std::vector<uint8_t>& bytes = sample->data->bytes;
    // An offset at or past the end fails, but a length that runs over is shortened: with 4000
    // bytes, offset 3000 and length 2000 give 1000 bytes.
    if (static_cast<size_t>(offset) >= bytes.size())
        return 0;
    *first = bytes.data() + offset;
    *firstBytes = static_cast<unsigned>(std::min<size_t>(length, bytes.size() - offset));
    // The data is one linear block that never wraps, so the second part is always empty.
    if (second)
        *second = nullptr;
    if (secondBytes)
        *secondBytes = 0;
    return 1;
}

signed char FSOUND_Sample_Unlock(FSOUND_SAMPLE* sample, void* first, void* second,
                                 unsigned int firstBytes, unsigned int secondBytes)
{
    // Nothing to copy back, because the caller wrote directly into the sample.
    return sample ? 1 : 0;
}

signed char FSOUND_Sample_SetLoopPoints(FSOUND_SAMPLE* sample, int loopStart, int loopEnd)
{
    // Because the end is inclusive, it must be below the frame count; equal start and end give a
    // valid one-frame loop.
    if (!sample || loopStart < 0 || loopEnd < loopStart || loopEnd >= sample->data->Frames())
        return 0;
    sample->data->loopStart = loopStart;
    sample->data->loopEnd = loopEnd;
    return 1;
}

unsigned int FSOUND_Sample_GetLength(FSOUND_SAMPLE* sample)
{
    return sample ? static_cast<unsigned>(sample->data->Frames()) : 0;
}

signed char FSOUND_Sample_GetDefaults(FSOUND_SAMPLE* sample, int* frequency, int* volume, int* pan,
                                      int* priority)
{
    if (!sample)
        return 0;
    if (frequency)
        *frequency = sample->data->frequency;
    if (volume)
        *volume = sample->defaultVolume;
    if (pan)
        *pan = sample->defaultPan;
    if (priority)
        *priority = sample->defaultPriority;
    return 1;
}

unsigned int FSOUND_Sample_GetMode(FSOUND_SAMPLE* sample)
{
    return sample ? sample->data->mode : 0;
}

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample)
{
    if (!sample || !gInitialised)
        return -1;
    // The playing copy keeps its own snapshot of the loop points.
    auto snapshot = std::make_shared<SampleData>(*sample->data);
    // The new channel is created before BindChannel replaces the old one, so if this fails,
    // whatever was playing on that number carries on.
    uint32_t handle = MusicEngine::Instance().AddChannel(
        ChannelKind::Sample, std::make_unique<fmodlayer::SampleDecoder>(snapshot));
    if (!handle)
        return -1;
    channel = BindChannel(channel, handle);
    // The volume is set before Play so that the sound does not start at another level.
    MusicEngine::Instance().SetVolume(handle, sample->defaultVolume / float(kMaxSampleVolume));
    MusicEngine::Instance().Play(handle, true, (sample->data->mode & FSOUND_LOOP_NORMAL) != 0);
    return channel;
}

// Channel calls translate the number first; an unbound number reaches the engine as handle 0.
signed char FSOUND_StopSound(int channel)
{
    return MusicEngine::Instance().Stop(ChannelHandle(channel)) ? 1 : 0;
}

signed char FSOUND_SetVolume(int channel, int volume)
{
    // Out-of-range volumes are clamped, not refused: 300 becomes 255 and so a gain of 1.0.
    volume = std::clamp(volume, 0, kMaxSampleVolume);
    return MusicEngine::Instance().SetVolume(ChannelHandle(channel),
                                             volume / float(kMaxSampleVolume))
               ? 1
               : 0;
}

signed char FSOUND_SetPaused(int channel, signed char paused)
{
    uint32_t handle = ChannelHandle(channel);
    bool done =
        paused ? MusicEngine::Instance().Pause(handle) : MusicEngine::Instance().Resume(handle);
    return done ? 1 : 0;
}

// Changes the channel that is playing, not the sample, whose own mode decides again at the next
// FSOUND_PlaySound.
signed char FSOUND_SetLoopMode(int channel, unsigned int loopMode)
{
    return MusicEngine::Instance().SetLooping(ChannelHandle(channel),
                                              (loopMode & FSOUND_LOOP_NORMAL) != 0)
               ? 1
               : 0;
}

signed char FSOUND_IsPlaying(int channel)
{
    uint32_t handle = ChannelHandle(channel);
    // Handle 0 is tested first, so an unbound channel counts as not playing without asking the
    // engine.
    return handle && MusicEngine::Instance().State(handle) == ChannelState::Playing ? 1 : 0;
}

FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* name, unsigned int mode, int memoryLength)
{
    if (!name || !gInitialised)
        return nullptr;
    uint32_t handle =
        MusicEngine::Instance().AddChannel(ChannelKind::Stream, music::OpenStreamFile(name));
    // Looping is chosen when the stream is opened; FSOUND_Stream_Play does not set it.
    if (handle)
        MusicEngine::Instance().SetLooping(handle, (mode & FSOUND_LOOP_NORMAL) != 0);
    return AsPointer<FSOUND_STREAM>(handle);
}

signed char FSOUND_Stream_Close(FSOUND_STREAM* stream)
{
    return MusicEngine::Instance().FreeChannel(AsHandle(stream)) ? 1 : 0;
}

// Returns -1 when the engine does not know the handle; a negative channel argument is reported
// back as 0.
int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream)
{
    const uint32_t handle = AsHandle(stream);
    if (!MusicEngine::Instance().Exists(handle))
        return -1;
    MusicEngine::Instance().Continue(handle);
    return channel < 0 ? 0 : channel;
}

FMUSIC_MODULE* FMUSIC_LoadSong(const char* name)
{
    if (!name || !gInitialised)
        return nullptr;
    return AsPointer<FMUSIC_MODULE>(
        MusicEngine::Instance().AddChannel(ChannelKind::Module, music::OpenModuleFile(name)));
}

signed char FMUSIC_PlaySong(FMUSIC_MODULE* module)
{
    const uint32_t handle = AsHandle(module);
    if (!MusicEngine::Instance().Exists(handle))
        return 0;
    // Goes back to the first order before continuing, so a song that was stopped midway starts
    // from the top.
    MusicEngine::Instance().SeekOrder(handle, 0, 0);
    return MusicEngine::Instance().Continue(handle) ? 1 : 0;
}

signed char FMUSIC_StopSong(FMUSIC_MODULE* module)
{
    return MusicEngine::Instance().Stop(AsHandle(module)) ? 1 : 0;
}

signed char FMUSIC_SetLooping(FMUSIC_MODULE* module, signed char looping)
{
    return MusicEngine::Instance().SetLooping(AsHandle(module), looping != 0) ? 1 : 0;
}

signed char FMUSIC_SetOrder(FMUSIC_MODULE* module, int order)
{
    return MusicEngine::Instance().SeekOrder(AsHandle(module), order, 0) ? 1 : 0;
}

signed char FMUSIC_SetPaused(FMUSIC_MODULE* module, signed char paused)
{
    const uint32_t handle = AsHandle(module);
    bool done =
        paused ? MusicEngine::Instance().Pause(handle) : MusicEngine::Instance().Resume(handle);
    return done ? 1 : 0;
}

signed char FMUSIC_SetMasterVolume(FMUSIC_MODULE* module, int volume)
{
    // Clamped to 0..256 and scaled by 256, so 64 gives a gain of 0.25.
    volume = std::clamp(volume, 0, kMaxModuleVolume);
    return MusicEngine::Instance().SetVolume(AsHandle(module), volume / float(kMaxModuleVolume))
               ? 1
               : 0;
}

signed char FMUSIC_IsPlaying(FMUSIC_MODULE* module)
{
    const uint32_t handle = AsHandle(module);
    return handle && MusicEngine::Instance().State(handle) == ChannelState::Playing ? 1 : 0;
}
