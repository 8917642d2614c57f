// The backdrop's three modes drawn with the generated art, lights forced on:
// each mode paints the whole field, and the lights lie over the picture.
// VELL_GAME_SNAPSHOTS names a folder for the pictures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/AnimatedBackground.h"
#include "common/ParticleSystem.h"
#include "framework/core/VellAppBase.h"
#include "framework/media/DSoundManager.h"
#include "framework/media/Graphics.h"
#include "framework/media/ImageLib.h"
#include "framework/media/MemoryImage.h"
#include "framework/media/ResourceManager.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/screens/TitleScreen.h"
#include "tests/game_core/FreshProcess.h"

using namespace Tessarine;
using namespace Common;

#ifdef VELL_GAME_DATA
namespace {

// Stands inside the VELL_GAME_DATA guard, so a build without that macro has none of these tests.
// Each test changes into this folder before it reads the manifest, which is why the manifest is
// then named by a relative path.
const std::string kDataFolder = VELL_GAME_DATA;

// The game's application without a window; sounds go to the dummy device.
class ArtApp : public GameApp {
public:
    // The value 1 is a non-null handle with no window of this test behind it, so it must not be
    // used as a real one.
    ArtApp() { mSoundManager = new Vell::DSoundManager(reinterpret_cast<HWND>(1), false); }
};

// A screen of 800 by 600 pixels held in memory, which the tests draw into through a Graphics on
// its image and then read back. Pixels are 32-bit words with alpha in the top byte, then red,
// green and blue, stored row after row.
class Field {
public:
    // Every pixel starts as the fill, opaque black unless told otherwise. A pixel that is no
    // longer 0xFF000000 after drawing has therefore been painted, which is what the checks at
    // (400, 300) rely on.
    explicit Field(DWORD fill = 0xFF000000) : image(nullptr)
    {
        std::vector<DWORD> pixels(800 * 600, fill);
        image.SetBits(pixels.data(), 800, 600);
    }
    // Nothing checks the range: x must be 0 to 799 and y 0 to 599. At(400, 300) reads word 300 *
    // 800 + 400 = 240400.
    DWORD At(int x, int y) { return image.GetBits()[y * 800 + x]; }
    // Adds red, green and blue and leaves alpha out, from 0 for black to 765 for white; 0xFFFF00FF
    // gives 255 + 0 + 255 = 510.
    static int Brightness(DWORD pixel)
    {
        return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
    }
    // Writes nothing unless the environment variable is set. The tests call this after changing
    // into the data folder, so a relative snapshot folder is looked up from there and not from
    // where the test was started.
    void Save(const std::string& name)
    {
        const char* folder = std::getenv("VELL_GAME_SNAPSHOTS");
        if (folder == nullptr)
            return;
        Vell::ImageLib::Image out;
        out.Allocate(800, 600);
        // Alpha is forced to 255 in the copy, so whatever alpha the drawing left does not make the
        // saved picture see-through. The field itself stays as it was, and later comparisons still
        // see its real words.
        for (int i = 0; i < 800 * 600; i++)
            out.bits[i] = image.GetBits()[i] | 0xFF000000;
        Vell::ImageLib::WritePNGImage(std::string(folder) + "/" + name + ".png", &out);
    }
    Vell::MemoryImage image;
};

// The backdrop drawn over a black field and over a magenta one.
bool HidesWhatLiesUnder(AnimatedBackground& backdrop)
{
    // The two fills differ by the full 255 in red and in blue, so a pixel the backdrop leaves
    // alone ends up different in the two fields. The backdrop is not updated between the draws, so
    // the fill is the only thing that changes.
    Field black;
    Field magenta(0xFFFF00FF);
    for (Field* field : {&black, &magenta}) {
        Vell::Graphics g(&field->image);
        backdrop.Draw(&g);
    }
    // Compares whole words, alpha included; a single pixel that differs is enough to say that
    // something shows through.
    for (int i = 0; i < 800 * 600; i++)
        if (black.image.GetBits()[i] != magenta.image.GetBits()[i])
            return false;
    return true;
}

}  // namespace

