// The DirectSound mixer on SDL audio, heard through the disk driver.
#include <gtest/gtest.h>

#include <cmath>

#include "SoundTestSupport.h"
#include "platform/dsound/DSound.h"
#include "platform/winmm/Mixer.h"

namespace {

using soundtest::Capture;
using soundtest::Energy;

// Longer than the 200 ms tones used here, so a capture has room for the whole sound and some
// silence after it.
constexpr int kCaptureMs = 450;

// Keeps the audio output open for the whole run, so the disk driver's file
// is one continuous recording.
class OutputHolder : public ::testing::Environment {
public:
    void SetUp() override { DirectSoundCreate(nullptr, &mDevice, nullptr); }
    void TearDown() override
    {
        // SetUp() does not check the result of the creation, so the pointer may still be null.
        if (mDevice)
            mDevice->Release();
    }

private:
    LPDIRECTSOUND mDevice = nullptr;
};
::testing::Environment* const gOutputHolder = ::testing::AddGlobalTestEnvironment(new OutputHolder);

// Derives the two dependent fields from the others: 2 channels of 16 bits at 22050 Hz give a block
// of 4 bytes and 88200 bytes per second. Tests that need a bad format change a field afterwards.
WAVEFORMATEX Pcm(WORD channels, DWORD rate, WORD bits)
{
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = bits;
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = format.nBlockAlign * rate;
    return format;
}

// Each test gets its own device next to the one OutputHolder keeps open, so releasing it here does
// not close the output.
class DirectSoundMixerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DS_OK, DirectSoundCreate(nullptr, &mDevice, nullptr));
        // Priority level is what allows SetFormat on the primary buffer; that test later lowers it
        // to see the call refused.
        ASSERT_EQ(DS_OK, mDevice->SetCooperativeLevel(reinterpret_cast<HWND>(1), DSSCL_PRIORITY));
    }
    // gtest runs TearDown() even when an ASSERT in SetUp() failed, hence the null check.
    void TearDown() override
    {
        if (mDevice)
            mDevice->Release();
    }

    // Returns a mono 16-bit buffer filled with a sine, which the caller must release. On a failed
    // creation it records a test failure and returns nullptr, so callers assert on the result
    // first.
    LPDIRECTSOUNDBUFFER MakeTone(DWORD rate, double seconds, double frequency, int amplitude)
    {
        std::vector<int16_t> samples = soundtest::Sine(rate, 1, seconds, frequency, amplitude);
        WAVEFORMATEX format = Pcm(1, rate, 16);
        DSBUFFERDESC desc = {};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = 0x80EA;
        desc.dwBufferBytes = static_cast<DWORD>(samples.size() * 2);
        desc.lpwfxFormat = &format;
        LPDIRECTSOUNDBUFFER buffer = nullptr;
        EXPECT_EQ(DS_OK, mDevice->CreateSoundBuffer(&desc, &buffer, nullptr));
        if (!buffer)
            return nullptr;
        void* data = nullptr;
        DWORD bytes = 0;
        // With DSBLOCK_ENTIREBUFFER the size argument of 0 is ignored and bytes receives the full
        // buffer size. Locking from the start cannot wrap round, so no second region is requested.
        EXPECT_EQ(DS_OK, buffer->Lock(0, 0, &data, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER));
        memcpy(data, samples.data(), bytes);
        EXPECT_EQ(DS_OK, buffer->Unlock(data, bytes, nullptr, 0));
        return buffer;
    }

    // Plays once without looping. The start is passed in as a callback so that it happens under
    // the control of Capture.
    std::vector<int16_t> PlayAndCapture(LPDIRECTSOUNDBUFFER buffer)
    {
        return Capture([&] { buffer->Play(0, 0, 0); }, kCaptureMs);
    }

    LPDIRECTSOUND mDevice = nullptr;
};

TEST_F(DirectSoundMixerTest, VolumeInHundredthsOfADecibelScalesTheAmplitude)
{
    LPDIRECTSOUNDBUFFER buffer = MakeTone(22050, 0.2, 1000, 8000);
    ASSERT_TRUE(buffer);
    const double full = Energy(PlayAndCapture(buffer)).left;
    ASSERT_EQ(DS_OK, buffer->SetVolume(-605));
    const double half = Energy(PlayAndCapture(buffer)).left;
    ASSERT_EQ(DS_OK, buffer->SetVolume(DSBVOLUME_MIN));
    const double silent = Energy(PlayAndCapture(buffer)).left;
    ASSERT_GT(full, 0);
    // Energy grows with the square of the amplitude, so the root of the ratio is compared with the
    // expected factor.
    EXPECT_NEAR(std::sqrt(half / full), std::pow(10.0, -605 / 2000.0), 0.02);
    // DSBVOLUME_MIN must give exact silence, not merely a very quiet signal.
    EXPECT_EQ(0, silent);
    buffer->Release();
}

