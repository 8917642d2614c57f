// The generated sound effects and songs, decoded the way the game reads
// them: loud enough, never clipping, without clicks, and the same bytes on
// every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "assets/generator/audio/AudioCatalog.h"
#include "assets/generator/audio/OggEncoderProcess.h"
#include "framework/media/DSoundManager.h"
#include "platform/audio/MixLimiter.h"
#include "platform/bass/StreamDecoder.h"
#include "platform/kernel32/Kernel32.h"
#include "support/TestFolder.h"

namespace {

constexpr int kFullScale = 32767;
constexpr int kSilentPeak = 3000;     // a sound must rise well above this
constexpr int kEdgeSampleLimit = 64;  // first and last samples of an effect
constexpr int kExpectedSoundCount = 34;
constexpr double kShortestSong = 60.0;
constexpr size_t kJointNeighbourhood = 441;  // 10 ms
constexpr double kLongestSong = 120.0;
// The songs the game registers, menus first and game over last.
const char* const kSongFiles[] = {"music/start.ogg", "music/level1.ogg", "music/level2.ogg",
                                  "music/level3.ogg", "music/end.ogg"};

struct Decoded {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved
};

Decoded DecodeFile(const std::string& path)
{
    Decoded out;
    std::unique_ptr<music::StreamDecoder> decoder = music::OpenStreamFile(path);
    if (!decoder)
        return out;
    out.rate = decoder->Rate();
    out.channels = decoder->Channels();
    std::vector<int16_t> chunk(4096 * out.channels);
    for (;;) {
        const int frames = decoder->Read(chunk.data(), 4096);
        if (frames <= 0)
            break;
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + frames * out.channels);
    }
    return out;
}

// The largest change between neighbouring frames of one channel, over the
// frames from `first` up to (not including) `end`.
int LargestStep(const Decoded& decoded, size_t first, size_t end)
{
    int largest = 0;
    for (size_t i = std::max<size_t>(first, 1) * decoded.channels; i < end * decoded.channels; ++i)
        largest =
            std::max(largest, std::abs(decoded.samples[i] - decoded.samples[i - decoded.channels]));
    return largest;
}

int LargestStep(const Decoded& decoded)
{
    return LargestStep(decoded, 0, decoded.samples.size() / decoded.channels);
}

// The largest step within `frames` frames of the loop joint, on either side.
int LargestStepNearTheJoint(const Decoded& decoded, size_t frames)
{
    const size_t total = decoded.samples.size() / decoded.channels;
    return std::max(LargestStep(decoded, 0, frames), LargestStep(decoded, total - frames, total));
}

// The change from the last frame back to the first, as the song loops.
int LoopStep(const Decoded& decoded)
{
    int largest = 0;
    const size_t lastFrame = decoded.samples.size() - decoded.channels;
    for (int c = 0; c < decoded.channels; ++c)
        largest = std::max(largest, std::abs(decoded.samples[c] - decoded.samples[lastFrame + c]));
    return largest;
}