TEST(BackdropRealArtTest, EveryModePaintsTheFieldWithItsLightsOverThePicture)
{
    // Checked before the change of directory, so that a data folder given as a relative path is
    // still found.
    if (!std::filesystem::exists(kDataFolder + "/properties/resources.xml"))
        GTEST_SKIP() << "no generated data tree in " << kDataFolder;
    // The slots this binds would outlive the application: a fresh process.
    IN_FRESH_PROCESS({
        char previous[4096] = {0};
        ASSERT_NE(nullptr, getcwd(previous, sizeof previous));
        ASSERT_EQ(0, chdir(kDataFolder.c_str()));
        {
            ArtApp app;
            ASSERT_TRUE(app.mResourceManager->ReadManifestFile("properties/resources.xml"));
            ASSERT_TRUE(app.mResourceManager->LoadGroup("Game"))
                << app.mResourceManager->FirstErrorText();
            ASSERT_TRUE(BindGameResources(app.mResourceManager));

            AnimatedBackground backdrop;
            // Mode 2 with the sweep at its middle cel and every streak falling.
            backdrop.SetMode(2);
            Field plain;
            {
                Vell::Graphics g(&plain.image);
                backdrop.Draw(&g);
            }
            backdrop.Sweep.Active = 1;
            backdrop.Sweep.Cel = 14;
            for (int i = 0; i < AnimatedBackground::kStreakCount; i++) {
                // Sets the streaks going directly instead of stepping through their waits. They
                // are spread down the field, streak 0 at 40 and streak 16 at 40 + 25 * 16 = 440.
                backdrop.Streaks[i].Active = 1;
                backdrop.Streaks[i].Y = 40.0f + 25 * i;
            }
            Field lit;
            {
                Vell::Graphics g(&lit.image);
                backdrop.Draw(&g);
            }
            lit.Save("backdrop_mode2");
            long plainSum = 0, litSum = 0;
            for (int y = 0; y < 600; y += 2)
                for (int x = 0; x < 800; x += 2) {
                    // Every second pixel each way is enough here: 400 * 300 = 120000 samples of at
                    // most 765 add up to 91800000, which fits even a 32-bit long. Lights drawn
                    // behind a covering picture would leave the two sums equal, so the lit sum
                    // must be the larger.
                    plainSum += Field::Brightness(plain.At(x, y));
                    litSum += Field::Brightness(lit.At(x, y));
                }
            EXPECT_GT(plainSum, 0);
            EXPECT_GT(litSum, plainSum);

            // Mode 1 with a flash: clouds and lightning behind the picture.
            backdrop.SetMode(1);
            backdrop.Lightning.Visible = 1;
            backdrop.Lightning.Alpha = 255;
            backdrop.Lightning.X = 200;
            backdrop.Lightning.ImageChoice = 1;
            backdrop.Cloud1.X = 300;
            backdrop.Cloud2.X = -500;
            Field storm;
            {
                Vell::Graphics g(&storm.image);
                backdrop.Draw(&g);
            }
            storm.Save("backdrop_mode1");
            EXPECT_NE(0xFF000000u, storm.At(400, 300));

            // Mode 0: the still picture under ten trails of particles.
            gParticleSystem.DeleteAll();
            for (int i = 0; i < 10; i++)
                gParticleSystem.SpawnEmitter();
            backdrop.SetMode(0);
            for (int i = 0; i < 120; i++)
                backdrop.Update();
            Field still;
            {
                Vell::Graphics g(&still.image);
                backdrop.Draw(&g);
            }
            still.Save("backdrop_mode0");
            EXPECT_NE(0xFF000000u, still.At(400, 300));
            gParticleSystem.DeleteAll();
        }
        EXPECT_EQ(0, chdir(previous));
    });
}

