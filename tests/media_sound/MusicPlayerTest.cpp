// The bass and fmod music players on our music engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "SoundTestSupport.h"
#include "framework/media/BassMusicInterface.h"
#include "framework/media/DSoundManager.h"
#include "framework/media/FModMusicInterface.h"
#include "platform/bass/MusicEngine.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/kernel32/ModuleTableHooks.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// There is no matching enable, so what this thread allocates from here on is left out of the leak
// report. That suits a process about to end.
#define VELL_IGNORE_LEAKS_FROM_HERE() __lsan_disable()
#else
#define VELL_IGNORE_LEAKS_FROM_HERE() ((void)0)
#endif

namespace {

using soundtest::Capture;
using soundtest::CaptureOnceHeard;
using soundtest::Energy;
using Vell::BassMusicInterface;
using Vell::FModMusicInterface;
using Vell::MusicInfo;

void WriteToneWav(const std::string& path, double seconds)
{
    soundtest::WriteFile(
        path, soundtest::WavBytes16(2, 44100, soundtest::Sine(44100, 2, seconds, 440, 8000)));
}

// The stereo frames of the audible stretch from `from` to `to` seconds in.
std::vector<int16_t> AudibleStretch(const std::vector<int16_t>& stereo, double from, double to)
{
    // Playback starts at an unknown point of the capture, so times are counted from the first
    // sample of magnitude 64 or more, not from the start of the vector.
    size_t first = 0;
    while (first < stereo.size() && std::abs(stereo[first]) < 64)
        ++first;
    // Rounds down to an even index so the stretch begins with a left sample: a first audible
    // sample at index 7, a right one, gives 6.
    first &= ~size_t(1);
    // Both ends are clamped to the capture, so a stretch running past it comes out shorter and a
    // silent capture gives an empty one. The caller must keep `from` at or below `to`.
    const size_t begin = std::min(stereo.size(), first + size_t(from * 44100) * 2);
    const size_t end = std::min(stereo.size(), first + size_t(to * 44100) * 2);
    return std::vector<int16_t>(stereo.begin() + begin, stereo.begin() + end);
}

// Root of the left channel's energy per frame. The vector holds two samples a frame, hence the
// half size, and the empty check keeps 0 / 0 from giving a NaN.
double LeftRms(const std::vector<int16_t>& stereo)
{
    return stereo.empty() ? 0 : std::sqrt(Energy(stereo).left / double(stereo.size() / 2));
}

// Each test gets a new player and a song.wav of 0.6 s. mFolder is a member, so it is made before
// SetUp and destroyed after TearDown, which means the player is gone before the folder object is.
class BassPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteToneWav("song.wav", 0.6);
        mPlayer = new BassMusicInterface(nullptr);
    }
    void TearDown() override { delete mPlayer; }

    WorkingFolder mFolder{"vell_sound"};
    BassMusicInterface* mPlayer = nullptr;
};

// A step of 0.002 needs 500 updates to reach 1.0. The level is 0.998 after 499 of them, which is
// why the first check compares with 0.999.
TEST_F(BassPlayerTest, FadeInFromSilenceTakesFiveHundredUpdates)
{
    ASSERT_TRUE(mPlayer->LoadSong(1, "song.wav"));
    mPlayer->StopSong(1);
    mPlayer->FadeSongIn(1, 0, 0.002, false);
    for (int i = 0; i < 499; ++i)
        mPlayer->Update();
    EXPECT_LT(mPlayer->FindSong(1)->level, 0.999);
    mPlayer->Update();
    // Five hundred rounded additions may miss 1.0 by a hair, so this check allows 1e-9. The update
    // after it has to pin the level to exactly 1.0 and clear the step, which the exact comparisons
    // below require.
    EXPECT_NEAR(1.0, mPlayer->FindSong(1)->level, 1e-9);
    mPlayer->Update();
    EXPECT_EQ(1.0, mPlayer->FindSong(1)->level);
    EXPECT_EQ(0.0, mPlayer->FindSong(1)->levelStep);
}

