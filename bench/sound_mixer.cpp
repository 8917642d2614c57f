// Cost of the sound mixer: 32 resampled voices as a share of real time per
// output period, and Ogg Vorbis decoding speed in multiples of real time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/bass/OggStreamDecoder.h"
#include "platform/dsound/DSound.h"

namespace {

// Times mixing and decoding separately. The mixer benchmark fills looping DirectSound buffers with
// a tone, starts them, then calls the audio device's Render itself, so an iteration is one output
// period. The decoding benchmark reads a generated Ogg file from start to end in each iteration.
// It shares MakeOggFile with main, which deletes the file after the runs.
constexpr int kVoices = 32;
constexpr int kPeriodFrames = 1024;
// The real-time percentage rests on this: the inverted counter gives time per iteration over a
// hundredth of a period, so with a 20 ms period a 0.4 ms render would read 2.
constexpr double kPeriodSeconds = double(kPeriodFrames) / audio::AudioDevice::kRate;

// Returns null if the buffer can't be created; otherwise the caller must release it. At 11025 Hz
// stereo a block is 4 bytes, so the buffer takes 44100 bytes.
LPDIRECTSOUNDBUFFER MakeVoice(LPDIRECTSOUND device, DWORD rate, WORD channels)
{
    const DWORD frames = rate;  // one second
    WAVEFORMATEX format = {WAVE_FORMAT_PCM,
                           channels,
                           rate,
                           rate * channels * 2u,
                           static_cast<WORD>(channels * 2),
                           16,
                           0};
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = 0x80EA;
    desc.dwBufferBytes = frames * format.nBlockAlign;
    desc.lpwfxFormat = &format;
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    if (FAILED(device->CreateSoundBuffer(&desc, &buffer, nullptr)))
        return nullptr;
    void* data = nullptr;
    DWORD bytes = 0;
    buffer->Lock(0, 0, &data, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
    int16_t* samples = static_cast<int16_t*>(data);
    // Counts samples, not frames, so in a stereo buffer left and right take alternate steps of the
    // sine.
    for (DWORD i = 0; i < bytes / 2; ++i)
        samples[i] = static_cast<int16_t>(4000 * std::sin(i * 0.05));
    buffer->Unlock(data, bytes, nullptr, 0);
    return buffer;
}

void BM_Mix32ResampledVoices(benchmark::State& state)
{
    LPDIRECTSOUND device = nullptr;
    if (FAILED(DirectSoundCreate(nullptr, &device, nullptr))) {
        state.SkipWithError("no audio output");
        return;
    }
    device->SetCooperativeLevel(reinterpret_cast<HWND>(1), DSSCL_PRIORITY);
    std::vector<LPDIRECTSOUNDBUFFER> voices;
    for (int i = 0; i < kVoices; ++i) {
        LPDIRECTSOUNDBUFFER voice = MakeVoice(device, i % 2 ? 22050 : 11025, i % 3 ? 1 : 2);
        voice->SetFrequency(8000 + 1500 * i);  // none at the output rate
        voice->SetVolume(-300);
        voice->SetPan(-5000 + 300 * i);
        // Looping keeps the voices sounding through a long run: voice 30 would otherwise play its
        // 11025 frames at 53000 Hz in about 0.2 s.
        voice->Play(0, 0, DSBPLAY_LOOPING);
        voices.push_back(voice);
    }
    std::vector<int16_t> out(kPeriodFrames * 2);
    for (auto _ : state) {
        audio::AudioDevice::Instance().Render(out.data(), kPeriodFrames);
        benchmark::DoNotOptimize(out.data());
    }
    // Percent of one core: time per period over the period's length.
    state.counters["realtime_pct"] =
        benchmark::Counter(kPeriodSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
    for (LPDIRECTSOUNDBUFFER voice : voices)
        voice->Release();
    device->Release();
}
BENCHMARK(BM_Mix32ResampledVoices);

// The static path lets repeated calls reuse one file. A failed command clears it, so the caller
// gets an empty string and the next call tries again.
std::string MakeOggFile()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = "/tmp/vell_bench_tone_" + std::to_string(getpid()) + ".ogg";
    const std::string command = std::string(VELL_MAKE_TEST_OGG) + " '" + path + "' 2 44100 10 440";
    if (system(command.c_str()) != 0)
        path.clear();
    return path;
}

void BM_OggDecode(benchmark::State& state)
{
    const std::string path = MakeOggFile();
    if (path.empty()) {
        state.SkipWithError("could not make the Ogg file");
        return;
    }
    std::vector<int16_t> chunk(4096 * 2);
    // Summed over the iterations, because a plain rate divides by the total time without
    // multiplying by the iteration count.
    double decodedSeconds = 0;
    for (auto _ : state) {
        // Opened anew for each pass, so the cost of opening is part of the measured time.
        auto decoder = music::OggStreamDecoder::Open(path);
        size_t frames = 0;
        int got;
        while ((got = decoder->Read(chunk.data(), 4096)) > 0)
            frames += static_cast<size_t>(got);
        decodedSeconds += double(frames) / decoder->Rate();
    }
    // Seconds of sound decoded per second of work.
    state.counters["times_realtime"] =
        benchmark::Counter(decodedSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OggDecode)->Unit(benchmark::kMillisecond);

}  // namespace

// The driver is set before a benchmark can open the output; the final 0 keeps a value already in
// the environment.
int main(int argc, char** argv)
{
    // The dummy driver keeps the output open without a sound card; the
    // benchmark renders periods itself.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::string ogg = MakeOggFile();
    if (!ogg.empty())
        remove(ogg.c_str());
    return 0;
}