TEST(BackdropRealArtTest, TheTitleHidesWhatLiesUnderIt)
{
    if (!std::filesystem::exists(kDataFolder + "/properties/resources.xml"))
        GTEST_SKIP() << "no generated data tree in " << kDataFolder;
    // The inner block ends the title and then the application before the directory is put back, so
    // their destructors still run in the data folder.
    IN_FRESH_PROCESS({
        char previous[4096] = {0};
        ASSERT_NE(nullptr, getcwd(previous, sizeof previous));
        ASSERT_EQ(0, chdir(kDataFolder.c_str()));
        {
            ArtApp app;
            ASSERT_TRUE(app.mResourceManager->ReadManifestFile("properties/resources.xml"));
            ASSERT_TRUE(app.mResourceManager->LoadGroup("Game"))
                << app.mResourceManager->FirstErrorText();
            ASSERT_TRUE(BindGameResources(app.mResourceManager));
            // The title's picture covers the screen, so it need not clear it
            // first: the same title over black and over magenta.
            EXPECT_TRUE(GameImage(IMAGE_BACK)->IsOpaque());
            gParticleSystem.DeleteAll();
            TitleScreen title(&app);
            title.Resize(0, 0, 800, 600);
            Field black;
            Field magenta(0xFFFF00FF);
            for (Field* field : {&black, &magenta}) {
                // Both draws use the same title with no update between them and no particles
                // alive, so a difference can come only from the fill underneath.
                Vell::Graphics g(&field->image);
                title.Draw(&g);
            }
            black.Save("title");
            int differing = 0;
            for (int i = 0; i < 800 * 600; i++)
                differing += black.image.GetBits()[i] != magenta.image.GetBits()[i];
            EXPECT_EQ(0, differing);
            EXPECT_NE(0xFF000000u, black.At(400, 300));
        }
        EXPECT_EQ(0, chdir(previous));
    });
}

// Checks drawing by changed parts against a full repaint, frame by frame. The parts field carries
// its picture from one frame to the next, so a region the title forgets to mark as changed keeps
// old pixels and shows up as a difference.
TEST(BackdropRealArtTest, TheTitleDrawnWhereItsParticlesChangedIsTheTitleDrawnWhole)
{
    if (!std::filesystem::exists(kDataFolder + "/properties/resources.xml"))
        GTEST_SKIP() << "no generated data tree in " << kDataFolder;
    IN_FRESH_PROCESS({
        char previous[4096] = {0};
        ASSERT_NE(nullptr, getcwd(previous, sizeof previous));
        ASSERT_EQ(0, chdir(kDataFolder.c_str()));
        {
            ArtApp app;
            ASSERT_TRUE(app.mResourceManager->ReadManifestFile("properties/resources.xml"));
            ASSERT_TRUE(app.mResourceManager->LoadGroup("Game"))
                << app.mResourceManager->FirstErrorText();
            ASSERT_TRUE(BindGameResources(app.mResourceManager));
            gParticleSystem.DeleteAll();
            srand(29);
            for (int i = 0; i < TitleScreen::MenuEmitters; ++i)
                gParticleSystem.SpawnEmitter();
            Vell::WidgetManager& manager = *app.mWidgetManager;
            manager.SetSize(800, 600);
            Field parts;
            Field whole;
            TitleScreen title(&app);
            title.Resize(0, 0, 800, 600);
            manager.AttachChild(&title);
            // Each frame is drawn in the changed parts over the last one, then
            // whole on a screen of its own: the two are the same.
            for (int frame = 0; frame < 80; ++frame) {
                // One tick for both paintings: a second tick before the whole picture would move
                // the particles on, and the two could not match.
                manager.TickWidgets();
                manager.mScreenImage = &parts.image;
                // The first frame has no earlier picture in the parts field to build on, so only
                // frames from 1 on are painted as keeping the last one.
                manager.mScreenKeepsFrames = frame > 0;
                manager.PaintScreen();
                manager.mScreenImage = &whole.image;
                manager.mScreenKeepsFrames = false;
                // Must come after the parts have been painted. Marking the whole tree earlier
                // would make that painting a full one too, and the comparison would prove nothing.
                manager.DirtyWholeTree();
                manager.PaintScreen();
                int differing = 0;
                for (int i = 0; i < 800 * 600; i++)
                    differing += parts.image.GetBits()[i] != whole.image.GetBits()[i];
                // Stops at the first frame that differs, because later frames are painted over the
                // faulty one and would only repeat the difference.
                ASSERT_EQ(0, differing) << "frame " << frame;
            }
            parts.Save("title_in_parts");
            manager.DetachChild(&title);
            manager.mScreenImage = nullptr;
            gParticleSystem.DeleteAll();
        }
        EXPECT_EQ(0, chdir(previous));
    });
}