// Steps of 0.25 are exact in binary, so the levels run 0.75, 0.5, 0.25, 0.0 without rounding.
// Reaching 0.0 does not stop the song; the fifth update, which would go below zero, sets the level
// back to 0.0 and stops it.
TEST_F(BassPlayerTest, FadeOutStopsTheSongOnlyBelowSilence)
{
    ASSERT_TRUE(mPlayer->LoadSong(1, "song.wav"));
    mPlayer->PlaySong(1, 0, false);
    mPlayer->FadeSongOut(1, true, 0.25);
    const double expected[] = {0.75, 0.5, 0.25, 0.0};
    for (double level : expected) {
        mPlayer->Update();
        EXPECT_DOUBLE_EQ(level, mPlayer->FindSong(1)->level);
        EXPECT_TRUE(mPlayer->IsSongPlaying(1));
    }
    // The step is still in place at level zero. Clearing it here would leave the song playing
    // silently, as the stop depends on one more step down.
    EXPECT_EQ(-0.25, mPlayer->FindSong(1)->levelStep);
    mPlayer->Update();
    EXPECT_EQ(0.0, mPlayer->FindSong(1)->level);
    EXPECT_FALSE(mPlayer->IsSongPlaying(1));
}

// The song is loaded but not played or given a level. The fade then has nothing to lower and
// leaves the step at zero, yet the request to stop when silent is still recorded.
TEST_F(BassPlayerTest, FadeOutOfASilentSongSetsNoStep)
{
    ASSERT_TRUE(mPlayer->LoadSong(1, "song.wav"));
    mPlayer->FadeSongOut(1, true, 0.1);
    EXPECT_EQ(0.0, mPlayer->FindSong(1)->levelStep);
    EXPECT_TRUE(mPlayer->FindSong(1)->stopWhenSilent);
}

TEST_F(BassPlayerTest, MaxLevelOnlyLowersALouderSong)
{
    ASSERT_TRUE(mPlayer->LoadSong(1, "song.wav"));
    const struct {
        double level, cap, expected;
    } cases[] = {{0.8, 0.5, 0.5}, {0.3, 0.5, 0.3}};
    // Both cases use the same song, so the second starts with the 0.5 cap of the first in force.
    // Its level of 0.3 lies below that cap and stays as set, while the cap is stored in either
    // case.
    for (const auto& c : cases) {
        mPlayer->SetSongLevel(1, c.level);
        mPlayer->SetSongMaxLevel(1, c.cap);
        EXPECT_EQ(c.expected, mPlayer->FindSong(1)->level);
        EXPECT_EQ(c.cap, mPlayer->FindSong(1)->cap);
    }
}

TEST_F(BassPlayerTest, StreamIsHeardWhilePlaying)
{
    ASSERT_TRUE(mPlayer->LoadSong(1, "song.wav"));
    // Looped: the 0.6 s song would end before the check whenever the test
    // thread waits that long for a core after the capture.
    std::vector<int16_t> heard = CaptureOnceHeard([&] { mPlayer->PlaySong(1, -1, false); }, 300);
    EXPECT_TRUE(mPlayer->IsSongPlaying(1));
    EXPECT_GT(Energy(heard).left, 0);
    EXPECT_NEAR(soundtest::AudibleFrequency(heard), 440, 25);
}

