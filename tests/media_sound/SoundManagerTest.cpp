// The sound manager: loading sounds from files and the decoded-sound cache,
// playing copies with volume, pan and pitch.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>

#include "SoundTestSupport.h"
#include "framework/media/DSoundManager.h"
#include "framework/media/SoundInstance.h"
#include "platform/kernel32/Kernel32.h"

namespace {

using soundtest::Capture;
using soundtest::Energy;
using Vell::DSoundManager;
using Vell::SoundInstance;

// Longer than the 0.2 and 0.3 s tones the tests play, so a capture holds the whole sound with time
// to spare for a late start.
constexpr int kCaptureMs = 450;
// A null window would give a silent manager, as SilentSoundManagerTest shows, so the tests that
// need sound pass a non-null handle that belongs to no real window.
HWND FakeWindow()
{
    return reinterpret_cast<HWND>(1);
}

class SoundManagerTest : public ::testing::Test {
protected:
    // The library must be loaded before the manager is made, and TearDown releases it after the
    // manager is deleted. When an ASSERT fails here the test body is skipped but TearDown still
    // runs, and deleting a null mManager does nothing.
    void SetUp() override
    {
        mDSound = LoadLibraryA("dsound.dll");
        ASSERT_NE(nullptr, mDSound);
        mManager = new DSoundManager(FakeWindow(), false);
        ASSERT_TRUE(mManager->IsReady());
    }
    void TearDown() override
    {
        delete mManager;
        FreeLibrary(mDSound);
    }

    void WriteTone(const std::string& name, int rate, double seconds, double frequency)
    {
        soundtest::WriteFile(
            name,
            soundtest::WavBytes16(1, rate, soundtest::Sine(rate, 1, seconds, frequency, 8000)));
    }

    // The second argument is the auto-release flag. With false the instance keeps its slot after
    // it finishes, so a test can change it and play it again.
    std::vector<int16_t> PlayAndCapture(SoundInstance* instance)
    {
        return Capture([&] { instance->Play(false, false); }, kCaptureMs);
    }