TEST(BackdropRealArtTest, TheBackdropSaysWhenItHidesWhatLiesUnderIt)
{
    if (!std::filesystem::exists(kDataFolder + "/properties/resources.xml"))
        GTEST_SKIP() << "no generated data tree in " << kDataFolder;
    IN_FRESH_PROCESS({
        char previous[4096] = {0};
        ASSERT_NE(nullptr, getcwd(previous, sizeof previous));
        ASSERT_EQ(0, chdir(kDataFolder.c_str()));
        {
            ArtApp app;
            ASSERT_TRUE(app.mResourceManager->ReadManifestFile("properties/resources.xml"));
            ASSERT_TRUE(app.mResourceManager->LoadGroup("Game"))
                << app.mResourceManager->FirstErrorText();
            ASSERT_TRUE(BindGameResources(app.mResourceManager));

            // Every mode's picture fills the field; in mode 1 the two cloud
            // layers one field apart do, wherever the scroll stands.
            struct Case {
                int mode;
                // Left edges of the two clouds, each covering the 800 columns from its X. At 300
                // and -500 they meet between columns 299 and 300. At 801 and 1 the first is off
                // the right edge and column 0 is bare, while at -799 and 1 the first still covers
                // column 0. At 100 and 1000 columns 0 to 99 are bare.
                int cloud1;
                int cloud2;
                // The one expected answer for both checks below: what the backdrop says of itself
                // and what its pixels show.
                bool hides;
            };
            const Case cases[] = {{0, 0, -800, true},   {2, 0, -800, true}, {1, 0, -800, true},
                                  {1, 300, -500, true}, {1, 801, 1, false}, {1, -799, 1, true},
                                  {1, 100, 1000, false}};
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message()
                             << "mode " << c.mode << " clouds at " << c.cloud1 << ", " << c.cloud2);
                // A new backdrop for each case, so no scroll or flash state carries over from the
                // one before.
                AnimatedBackground backdrop;
                backdrop.SetMode(c.mode);
                backdrop.Cloud1.X = c.cloud1;
                backdrop.Cloud2.X = c.cloud2;
                // The flash is on and partly transparent in every case, so the answer has to hold
                // with it in the picture as well.
                backdrop.Lightning.Visible = 1;
                backdrop.Lightning.Alpha = 200;
                backdrop.Lightning.X = 500;
                EXPECT_EQ(c.hides, backdrop.PaintsOpaquely(800, 600));
                // Claiming cover that is not there would leave old pixels on the screen, so the
                // claim is held against two real drawings.
                EXPECT_EQ(c.hides, HidesWhatLiesUnder(backdrop));
            }
            // A larger area than the pictures is never covered.
            AnimatedBackground backdrop;
            EXPECT_FALSE(backdrop.PaintsOpaquely(801, 600));
            EXPECT_FALSE(backdrop.PaintsOpaquely(800, 601));
        }
        EXPECT_EQ(0, chdir(previous));
    });
}
#endif