// Splits one unlooped play into three captures and adds up the audible frames. The song holds
// 26460 frames and the sum may be off by 3528: a restart on resume would count the first part
// twice, and a skip would lose some.
TEST_F(BassPlayerTest, PauseAndResumeHoldThePosition)
{
    ASSERT_TRUE(mPlayer->LoadSong(1, "song.wav"));
    // Everything heard is counted, so a late audio thread on a loaded machine
    // moves sound between the phases but cannot change the sum.
    soundtest::CaptureTape tape;
    std::vector<int16_t> played =
        tape.CaptureOnceHeard([&] { mPlayer->PlaySong(1, 0, true); }, 200);
    std::vector<int16_t> paused = tape.Capture([&] { mPlayer->PauseSong(1); }, 400);
    EXPECT_FALSE(mPlayer->IsSongPlaying(1));
    // The capture of 1000 ms is longer than the whole 0.6 s song, so the song runs to its end here
    // and the last check can expect it to have stopped.
    std::vector<int16_t> rest = tape.Capture([&] { mPlayer->ResumeSong(1); }, 1000);
    const double songFrames = 44100 * 0.6;
    EXPECT_GT(soundtest::AudibleFrames(played), 0);
    // Some sound may still arrive after the pause call, so up to 0.15 s, or 6615 frames, is
    // accepted in the paused phase.
    EXPECT_LT(soundtest::AudibleFrames(paused), 44100 * 0.15);
    // At least 0.05 s must be left for the resumed phase. Otherwise the sum could come out right
    // without showing that resuming works.
    EXPECT_GT(soundtest::AudibleFrames(rest), 44100 * 0.05);
    const double heard = soundtest::AudibleFrames(played) + soundtest::AudibleFrames(paused) +
                         soundtest::AudibleFrames(rest);
    EXPECT_NEAR(heard, songFrames, 44100 * 0.08) << "resuming neither restarts nor skips the song";
    EXPECT_FALSE(mPlayer->IsSongPlaying(1));
}

TEST_F(BassPlayerTest, ModulePlaysThroughTheTrackerDecoder)
{
    soundtest::WriteFile("tune.mod", soundtest::TinyModule());
    ASSERT_TRUE(mPlayer->LoadSong(2, "tune.mod"));
    // A module fills firstHandle and leaves secondHandle zero. Streams use secondHandle, as the
    // extension test below shows for an Ogg file.
    EXPECT_NE(0u, mPlayer->FindSong(2)->firstHandle);
    EXPECT_EQ(0u, mPlayer->FindSong(2)->secondHandle);
    std::vector<int16_t> heard = CaptureOnceHeard([&] { mPlayer->PlaySong(2, 0, false); }, 400);
    EXPECT_TRUE(mPlayer->IsSongPlaying(2));
    EXPECT_GT(Energy(heard).left, 0);
}

// Plays each module through the player and compares loudness and pitch with the tracker library's
// own rendering of the same file. Samples are not compared one by one, since the capture may start
// at another phase or pass through mixing.
TEST_F(BassPlayerTest, ModuleSamplesPlayAsTheTrackerLibraryRendersThem)
{
    // One tone, as the module's PCM sample and Vorbis-compressed: the sound
    // the library decodes from the Ogg is the PCM module's sample.
    ASSERT_TRUE(soundtest::MakeOgg("tone.ogg", 1, 22050, 0.5, 440));
    const soundtest::LibraryDecode tone = soundtest::DecodeWithLibrary("tone.ogg");
    ASSERT_TRUE(tone.opened);
    soundtest::WriteFile("tone.wav", soundtest::WavBytes16(1, 22050, tone.samples));
    const struct {
        const char* what;
        const char* module;
        const char* sound;
    } cases[] = {
        {"PCM samples", "pcm.xm", "tone.wav"},
        {"a Vorbis-compressed sample", "vorbis.xm", "tone.ogg"},
    };
    constexpr double kCompared = 0.3;  // seconds of the note, well inside it
    // Each module gets its own id, because loading under an id in use keeps the song that is
    // already there.
    int songId = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(soundtest::MakeModule(c.module, c.sound));
        ASSERT_TRUE(mPlayer->LoadSong(songId, c.module));
        // Both sides are cut from their first audible sample, so the delay before the sound starts
        // in the capture drops out of the comparison.
        const std::vector<int16_t> heard = AudibleStretch(
            CaptureOnceHeard([&] { mPlayer->PlaySong(songId, 0, true); }, 600), 0, kCompared);
        mPlayer->StopSong(songId);
        const std::vector<int16_t> rendered =
            AudibleStretch(soundtest::RenderWithTrackerLibrary(c.module, 44100), 0, kCompared);
        // An empty rendering would have an RMS of 0, and the tolerance below, being a share of it,
        // would shrink to 0 as well.
        ASSERT_FALSE(rendered.empty()) << "the tracker library loads the module";
        EXPECT_NEAR(LeftRms(heard), LeftRms(rendered), LeftRms(rendered) * 0.05);
        EXPECT_NEAR(soundtest::AudibleFrequency(heard), soundtest::AudibleFrequency(rendered),
                    soundtest::AudibleFrequency(rendered) * 0.02);
        ++songId;
    }
}