TEST_F(DirectSoundMixerTest, PanMovesEnergyBetweenTheChannels)
{
    LPDIRECTSOUNDBUFFER buffer = MakeTone(22050, 0.2, 1000, 8000);
    ASSERT_TRUE(buffer);
    ASSERT_EQ(DS_OK, buffer->SetPan(DSBPAN_LEFT));
    soundtest::ChannelEnergy left = Energy(PlayAndCapture(buffer));
    // A new pan replaces the old one: the right channel, silent a moment ago, is at full level
    // again.
    ASSERT_EQ(DS_OK, buffer->SetPan(2000));
    soundtest::ChannelEnergy right = Energy(PlayAndCapture(buffer));
    EXPECT_GT(left.left, 0);
    EXPECT_EQ(0, left.right);
    // +2000 takes 20 dB off the left channel only.
    EXPECT_NEAR(std::sqrt(right.left / right.right), 0.1, 0.01);
    buffer->Release();
}

// Playing 22050 Hz samples at 44100 Hz runs through them twice as fast, so 500 Hz is heard as 1000
// Hz. Both tolerances are 5 percent.
TEST_F(DirectSoundMixerTest, FrequencyChangesPitchWithInterpolation)
{
    LPDIRECTSOUNDBUFFER buffer = MakeTone(22050, 0.2, 500, 8000);
    ASSERT_TRUE(buffer);
    const double original = soundtest::AudibleFrequency(PlayAndCapture(buffer));
    ASSERT_EQ(DS_OK, buffer->SetFrequency(44100));
    const double doubled = soundtest::AudibleFrequency(PlayAndCapture(buffer));
    EXPECT_NEAR(original, 500, 25);
    EXPECT_NEAR(doubled, 1000, 50);
    // These values lie just outside the accepted range of 100 to 100000.
    EXPECT_EQ(DSERR_INVALIDPARAM, buffer->SetFrequency(99));
    EXPECT_EQ(DSERR_INVALIDPARAM, buffer->SetFrequency(100001));
    buffer->Release();
}

// Duplicates in DirectSound share the sample memory of their original, so that memory has to live
// until the last buffer using it is released.
TEST_F(DirectSoundMixerTest, DuplicatePlaysAfterItsOriginalIsReleased)
{
    LPDIRECTSOUNDBUFFER original = MakeTone(22050, 0.2, 1000, 8000);
    ASSERT_TRUE(original);
    LPDIRECTSOUNDBUFFER duplicate = nullptr;
    ASSERT_EQ(DS_OK, mDevice->DuplicateSoundBuffer(original, &duplicate));
    ASSERT_EQ(DS_OK, original->SetVolume(-1000));
    original->Release();
    DWORD frequency = 0;
    duplicate->GetFrequency(&frequency);
    EXPECT_EQ(22050u, frequency);
    // Just audibility is required here; whether the later volume change on the original reaches
    // the duplicate is not tested.
    EXPECT_GT(Energy(PlayAndCapture(duplicate)).left, 0);
    duplicate->Release();
}

// Two equal tones of amplitude 30000 add up to as much as 60000, well beyond the 16-bit range.
TEST_F(DirectSoundMixerTest, LoudVoicesAreLimitedInsteadOfClippingOrWrapping)
{
    LPDIRECTSOUNDBUFFER a = MakeTone(44100, 0.2, 100, 30000);
    LPDIRECTSOUNDBUFFER b = MakeTone(44100, 0.2, 100, 30000);
    ASSERT_TRUE(a && b);
    std::vector<int16_t> mix = Capture(
        [&] {
            a->Play(0, 0, 0);
            b->Play(0, 0, 0);
        },
        kCaptureMs);
    // Both extremes are tracked because clipping or wrapping could show on one side alone.
    int peak = 0, trough = 0;
    for (int16_t s : mix) {
        peak = std::max<int>(peak, s);
        trough = std::min<int>(trough, s);
    }
    // Loud, but never at the rails: the limiter turns the sum down.
    EXPECT_LT(peak, 32767);
    EXPECT_GT(peak, 29000);
    EXPECT_GT(trough, -32768);
    EXPECT_LT(trough, -29000);
    a->Release();
    b->Release();
}

// Covers both ways a buffer stops: an explicit Stop() on a looping sound, and a sound that runs
// out.
TEST_F(DirectSoundMixerTest, StatusFollowsPlayAndTheEndOfTheSound)
{
    LPDIRECTSOUNDBUFFER buffer = MakeTone(22050, 0.05, 1000, 8000);
    ASSERT_TRUE(buffer);
    DWORD status = 0;
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    buffer->GetStatus(&status);
    EXPECT_EQ(DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING), status);
    buffer->Stop();
    buffer->GetStatus(&status);
    EXPECT_EQ(0u, status);
    // The 200 ms capture outlasts the 50 ms tone, so the playing flag has to clear without a call
    // to Stop().
    Capture([&] { buffer->Play(0, 0, 0); }, 200);
    buffer->GetStatus(&status);
    EXPECT_EQ(0u, status);
    buffer->Release();
}