    WorkingFolder mFolder{"vell_sound"};
    HMODULE mDSound = nullptr;
    DSoundManager* mManager = nullptr;
};

// The curve is not the plain amplitude rule, which would give about -602 for 0.5. Near the bottom
// it drops at once to the -10000 of silence: 0.05 is still -1956, but 0.043 is already silent.
TEST(SoundLevelTest, LevelsMapToHundredthsOfADecibel)
{
    const struct {
        double level;
        LONG volume;
    } cases[] = {{1.0, 0},      {0.5, -605},     {0.85, -146},
                 {0.0, -10000}, {0.043, -10000}, {0.05, -1956}};
    for (const auto& c : cases)
        EXPECT_EQ(c.volume, DSoundManager::LevelToVolume(c.level)) << c.level;
}

// The first load has to make the nested folders under cached before it can write there. The source
// is then replaced by two useless bytes, so the second load succeeds only by reading the cached
// file.
TEST_F(SoundManagerTest, CacheFolderOfASlashNameIsMadeSoTheSecondLoadReadsTheCache)
{
    soundtest::MakeFolders("sfx/hits");
    ASSERT_TRUE(soundtest::MakeOgg("sfx/hits/bounce.ogg", 1, 22050, 0.1, 440));
    ASSERT_TRUE(mManager->LoadSoundFile(7, "sfx/hits/bounce"));
    ASSERT_TRUE(soundtest::FileExists("cached/sfx/hits/bounce.wav"));
    // Same last-write time, unreadable content: only the cache can give the sound.
    struct stat before;
    ASSERT_EQ(0, stat("sfx/hits/bounce.ogg", &before));
    soundtest::WriteFile("sfx/hits/bounce.ogg", {'n', 'o'});
    // Rewriting the source changed its last-write time, and the cache would then count as stale.
    // Both entries, access and modification, are set to the time read before the rewrite.
    struct timespec times[2] = {before.st_mtim, before.st_mtim};
    ASSERT_EQ(0, utimensat(AT_FDCWD, "sfx/hits/bounce.ogg", times, 0));
    EXPECT_TRUE(mManager->LoadSoundFile(7, "sfx/hits/bounce"));
}

// An empty result means that the name gets no cache file. That covers very short names and ones
// starting with a slash, a backslash or a drive letter. The prefix ends in a backslash while the
// slashes of the name are kept.
TEST(SoundLevelTest, CacheNamesSkipShortAndAbsoluteNames)
{
    EXPECT_EQ("cached\\sounds/bounce.wav", DSoundManager::CacheFileName("sounds/bounce"));
    EXPECT_EQ("", DSoundManager::CacheFileName("ab"));
    EXPECT_EQ("", DSoundManager::CacheFileName("/abs/bounce"));
    EXPECT_EQ("", DSoundManager::CacheFileName("\\abs\\bounce"));
    EXPECT_EQ("", DSoundManager::CacheFileName("c:\\bounce"));
}

// One instance is played three times: at full level, at 0.5, and with the manager's effects level
// at zero, which must also reach an instance that already exists.
TEST_F(SoundManagerTest, InstanceLevelFollowsTheVolumeMapping)
{
    WriteTone("tone.wav", 22050, 0.2, 1000);
    ASSERT_TRUE(mManager->LoadSoundFile(3, "tone"));
    SoundInstance* instance = mManager->NewInstance(3);
    ASSERT_NE(nullptr, instance);
    const double full = Energy(PlayAndCapture(instance)).left;
    instance->SetLevel(0.5);
    const double half = Energy(PlayAndCapture(instance)).left;
    mManager->SetEffectsLevel(0.0);
    const double muted = Energy(PlayAndCapture(instance)).left;
    // Guards the division below, since a silent first capture would give 0 / 0.
    ASSERT_GT(full, 0);
    // Energy grows with the square of the amplitude, so the root of the ratio is the amplitude
    // ratio. -605 hundredths of a decibel is 10^(-605 / 2000), about 0.498.
    EXPECT_NEAR(std::sqrt(half / full), std::pow(10.0, -605 / 2000.0), 0.02);
    EXPECT_EQ(0, muted);
}

TEST_F(SoundManagerTest, PanAndPitchReachTheDuplicate)
{
    WriteTone("tone.wav", 22050, 0.2, 500);
    ASSERT_TRUE(mManager->LoadSoundFile(4, "tone"));
    ASSERT_TRUE(mManager->SetSoundPan(4, -5000));
    SoundInstance* instance = mManager->NewInstance(4);
    ASSERT_NE(nullptr, instance);
    instance->SetPan(-5000);
    soundtest::ChannelEnergy left = Energy(PlayAndCapture(instance));
    // The sound and the instance are each panned by -5000, and DirectSound silences the right side
    // at -10000. A single -5000 is a cut of 50 dB, which would leave a peak of about 25 from 8000,
    // so exact silence shows that both values count.
    EXPECT_EQ(0, left.right);
    EXPECT_GT(left.left, 0);
    instance->SetPan(5000);
    // Twelve semitones are an octave, so the 500 Hz tone must be heard at 1000 Hz. The pan of 5000
    // cancels the sound's -5000, which makes the left side audible again.
    instance->ShiftPitch(12);
    std::vector<int16_t> pitched = PlayAndCapture(instance);
    EXPECT_NEAR(soundtest::AudibleFrequency(pitched), 1000, 50);
}

// The sound is freed right after its copy starts, so the copy has to keep the sample data alive by
// itself. Afterwards the id has an empty name and gives no new instances.
TEST_F(SoundManagerTest, CopyPlaysOnAfterItsSoundIsFreed)
{
    WriteTone("tone.wav", 22050, 0.2, 1000);
    ASSERT_TRUE(mManager->LoadSoundFile(5, "tone"));
    SoundInstance* instance = mManager->NewInstance(5);
    ASSERT_NE(nullptr, instance);
    std::vector<int16_t> heard = Capture(
        [&] {
            instance->Play(false, false);
            mManager->FreeSound(5);
        },
        kCaptureMs);
    EXPECT_GT(Energy(heard).left, 0);
    EXPECT_EQ("", mManager->SoundName(5));
    EXPECT_EQ(nullptr, mManager->NewInstance(5));
}

// Valid ids run from 0 to 255, so -1 and 256 are the nearest values outside. FreeSound returns
// nothing to check; here it just has to come back without touching memory outside the table.
TEST_F(SoundManagerTest, IdsOutsideTheTableAreRefused)
{
    WriteTone("tone.wav", 22050, 0.1, 1000);
    EXPECT_FALSE(mManager->LoadSoundFile(-1, "tone"));
    EXPECT_FALSE(mManager->LoadSoundFile(256, "tone"));
    EXPECT_EQ(nullptr, mManager->NewInstance(-1));
    EXPECT_EQ(nullptr, mManager->NewInstance(256));
    EXPECT_FALSE(mManager->SetSoundLevel(-1, 0.5));
    EXPECT_FALSE(mManager->SetSoundPan(-1, 100));
    mManager->FreeSound(-1);
}

// Free ids are handed out from the top, 255 and then 254, and a name that is already loaded gets
// its old id back. A file that can't be found gives -1.
TEST_F(SoundManagerTest, LoadingByNameHandsOutTheHighestFreeIdOnce)
{
    WriteTone("tone.wav", 22050, 0.1, 1000);
    EXPECT_EQ(255, mManager->LoadSoundFile("tone"));
    EXPECT_EQ(255, mManager->LoadSoundFile("tone"));
    WriteTone("other.wav", 22050, 0.1, 1000);
    EXPECT_EQ(254, mManager->LoadSoundFile("other"));
    EXPECT_EQ(-1, mManager->LoadSoundFile("missing"));
    // A WAV source is read directly, so loading it leaves no cache file.
    EXPECT_FALSE(soundtest::FileExists("cached/tone.wav"));
}

// Instances hold their slots without being played, so kMaxInstances of them fill the table and the
// next request gets null. Freeing them all must make a slot usable again.
TEST_F(SoundManagerTest, ThirtyThreeCopiesAtOnceLeaveTheLastWithoutASlot)
{
    WriteTone("tone.wav", 22050, 0.1, 1000);
    ASSERT_TRUE(mManager->LoadSoundFile(1, "tone"));
    for (int i = 0; i < DSoundManager::kMaxInstances; ++i)
        ASSERT_NE(nullptr, mManager->NewInstance(1));
    EXPECT_EQ(nullptr, mManager->NewInstance(1));
    mManager->FreeAllInstances();
    EXPECT_NE(nullptr, mManager->NewInstance(1));
}

TEST_F(SoundManagerTest, FinishedAutoReleaseCopyGivesUpItsSlot)
{
    WriteTone("tone.wav", 22050, 0.02, 1000);
    ASSERT_TRUE(mManager->LoadSoundFile(1, "tone"));
    SoundInstance* first = mManager->NewInstance(1);
    ASSERT_NE(nullptr, first);
    first->Play(false, true);
    // Starts at 1 because the playing copy already has a slot. The loop fills the others, so the
    // last request can succeed only through the slot of the finished copy.
    for (int i = 1; i < DSoundManager::kMaxInstances; ++i)
        ASSERT_NE(nullptr, mManager->NewInstance(1));
    // Plays nothing and just lets 200 ms pass, well beyond the 0.02 s of the tone.
    Capture([] {}, 200);
    EXPECT_NE(nullptr, mManager->NewInstance(1));
}

TEST_F(SoundManagerTest, OggIsDecodedOnceAndThenReadFromTheCache)
{
    soundtest::MakeFolders("sounds");
    ASSERT_TRUE(soundtest::MakeOgg("sounds/bounce.ogg", 1, 22050, 0.3, 440));
    ASSERT_TRUE(mManager->LoadSoundFile(7, "sounds/bounce"));
    // 0.3 s at 22050 is 6615 frames, and mono 16-bit samples take two bytes each, so the size is
    // 13230 bytes.
    EXPECT_EQ(0.3 * 22050 * 2, mManager->SoundSize(7));
    ASSERT_TRUE(soundtest::FileExists("cached/sounds/bounce.wav"));
    // Same last-write time, different content: the cache is still used.
    struct stat before;
    stat("sounds/bounce.ogg", &before);
    soundtest::WriteFile("sounds/bounce.ogg", {'n', 'o', 'p', 'e'});
    struct timespec times[2] = {before.st_mtim, before.st_mtim};
    utimensat(AT_FDCWD, "sounds/bounce.ogg", times, 0);
    EXPECT_TRUE(mManager->LoadSoundFile(7, "sounds/bounce"));
    // A newer source makes the cache stale; the broken source then fails.
    times[1].tv_sec += 10;
    utimensat(AT_FDCWD, "sounds/bounce.ogg", times, 0);
    EXPECT_FALSE(mManager->LoadSoundFile(7, "sounds/bounce"));
    // The failed reload leaves the name of the id in place.
    EXPECT_EQ("sounds/bounce", mManager->SoundName(7));
}

TEST_F(SoundManagerTest, CachedOggPlaysAsTheTone)
{
    ASSERT_TRUE(soundtest::MakeOgg("tone.ogg", 2, 44100, 0.3, 440));
    ASSERT_TRUE(mManager->LoadSoundFile(8, "tone"));
    SoundInstance* instance = mManager->NewInstance(8);
    ASSERT_NE(nullptr, instance);
    EXPECT_NEAR(soundtest::AudibleFrequency(PlayAndCapture(instance)), 440, 25);
}

// Builds an AU file: the magic, then five big-endian fields for data offset, data size, encoding,
// rate and channels, 24 bytes in all. The stated size is a separate argument so that a test can
// make it disagree with the data.
std::vector<uint8_t> AuFile(uint32_t encoding, uint32_t channels, const std::vector<uint8_t>& data,
                            uint32_t statedSize)
{
    std::vector<uint8_t> out = {'.', 's', 'n', 'd'};
    auto be = [&out](uint32_t v) {
        // Shifts of 24, 16, 8 and 0 put the highest byte first, the reverse of the order used in
        // WAV files.
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(v >> shift));
    };
    be(24);
    be(statedSize);
    be(encoding);
    be(8000);
    be(channels);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Walks the chunks of a cached WAV file and returns a copy of the data chunk's contents, or
// nothing if there is none. It starts at 12, behind the RIFF header. The data chunk's stated size
// must lie within the file.
std::vector<uint8_t> CachedData(const std::string& cacheFile)
{
    std::vector<uint8_t> bytes = soundtest::ReadFile(cacheFile);
    for (size_t i = 12; i + 8 <= bytes.size();) {
        const uint32_t size = bytes[i + 4] | (bytes[i + 5] << 8) | (bytes[i + 6] << 16) |
                              (uint32_t(bytes[i + 7]) << 24);
        if (memcmp(&bytes[i], "data", 4) == 0)
            return {bytes.begin() + i + 8, bytes.begin() + i + 8 + size};
        // A chunk takes 8 header bytes plus its contents, and an odd size is followed by a pad
        // byte: size 3 moves on by 12.
        i += 8 + size + (size & 1);
    }
    return {};
}

// The G.711 reference decoder in its textbook form: the 14-bit magnitude is
// (2M + 33) * 2^E - 33, scaled to 16 bits.
int16_t G711MuLaw(uint8_t code)
{
    // Mu-law codes are stored with their bits inverted. For 0x8E the inverse is 0x71, so E is 7
    // and M is 1, which gives ((35 << 7) - 33) * 4 = 17788, positive because the top bit of the
    // inverse is clear.
    const uint8_t inverted = static_cast<uint8_t>(~code);
    const int e = (inverted >> 4) & 7;
    const int m = inverted & 0x0F;
    const int magnitude = (((2 * m + 33) << e) - 33) * 4;
    return static_cast<int16_t>(inverted & 0x80 ? -magnitude : magnitude);
}

// Joins byte pairs with the low byte first, as WAV stores them. An odd byte at the end is left
// out.
std::vector<int16_t> Samples16(const std::vector<uint8_t>& bytes)
{
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(bytes[i * 2] | (bytes[i * 2 + 1] << 8));
    return samples;
}

TEST_F(SoundManagerTest, AuMuLawDecodesAsG711)
{
    // Each code sits at the index of its own value, so decoded[code] is what that code turned
    // into.
    std::vector<uint8_t> everyCode(256);
    for (int i = 0; i < 256; ++i)
        everyCode[i] = static_cast<uint8_t>(i);
    soundtest::WriteFile("mulaw.au", AuFile(1, 1, everyCode, 256));
    ASSERT_TRUE(mManager->LoadSoundFile(9, "mulaw"));
    const std::vector<int16_t> decoded = Samples16(CachedData("cached/mulaw.wav"));
    ASSERT_EQ(256u, decoded.size());
    // These values are written out by hand, so a mistake in G711MuLaw can't hide an equal one in
    // the manager. They include both extremes and the two codes for zero.
    const struct {
        uint8_t code;
        int16_t value;
    } known[] = {{0x80, 32124}, {0x00, -32124}, {0xFF, 0}, {0x7F, 0}, {0x8E, 17788}, {0xF0, 120}};
    for (const auto& k : known)
        EXPECT_EQ(k.value, decoded[k.code]) << int(k.code);
    for (int code = 0; code < 256; ++code)
        ASSERT_EQ(G711MuLaw(code), decoded[code]) << code;
}

// A sweep written by sox, with the annotation sox puts before the samples.
// The sums are those of Python's audioop.ulaw2lin over the same bytes.
TEST_F(SoundManagerTest, MuLawFileWrittenBySoxMatchesTheReferenceDecoder)
{
    const std::vector<uint8_t> file =
        soundtest::ReadFile(VELL_SOUND_FIXTURES "/sox-sweep-mulaw.au");
    ASSERT_EQ(2044u, file.size());
    soundtest::WriteFile("sweep.au", file);
    ASSERT_TRUE(mManager->LoadSoundFile(9, "sweep"));
    const std::vector<int16_t> decoded = Samples16(CachedData("cached/sweep.wav"));
    // The 24-byte header is followed by 20 bytes of annotation, so the decoder has to use the
    // offset stated in the file. Taking 24 for granted would decode the annotation as sound.
    constexpr size_t kDataOffset = 44;
    ASSERT_EQ(file.size() - kDataOffset, decoded.size());
    long long sum = 0, absoluteSum = 0;
    for (size_t i = 0; i < decoded.size(); ++i) {
        ASSERT_EQ(G711MuLaw(file[kDataOffset + i]), decoded[i]) << i;
        sum += decoded[i];
        absoluteSum += std::abs(decoded[i]);
    }
    // The plain sum would expose wrong signs, and the sum of absolute values would expose wrong
    // sizes that cancel out in the first.
    EXPECT_EQ(134752, sum);
    EXPECT_EQ(29468336, absoluteSum);
}

// AU stores linear 8-bit samples signed and WAV stores them unsigned, so each byte is shifted by
// 128: 0x00 becomes 0x80 and 0x80 becomes 0x00.
TEST_F(SoundManagerTest, AuLinearBytesBecomeUnsigned)
{
    soundtest::WriteFile("linear.au", AuFile(2, 1, {0x00, 0x7F, 0x80, 0xFF}, 4));
    ASSERT_TRUE(mManager->LoadSoundFile(10, "linear"));
    EXPECT_EQ((std::vector<uint8_t>{0x80, 0xFF, 0x00, 0x7F}), CachedData("cached/linear.wav"));
}

TEST_F(SoundManagerTest, OddSizedChunkIsFollowedByItsPadByte)
{
    std::vector<uint8_t> wav = soundtest::WavBytes(1, 22050, 8, std::vector<uint8_t>(100, 0x90));
    const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is where the data chunk began, behind the 12-byte RIFF header and the 24-byte
    // format chunk. The new chunk states 3 bytes but takes 12 with its header and pad, so a reader
    // that ignored the pad would look for the data chunk at 47 instead of 48.
    wav.insert(wav.begin() + 36, list.begin(), list.end());
    soundtest::WriteFile("padded.wav", wav);
    ASSERT_TRUE(mManager->LoadSoundFile(11, "padded"));
    EXPECT_EQ(100u, mManager->SoundSize(11));
}

struct HostileFile {
    const char* what;
    const char* extension;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t keep)
{
    bytes.resize(keep);
    return bytes;
}

// Overwrites four bytes with the lowest first; `at` + 4 must lie within the vector. 0x00010003 at
// offset 20 of a WAV file sets the format tag to 3 and the channel count to 1 in one go.
std::vector<uint8_t> WithDword(std::vector<uint8_t> bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
}

TEST_F(SoundManagerTest, HostileFilesFailCleanly)
{
    const std::vector<uint8_t> wav =
        soundtest::WavBytes(1, 22050, 16, std::vector<uint8_t>(400, 1));
    std::vector<uint8_t> oggHeaderOnly = {'O', 'g', 'g', 'S', 0, 2};
    oggHeaderOnly.resize(200, 0xAB);
    ASSERT_TRUE(soundtest::MakeOgg("good.ogg", 1, 22050, 0.5, 440));
    const std::vector<uint8_t> ogg = soundtest::ReadFile("good.ogg");
    // In these WAV files offset 16 holds the size of the format chunk, 20 the format tag and
    // channel count, and 40 the data size. In the AU offset case WithDword writes the low byte
    // first while AU reads the high byte first, so 0x7F is read as 0x7F000000, far beyond the
    // file.
    const HostileFile cases[] = {
        {"empty wav", ".wav", {}},
        {"wav cut inside the header", ".wav", Truncated(wav, 30)},
        {"wav cut inside the data", ".wav", Truncated(wav, 100)},
        {"wav data size beyond the file", ".wav", WithDword(wav, 40, 0x7FFFFFF0)},
        {"wav chunk size beyond the file", ".wav", WithDword(wav, 16, 0xFFFFFFF0)},
        {"wav float format", ".wav", WithDword(wav, 20, 0x00010003)},
        {"wav zero channels", ".wav", WithDword(wav, 20, 0x00000001)},
        {"wav without data", ".wav", Truncated(wav, 36)},
        {"au huge size", ".au", AuFile(1, 1, {1, 2, 3}, 0x7FFFFFF0)},
        {"au bad encoding", ".au", AuFile(3, 1, {1, 2, 3, 4}, 4)},
        {"au zero channels", ".au", AuFile(1, 0, {1, 2, 3, 4}, 4)},
        {"au offset beyond the file", ".au", WithDword(AuFile(1, 1, {1, 2}, 2), 4, 0x0000007F)},
        {"au cut header", ".au", {'.', 's', 'n', 'd', 0}},
        {"ogg garbage", ".ogg", oggHeaderOnly},
        {"ogg cut short", ".ogg", Truncated(ogg, ogg.size() / 3)},
    };
    // Each case has its own id and file name, so neither a sound loaded earlier nor its cache file
    // can stand in for the one under test.
    int id = 20;
    for (const HostileFile& c : cases) {
        const std::string name = "hostile" + std::to_string(id);
        soundtest::WriteFile(name + c.extension, c.bytes);
        EXPECT_FALSE(mManager->LoadSoundFile(id, name)) << c.what;
        ++id;
    }
}

// The sanitizer build's leak check at exit fails this test if the refusal
// loses memory beyond the decoder library's own leak, which is suppressed.
TEST_F(SoundManagerTest, ChainedOggWithABrokenLinkFailsCleanly)
{
    int id = 40;
    for (const auto& [what, bytes] : soundtest::BrokenOggChains()) {
        const std::string name = "chain" + std::to_string(id);
        soundtest::WriteFile(name + ".ogg", bytes);
        EXPECT_FALSE(mManager->LoadSoundFile(id, name)) << what;
        ++id;
    }
}

TEST_F(SoundManagerTest, ChainedOggDecodesEveryLink)
{
    soundtest::WriteFile("chain.ogg", soundtest::GoodOggChain());
    ASSERT_TRUE(mManager->LoadSoundFile(9, "chain"));
    // The chain is mono with 16-bit samples, two bytes a frame. Decoding just the first link would
    // give a smaller size.
    EXPECT_EQ(soundtest::kOggChainFrames * 2u, mManager->SoundSize(9));
}

// The manager's size and its cached samples must equal what the decoder library gives for the same
// file. The samples are read from the cache file, so this also checks that the cache was written
// in full.
TEST_F(SoundManagerTest, DamagedChainedOggsTheDecoderOpensLoadAsItDecodesThem)
{
    int id = 50;
    for (const auto& [what, bytes] : soundtest::DamagedPlayableOggChains()) {
        SCOPED_TRACE(what);
        const std::string name = "damaged" + std::to_string(id);
        soundtest::WriteFile(name + ".ogg", bytes);
        const soundtest::LibraryDecode library = soundtest::DecodeWithLibrary(name + ".ogg");
        EXPECT_TRUE(library.opened);
        EXPECT_TRUE(mManager->LoadSoundFile(id, name));
        // Mono 16-bit: two bytes a frame.
        EXPECT_EQ(library.frames * 2, mManager->SoundSize(id));
        EXPECT_EQ("", soundtest::SampleDifference(
                          library.samples, Samples16(CachedData("cached/" + name + ".wav"))));
        ++id;
    }
}

// Without a window, loading reports success even for a file that doesn't exist, and NewInstance
// still returns an object, so callers can use it as usual. Play then returns false, and the
// instance counts as discarded.
TEST(SilentSoundManagerTest, NullWindowGivesASilentManager)
{
    DSoundManager manager(nullptr, false);
    EXPECT_FALSE(manager.IsReady());
    EXPECT_TRUE(manager.LoadSoundFile(1, "nothing"));
    SoundInstance* instance = manager.NewInstance(1);
    ASSERT_NE(nullptr, instance);
    EXPECT_FALSE(instance->Play(false, true));
    EXPECT_FALSE(instance->IsPlaying());
    EXPECT_TRUE(instance->IsDiscarded());
}

TEST_F(SoundManagerTest, MasterLevelReadsBackWhatWasSet)
{
    mManager->SetMasterLevel(0.5);
    // The level may be rounded to one part in 65535 on its way through the device: 0.5 would be
    // 32767.5 and can't be held exactly. Full level is a whole step and must read back as exactly
    // 1.0.
    EXPECT_NEAR(0.5, mManager->MasterLevel(), 1.0 / 65535);
    mManager->SetMasterLevel(1.0);
    EXPECT_EQ(1.0, mManager->MasterLevel());
}

TEST_F(SoundManagerTest, Mp3PathDecodesThroughFmod)
{
    soundtest::WriteFile(
        "effect.mp3", soundtest::WavBytes16(1, 22050, soundtest::Sine(22050, 1, 0.1, 1000, 8000)));
    // A second manager with the fmod argument on is needed here, as the one from the fixture was
    // made with it off.
    DSoundManager withFmod(FakeWindow(), true);
    ASSERT_TRUE(withFmod.LoadSoundFile(2, "effect"));
    // The file holds WAV data under an .mp3 name, so the frame count is exact, without the padding
    // of a real MP3: 0.1 s at 22050 is 2205 frames of two bytes.
    EXPECT_EQ(2205u * 2, withFmod.SoundSize(2));
    EXPECT_TRUE(soundtest::FileExists("cached/effect.wav"));
}

}  // namespace