// A file named .OGG in capitals becomes a stream, while a name without an extension and one ending
// in .xm become modules. The handle that is filled shows which way each one went.
TEST_F(BassPlayerTest, ExtensionDecidesBetweenStreamAndModule)
{
    ASSERT_TRUE(soundtest::MakeOgg("upper.OGG", 1, 22050, 0.2, 440));
    soundtest::WriteFile("tune", soundtest::TinyModule());
    soundtest::WriteFile("tune.xm", soundtest::TinyModule());
    ASSERT_TRUE(mPlayer->LoadSong(1, "upper.OGG"));
    ASSERT_TRUE(mPlayer->LoadSong(2, "tune"));
    ASSERT_TRUE(mPlayer->LoadSong(3, "tune.xm"));
    EXPECT_NE(0u, mPlayer->FindSong(1)->secondHandle);
    EXPECT_NE(0u, mPlayer->FindSong(2)->firstHandle);
    EXPECT_NE(0u, mPlayer->FindSong(3)->firstHandle);
    // The folder holds song.wav but no song.xm, so the load fails, and a failed load must leave no
    // entry under its id.
    EXPECT_FALSE(mPlayer->LoadSong(4, "song.xm"));
    EXPECT_EQ(nullptr, mPlayer->FindSong(4));
}

// The second load reports success although its song is not kept, so a caller can't tell from the
// result which of the two songs the id stands for.
TEST_F(BassPlayerTest, LoadingAnIdTwiceKeepsTheFirstSongAndFreesTheSecond)
{
    ASSERT_TRUE(mPlayer->LoadSong(1, "song.wav"));
    const uintptr_t first = mPlayer->FindSong(1)->secondHandle;
    EXPECT_TRUE(mPlayer->LoadSong(1, "song.wav"));
    EXPECT_EQ(first, mPlayer->FindSong(1)->secondHandle);
    // Takes handle numbers to be consecutive: the second load would have been given first + 1, and
    // that stream must be gone again.
    EXPECT_FALSE(music::MusicEngine::Instance().Exists(static_cast<uint32_t>(first + 1)));
}

// The Ogg file has the right first four bytes and then filler, the WAV states nine channels, the
// MP3 is one repeated byte, and the module is far shorter than a module header. The last name has
// no file at all.
TEST_F(BassPlayerTest, HostileMusicFilesAreNotLoaded)
{
    std::vector<uint8_t> ogg = {'O', 'g', 'g', 'S'};
    ogg.resize(300, 0x5A);
    soundtest::WriteFile("bad.ogg", ogg);
    soundtest::WriteFile("bad.wav", soundtest::WavBytes(9, 44100, 16, {1, 2, 3, 4}));
    soundtest::WriteFile("bad.mp3", std::vector<uint8_t>(500, 0x11));
    soundtest::WriteFile("bad.mod", std::vector<uint8_t>(64, 0x22));
    for (const char* name : {"bad.ogg", "bad.wav", "bad.mp3", "bad.mod", "missing.ogg"})
        EXPECT_FALSE(mPlayer->LoadSong(9, name)) << name;
    // Playing an id that failed to load must be harmless, since callers may not have checked the
    // load result.
    mPlayer->PlaySong(9, 0, false);
    EXPECT_FALSE(mPlayer->IsSongPlaying(9));
}

// Song 1 is unloaded while it plays. Song 2 is left for UnloadAllSongs, which therefore runs with
// an id already removed.
TEST_F(BassPlayerTest, UnloadedSongsAreForgotten)
{
    ASSERT_TRUE(mPlayer->LoadSong(1, "song.wav"));
    ASSERT_TRUE(mPlayer->LoadSong(2, "song.wav"));
    mPlayer->PlaySong(1, 0, false);
    mPlayer->UnloadSong(1);
    EXPECT_EQ(nullptr, mPlayer->FindSong(1));
    mPlayer->UnloadAllSongs();
    EXPECT_EQ(nullptr, mPlayer->FindSong(2));
}