struct BadBufferCase {
    const char* what;
    WORD tag, channels, bits;
    DWORD rate, bytes;
    HRESULT expected;
};

// The table changes one property at a time from an otherwise acceptable mono 16-bit format, so
// each refusal has a single cause.
TEST_F(DirectSoundMixerTest, CreationRefusesBadFormatsAndSizes)
{
    const BadBufferCase cases[] = {
        {"not PCM", 3, 1, 16, 22050, 100, DSERR_BADFORMAT},
        {"three channels", 1, 3, 16, 22050, 100, DSERR_BADFORMAT},
        {"twelve bits", 1, 1, 12, 22050, 100, DSERR_BADFORMAT},
        {"rate below range", 1, 1, 16, 50, 100, DSERR_BADFORMAT},
        {"rate above range", 1, 1, 16, 200000, 100, DSERR_BADFORMAT},
        {"too small", 1, 1, 16, 22050, 2, DSERR_INVALIDPARAM},
        {"too large", 1, 1, 16, 22050, DSBSIZE_MAX + 1u, DSERR_INVALIDPARAM},
    };
    for (const BadBufferCase& c : cases) {
        WAVEFORMATEX format = Pcm(c.channels, c.rate, c.bits);
        format.wFormatTag = c.tag;
        DSBUFFERDESC desc = {};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = 0x80EA;
        desc.dwBufferBytes = c.bytes;
        desc.lpwfxFormat = &format;
        // Starts non-null so that the check below proves a failed creation writes nullptr to the
        // caller's pointer.
        LPDIRECTSOUNDBUFFER buffer = reinterpret_cast<LPDIRECTSOUNDBUFFER>(1);
        EXPECT_EQ(c.expected, mDevice->CreateSoundBuffer(&desc, &buffer, nullptr)) << c.what;
        EXPECT_EQ(nullptr, buffer) << c.what;
    }
    WAVEFORMATEX inconsistent = Pcm(2, 22050, 16);
    // Stereo 16-bit needs a block of 4 bytes. Each field is plausible alone, and the contradiction
    // between them must be refused.
    inconsistent.nBlockAlign = 2;
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwBufferBytes = 100;
    desc.lpwfxFormat = &inconsistent;
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    EXPECT_EQ(DSERR_BADFORMAT, mDevice->CreateSoundBuffer(&desc, &buffer, nullptr));
}

TEST_F(DirectSoundMixerTest, PrimaryBufferTakesTheOutputFormatAtPriorityLevel)
{
    // A primary buffer is described without size or format; its format is set afterwards through
    // SetFormat.
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    LPDIRECTSOUNDBUFFER primary = nullptr;
    ASSERT_EQ(DS_OK, mDevice->CreateSoundBuffer(&desc, &primary, nullptr));
    WAVEFORMATEX format = Pcm(2, 44100, 16);
    EXPECT_EQ(DS_OK, primary->SetFormat(&format));
    // The level is checked when SetFormat is called, so lowering it affects a primary buffer that
    // already exists.
    mDevice->SetCooperativeLevel(reinterpret_cast<HWND>(1), DSSCL_NORMAL);
    EXPECT_EQ(DSERR_PRIOLEVELNEEDED, primary->SetFormat(&format));
    primary->Release();
}

TEST_F(DirectSoundMixerTest, WaveOutVolumeScalesTheWholeMixOnly)
{
    LPDIRECTSOUNDBUFFER buffer = MakeTone(22050, 0.2, 1000, 8000);
    ASSERT_TRUE(buffer);
    HMIXER mixer = nullptr;
    ASSERT_EQ(MMSYSERR_NOERROR, mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_MIXER));
    // Half of the 0xFFFF full scale: 32768 / 65535 is about 0.5, the amplitude ratio expected
    // below.
    MIXERCONTROLDETAILS_UNSIGNED value = {0x8000};
    MIXERCONTROLDETAILS details = {};
    details.cbStruct = sizeof(details);
    details.dwControlID = 1;
    // One channel value applies to all channels of the control.
    details.cChannels = 1;
    details.cbDetails = sizeof(value);
    details.paDetails = &value;
    const double full = Energy(PlayAndCapture(buffer)).left;
    ASSERT_EQ(MMSYSERR_NOERROR, mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(mixer), &details,
                                                       MIXER_OBJECTF_HMIXER));
    const double half = Energy(PlayAndCapture(buffer)).left;
    // Full scale is restored before closing, as this setting belongs to the output and not to the
    // buffer and could otherwise affect later tests.
    value.dwValue = 0xFFFF;
    mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(mixer), &details, MIXER_OBJECTF_HMIXER);
    mixerClose(mixer);
    EXPECT_NEAR(std::sqrt(half / full), 0.5, 0.02);
    // Starts at 1 so that reading 0 proves the call wrote it. Zero means no attenuation, so the
    // mixer control left the buffer's own volume alone.
    LONG volume = 1;
    buffer->GetVolume(&volume);
    EXPECT_EQ(0, volume);
    buffer->Release();
}

}  // namespace