int Peak(const std::vector<int16_t>& samples)
{
    int peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files the build generated beside the programs.
class AudioAssetsTest : public ::testing::Test {
protected:
    static std::string Path(const std::string& file)
    {
        return std::string(VELL_DATA_TREE) + "/" + file;
    }
};

TEST_F(AudioAssetsTest, CatalogNamesEveryGameSoundOnceWithItsFile)
{
    const auto& sounds = Assets::SoundAssets();
    EXPECT_EQ(kExpectedSoundCount, static_cast<int>(sounds.size()));
    std::set<std::string> ids;
    for (const Assets::SoundAsset& sound : sounds) {
        EXPECT_EQ(0u, sound.id.rfind("SOUND_", 0)) << sound.id;
        EXPECT_EQ("Game", sound.group) << sound.id;
        EXPECT_TRUE(ids.insert(sound.id).second) << "twice: " << sound.id;
        EXPECT_FALSE(ReadBytes(Path(sound.file)).empty()) << sound.file;
    }
    for (const char* id : {"SOUND_VOLUMEHINT", "SOUND_IRON", "SOUND_SWIRL_IN", "SOUND_BUTTON"})
        EXPECT_EQ(1u, ids.count(id)) << id;
}

TEST_F(AudioAssetsTest, EffectsAreAudibleUnclippedAndStartAndEndAtRest)
{
    for (const Assets::SoundAsset& sound : Assets::SoundAssets()) {
        const Decoded decoded = DecodeFile(Path(sound.file));
        ASSERT_EQ(44100, decoded.rate) << sound.id;
        ASSERT_FALSE(decoded.samples.empty()) << sound.id;
        const double seconds =
            static_cast<double>(decoded.samples.size()) / decoded.channels / decoded.rate;
        EXPECT_GE(seconds, 0.05) << sound.id;
        EXPECT_LE(seconds, 0.6) << sound.id;
        const int peak = Peak(decoded.samples);
        EXPECT_GT(peak, kSilentPeak) << sound.id;
        EXPECT_LT(peak, kFullScale) << sound.id;
        EXPECT_LE(std::abs(decoded.samples.front()), kEdgeSampleLimit) << sound.id;
        EXPECT_LE(std::abs(decoded.samples.back()), kEdgeSampleLimit) << sound.id;
    }
}

TEST_F(AudioAssetsTest, TheBusiestMomentsOfPlayMixLoudButBelowFullScale)
{
    // Sounds the game starts in one update: the serve after a lost ball
    // resets the paddle (shorter twice, longer once) as the ball appears; a
    // blast and a multi-ball burst set off hits all at once.
    struct Moment {
        const char* what;
        std::vector<const char*> files;
    };
    const Moment moments[] = {
        {"serve after a lost ball",
         {"sounds/ballappear.wav", "sounds/changepaddle.wav", "sounds/changepaddle.wav",
          "sounds/changepaddle.wav"}},
        {"blast",
         {"sounds/fireexplode.wav", "sounds/fireexplode.wav", "sounds/fireexplode.wav",
          "sounds/hitcrash.wav", "sounds/hitcrash.wav", "sounds/balldead.wav", "sounds/iron.wav"}},
        {"multi-ball",
         {"sounds/multiball.wav", "sounds/balldead.wav", "sounds/balldead.wav",
          "sounds/hitborder.wav", "sounds/ballhitpaddle.wav", "sounds/hitcrash.wav"}},
    };
    for (const Moment& moment : moments) {
        std::vector<int64_t> mix;
        for (const char* file : moment.files) {
            const Decoded decoded = DecodeFile(Path(file));
            ASSERT_FALSE(decoded.samples.empty()) << file;
            const size_t frames = decoded.samples.size() / decoded.channels;
            if (mix.size() < frames * 2)
                mix.resize(frames * 2, 0);
            for (size_t i = 0; i < frames; ++i)
                for (int c = 0; c < 2; ++c)
                    mix[i * 2 + c] +=
                        decoded.samples[i * decoded.channels + (c % decoded.channels)];
        }
        audio::MixLimiter limiter(44100);
        std::vector<int16_t> out(mix.size());
        limiter.Apply(mix.data(), out.data(), static_cast<int>(mix.size() / 2));
        const int peak = Peak(out);
        EXPECT_LT(peak, kFullScale) << moment.what;
        EXPECT_GT(peak, kFullScale * 9 / 10) << moment.what;
    }
}

TEST_F(AudioAssetsTest, SoundManagerLoadsEveryEffectByItsManifestName)
{
    HMODULE dsound = LoadLibraryA("dsound.dll");
    ASSERT_NE(nullptr, dsound);
    {
        Vell::DSoundManager manager(reinterpret_cast<HWND>(1), false);
        ASSERT_TRUE(manager.IsReady());
        for (const Assets::SoundAsset& sound : Assets::SoundAssets()) {
            const std::string file = Path(sound.file);
            const std::string withoutExtension = file.substr(0, file.rfind('.'));
            EXPECT_GE(manager.LoadSoundFile(withoutExtension), 0) << sound.id;
        }
    }
    FreeLibrary(dsound);
}

TEST_F(AudioAssetsTest, EffectsDifferFromOneAnother)
{
    std::set<std::string> contents;
    for (const Assets::SoundAsset& sound : Assets::SoundAssets())
        EXPECT_TRUE(contents.insert(ReadBytes(Path(sound.file))).second) << sound.id;
}

// One decode per song serves all its checks; decoding is the slow part.
TEST_F(AudioAssetsTest, SongsLastOneToTwoMinutesNeverClipAndLoopWithoutAClick)
{
    for (const char* file : kSongFiles) {
        const Decoded decoded = DecodeFile(Path(file));
        ASSERT_EQ(44100, decoded.rate) << file;
        ASSERT_EQ(2, decoded.channels) << file;
        const double seconds =
            static_cast<double>(decoded.samples.size()) / decoded.channels / decoded.rate;
        EXPECT_GE(seconds, kShortestSong) << file;
        EXPECT_LE(seconds, kLongestSong) << file;
        const int peak = Peak(decoded.samples);
        EXPECT_GT(peak, kFullScale / 4) << file;
        EXPECT_LT(peak, kFullScale) << file;
        EXPECT_LE(LoopStep(decoded), LargestStep(decoded)) << file;
        // Stricter: the joint is no sharper than the music right around it
        // (with room for the codec's error at the stream's two ends), so a
        // note cut off at the end would show even under loud drums.
        EXPECT_LE(LoopStep(decoded), 2 * LargestStepNearTheJoint(decoded, kJointNeighbourhood))
            << file;
    }
}

TEST_F(AudioAssetsTest, SecondRunWritesTheSameBytes)
{
    TestFolder again("assets-audio-again");
    Assets::GenerateAudio(again.Root());
    for (const Assets::SoundAsset& sound : Assets::SoundAssets())
        EXPECT_EQ(ReadBytes(Path(sound.file)), ReadBytes(again.Path(sound.file))) << sound.file;
    for (const char* file : kSongFiles) {
        const std::string bytes = ReadBytes(Path(file));
        EXPECT_FALSE(bytes.empty()) << file;
        EXPECT_TRUE(bytes == ReadBytes(again.Path(file))) << file;
    }
}

// A loop is only seamless when the file holds exactly the frames encoded,
// with no padding at either end.
TEST(OggEncoderProcessTest, EncodedSongDecodesToExactlyTheFramesGiven)
{
    TestFolder folder("assets-audio-ogg");
    constexpr int kFrames = 44100 + 1234;
    Assets::Samples tone(2 * kFrames);
    for (int i = 0; i < kFrames; ++i)
        tone[2 * i] = tone[2 * i + 1] =
            static_cast<float>(0.5 * std::sin(2.0 * M_PI * 440.0 * i / 44100.0));
    Assets::OggEncoderProcess encoder(folder.Path("tone.ogg"), tone, 2, 0.3, 7);
    encoder.Finish();
    const Decoded decoded = DecodeFile(folder.Path("tone.ogg"));
    EXPECT_EQ(2, decoded.channels);
    EXPECT_EQ(static_cast<size_t>(2 * kFrames), decoded.samples.size());
}

TEST(OggEncoderProcessTest, AnEncoderThatCannotWriteItsFileIsAFailure)
{
    const Assets::Samples silence(2 * 4410, 0.0f);
    Assets::OggEncoderProcess encoder("/nonexistent-folder/song.ogg", silence, 2, 0.3, 1);
    EXPECT_THROW(encoder.Finish(), std::runtime_error);
}

}  // namespace