// An empty exports list stands for removing the whole module; otherwise the module stays and just
// the named functions are taken out of it.
struct MissingLibraryCase {
    const char* module;
    std::vector<const char*> exports;
    const char* message;
};

// The threadsafe style starts the test program anew for each child, so the child reads the changed
// ASAN_OPTIONS at its start. The modules are removed in the child alone, which leaves the parent's
// module table whole for later tests.
TEST(AudioLibraryBindingTest, MissingLibraryOrFunctionEndsTheProgram)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The child ends inside a constructor on purpose; what it holds then is
    // not a leak.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    // One of the two volume functions is enough for the binding, so the case about them removes
    // both. SetVolumeAloneIsEnough covers the library with one of them left.
    const MissingLibraryCase cases[] = {
        {"bass.dll", {}, "Can't find bass.dll."},
        {"bass.dll", {"BASS_StreamPlay"}, "BASS_StreamPlay function not found in bass.dll"},
        {"bass.dll",
         {"BASS_SetGlobalVolumes", "BASS_SetVolume"},
         "Neither BASS_SetGlobalVolumes or BASS_SetVolume found in bass.dll"},
        {"fmod.dll", {}, "Can't find fmod.dll."},
        {"fmod.dll", {"_FSOUND_Init@12"}, "\"_FSOUND_Init@12\" function not found in fmod.dll"},
    };
    for (const MissingLibraryCase& c : cases) {
        auto makePlayer = [&c] {
            // The process ends inside the constructor; what it holds then is
            // not a leak.
            VELL_IGNORE_LEAKS_FROM_HERE();
            if (c.exports.empty())
                VellRemoveModule(c.module);
            for (const char* name : c.exports)
                VellRemoveModuleExport(c.module, name);
            if (std::string(c.module) == "bass.dll")
                delete new BassMusicInterface(nullptr);
            else
                delete new FModMusicInterface(nullptr);
            // Reached when the constructor returns instead of ending the process. The status 3
            // differs from the expected 0, so a missed error fails the check.
            exit(3);
        };
        // The text is matched against the child's stderr as a regular expression, so the brackets
        // around Error are escaped; unescaped they would match a single letter.
        EXPECT_EXIT(makePlayer(), ::testing::ExitedWithCode(0),
                    std::string("\\[Error\\] ") + c.message)
            << c.message;
    }
}

TEST(AudioLibraryBindingTest, SetVolumeAloneIsEnough)
{
    WorkingFolder folder("vell_sound");
    WriteToneWav("song.wav", 0.6);
    VellRemoveModuleExport("bass.dll", "BASS_SetGlobalVolumes");
    {
        // The binding takes the library, and the player it makes plays.
        BassMusicInterface player(nullptr);
        player.SetMusicLevel(0.5);
        EXPECT_TRUE(player.LoadSong(1, "song.wav"));
        player.PlaySong(1, 0, false);
        EXPECT_TRUE(player.IsSongPlaying(1));
    }
    // The export was removed in this very process, so it has to come back for the tests that
    // follow. The checks above are EXPECT ones, so a failing one does not skip this call.
    VellRestoreModules();
}

// The library is loaded before the sound manager, and the manager is made before the player.
// TearDown undoes this in reverse, so the player goes while the sound manager still exists.
class FModPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDSound = LoadLibraryA("dsound.dll");
        mSound = new Vell::DSoundManager(reinterpret_cast<HWND>(1), true);
        mPlayer = new FModMusicInterface(nullptr);
    }
    void TearDown() override
    {
        delete mPlayer;
        delete mSound;
        FreeLibrary(mDSound);
    }

    WorkingFolder mFolder{"vell_sound"};
    HMODULE mDSound = nullptr;
    Vell::DSoundManager* mSound = nullptr;
    FModMusicInterface* mPlayer = nullptr;
};

TEST_F(FModPlayerTest, ModuleSongPlaysAndStops)
{
    soundtest::WriteFile("tune.mod", soundtest::TinyModule());
    ASSERT_TRUE(mPlayer->LoadSong(1, "tune.mod"));
    std::vector<int16_t> heard = CaptureOnceHeard([&] { mPlayer->PlaySong(1, 0, false); }, 300);
    EXPECT_TRUE(mPlayer->IsSongPlaying(1));
    EXPECT_GT(Energy(heard).left, 0);
    mPlayer->StopSong(1);
    EXPECT_FALSE(mPlayer->IsSongPlaying(1));
}

// A decoded sample is played here, not a module. The name is given without its extension, and
// loading leaves the decoded sound in cached_loop.wav beside the source.
TEST_F(FModPlayerTest, SampleSongReportsItsOwnChannel)
{
    ASSERT_TRUE(soundtest::MakeOgg("loop.ogg", 1, 22050, 0.2, 440));
    ASSERT_TRUE(mPlayer->LoadSample(5, "loop", true));
    EXPECT_TRUE(soundtest::FileExists("cached_loop.wav"));
    // Looping from the song's own flag, whatever the no-loop argument says:
    // more is heard than the 0.2 s the sample holds.
    std::vector<int16_t> heard = CaptureOnceHeard([&] { mPlayer->PlaySong(5, 0, true); }, 500);
    // One pass of the sample lasts 0.2 s, about 8820 frames at the capture rate, so more than
    // 11025 audible frames prove that it repeated.
    EXPECT_GT(soundtest::AudibleFrames(heard), 44100 * 0.25);
    EXPECT_TRUE(mPlayer->IsSongPlaying(5));
    mPlayer->StopSong(5);
    EXPECT_FALSE(mPlayer->IsSongPlaying(5));
}

TEST_F(FModPlayerTest, IntroThenLoopKeepsPlayingTheLoop)
{
    ASSERT_TRUE(soundtest::MakeOgg("intro.ogg", 1, 22050, 0.1, 300));
    ASSERT_TRUE(soundtest::MakeOgg("body.ogg", 1, 22050, 0.1, 600));
    ASSERT_TRUE(soundtest::MakeOgg("other.ogg", 1, 44100, 0.1, 600));
    // The body's rate is 44100 and the intro's 22050, and a pair with different rates is refused.
    // The id stays free, so the next line can use it.
    EXPECT_FALSE(mPlayer->LoadSampleWithIntro(6, "intro", "other", true));
    ASSERT_TRUE(mPlayer->LoadSampleWithIntro(6, "intro", "body", true));
    std::vector<int16_t> heard = CaptureOnceHeard([&] { mPlayer->PlaySong(6, 0, false); }, 500);
    EXPECT_TRUE(mPlayer->IsSongPlaying(6));
    // This stretch lies inside the 0.1 s intro with a margin at both ends, so just the 300 Hz tone
    // is measured. The next one, from 0.15 to 0.4 s, covers several passes of the 600 Hz body.
    EXPECT_NEAR(soundtest::AudibleFrequency(AudibleStretch(heard, 0.01, 0.09)), 300, 40);
    EXPECT_NEAR(soundtest::AudibleFrequency(AudibleStretch(heard, 0.15, 0.4)), 600, 40);
}

// With the level already at zero, the fade-out call itself leaves the song playing. Stopping is
// the work of Update, which does it on the very next call and keeps the level at 0.0.
TEST_F(FModPlayerTest, FadeOutOfASilentSongStopsItAtTheNextUpdate)
{
    soundtest::WriteFile("tune.mod", soundtest::TinyModule());
    ASSERT_TRUE(mPlayer->LoadSong(1, "tune.mod"));
    mPlayer->PlaySong(1, 0, false);
    mPlayer->SetSongLevel(1, 0.0);
    mPlayer->FadeSongOut(1, true, 0.1);
    EXPECT_TRUE(mPlayer->IsSongPlaying(1));
    mPlayer->Update();
    EXPECT_FALSE(mPlayer->IsSongPlaying(1));
    EXPECT_EQ(0.0, mPlayer->FindSong(1)->level);
}

}  // namespace
