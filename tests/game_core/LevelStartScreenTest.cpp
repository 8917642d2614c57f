// The level start screen: which file it loads, the reveal of the brick types
// with their sounds, the start of the Board, brick radii and the level song.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/AnimatedBackground.h"
#include "framework/media/MusicInterface.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/level/GameLevelData.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteManager.h"
#include "game/screens/Board.h"
#include "game/screens/LevelStartScreen.h"
#include "support/TestFolder.h"
#include "tests/game_core/LevelFileFixture.h"

using namespace Tessarine;
using namespace Common;

using levelfixture::LevelBytes;
using levelfixture::Named;

namespace {

// Opens the level start screen on level files written into a temporary folder, steps it by hand
// and checks the sprites, sounds, messages and songs that result. LevelStartApp records sounds and
// dialog texts and plugs in a RecordingMusic, which logs fades as SongEvents in call order so that
// whole sequences can be compared. The fixture makes the temporary folder the working one, so the
// relative data folder is found there, and clears the global level objects and sprites afterwards
// because they outlive a test. A test writes its level first, then calls Open(), then drives the
// screen with Update() or OnMouseUp().
struct SongEvent {
    bool in;
    int song;
    bool operator==(const SongEvent& other) const { return in == other.in && song == other.song; }
};

class RecordingMusic : public Vell::MusicInterface {
public:
    // Speed and looping are checked here as each call arrives, so every test that opens a screen
    // covers them; only direction and song go into the log.
    void FadeSongIn(int songId, int offset, double speed, bool noLoop) override
    {
        events.push_back({true, songId});
        EXPECT_EQ(0.002, speed);
        EXPECT_FALSE(noLoop);
    }
    void FadeSongOut(int songId, bool stopWhenSilent, double speed) override
    {
        events.push_back({false, songId});
        EXPECT_TRUE(stopWhenSilent);
        EXPECT_EQ(0.002, speed);
    }
    std::vector<SongEvent> events;
};

class LevelStartApp : public GameApp {
public:
    LevelStartApp()
    {
        mMusicInterface = &music;
        // Messages return at once: the nested loop is not run here.
        mLeaveStep = true;
    }
    // The music member is destroyed before the base class destructor runs, so the pointer is
    // cleared here to keep that destructor from reaching a dead object.
    ~LevelStartApp() override { mMusicInterface = nullptr; }
    void PlayEffect(int soundId) override { sounds.push_back(soundId); }
    using GameApp::RegisterDialog;
    // Notes the text before handing the dialog on, so it is kept whatever becomes of the dialog.
    // The using line above keeps any other overloads of the base visible, which this override
    // would otherwise hide.
    void RegisterDialog(int dialogId, Vell::Dialog* dialog) override
    {
        messages.push_back(dialog->mDialogLines);
        GameApp::RegisterDialog(dialogId, dialog);
    }
    RecordingMusic music;
    std::vector<int> sounds;
    std::vector<std::string> messages;
};

ObjectTemplate Brick(const std::string& name, float x = 100, float y = 100)
{
    ObjectTemplate brick = Named(name, "IMAGE_BRICK_AA_001");
    brick.X = x;
    brick.Y = y;
    brick.Width = 48;
    brick.Height = 16;
    return brick;
}

class LevelStartScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder.Path("data"));
        // The old folder is saved before the change so that TearDown can return to it. A failed
        // ASSERT in SetUp keeps the test body from running.
        ASSERT_NE(nullptr, getcwd(previousFolder, sizeof previousFolder));
        ASSERT_EQ(0, chdir(folder.Root().c_str()));
        gLevelData.BuildImageMap();
        // Scene 1 and level 1 make level1_1.vel the file a test gets unless it sets something
        // else.
        app.Scene = 1;
        app.Level = 1;
        // The backdrop is global, so each test starts it from the same mode instead of what the
        // last one left.
        gAnimatedBackground.SetMode(2);
    }
    void TearDown() override
    {
        // The test owns the Board that the screen started. Where none was started the pointer is
        // null, and deleting null does nothing.
        delete app.mBoard;
        app.mBoard = nullptr;
        gLevelData.ClearObjects();
        gSpriteManager.Clear();
        // Leaves the temporary folder while the TestFolder member still exists, as members are
        // destroyed after TearDown.
        EXPECT_EQ(0, chdir(previousFolder));
    }

    void WriteLevel(const std::string& name, int templateSet,
                    const std::vector<ObjectTemplate>& objects)
    {
        folder.WriteText("data/" + name, LevelBytes(templateSet, objects));
    }

    // Gives null when the level cannot be read; otherwise the same screen is also found in
    // app.mLevelStartScreen.
    LevelStartScreen* Open() { return LevelStartScreen::Open(&app); }

    // Ends the open screen as the test's owner, before opening the next.
    void CloseScreen()
    {
        // Detached before it is deleted, so that the widget manager is not left with a pointer to
        // a dead widget; the app's pointer is cleared for the same reason.
        app.mWidgetManager->DetachChild(app.mLevelStartScreen);
        delete app.mLevelStartScreen;
        app.mLevelStartScreen = nullptr;
    }

    // Keeps the order of AllSprites, so comparing the result checks the order of the sprites as
    // well as their names.
    std::vector<std::string> SpriteNames()
    {
        std::vector<std::string> names;
        for (Sprite* sprite : gSpriteManager.AllSprites)
            names.push_back(sprite->Name);
        return names;
    }

    // Finds the first match only, and gives null if there is none; callers that use the result
    // directly must know that the name is in the level.
    Sprite* SpriteNamed(const std::string& name)
    {
        for (Sprite* sprite : gSpriteManager.AllSprites)
            if (sprite->Name == name)
                return sprite;
        return nullptr;
    }

    TestFolder folder{"game_core_levelstart"};
    char previousFolder[4096] = {0};
    LevelStartApp app;
};

}  // namespace

TEST_F(LevelStartScreenTest, BuiltInLevelIsNamedBySceneAndLevel)
{
    // Two-digit numbers for both scene and level show that each is written out in full, on either
    // side of the underscore.
    WriteLevel("level10_10.vel", 1, {Brick("brick_aa_001")});
    app.Scene = 10;
    app.Level = 10;
    LevelStartScreen* screen = Open();
    EXPECT_EQ(screen, app.mLevelStartScreen);
    EXPECT_EQ((std::vector<std::string>{"brick_aa_001"}), SpriteNames());
    // The sprites exist as soon as the screen is open, but their objects stay hidden until the
    // reveal reaches their type.
    EXPECT_EQ(0, gLevelData.Objects.front()->Visible);
    EXPECT_EQ(800, screen->mWidth);
    EXPECT_EQ(600, screen->mHeight);
    EXPECT_EQ(screen, app.mWidgetManager->mFocusWidget);
}

TEST_F(LevelStartScreenTest, CustomModeTakesTheFrontOfTheQueue)
{
    std::string first = folder.WriteText("mine.lvq", LevelBytes(2, {Brick("brick_cc_018")}));
    app.CustomMode = true;
    // The second path leads nowhere, which does not matter here: opening takes one entry off the
    // front and leaves the rest for later levels.
    app.CustomLevelQueue = {first, "/nowhere/second.lvq"};
    Open();
    EXPECT_EQ((std::vector<std::string>{"brick_cc_018"}), SpriteNames());
    ASSERT_EQ(1u, app.CustomLevelQueue.size());
    EXPECT_EQ("/nowhere/second.lvq", app.CustomLevelQueue.front());
}

TEST_F(LevelStartScreenTest, TypesAreRevealedInFileOrderThirtyUpdatesAfterTheirSound)
{
    // brick_bb_001 comes twice, on both sides of another type, to show that a type is revealed
    // once, at its first place in the file.
    WriteLevel("level1_1.vel", 1,
               {Brick("brick_bb_001"), Brick("brick_aa_001"), Brick("brick_bb_001"),
                Brick("brick_cc_001")});
    LevelStartScreen* screen = Open();
    std::vector<std::string> soundTypes;
    std::vector<int> soundUpdates;
    std::vector<int> shownUpdates;
    int boardUpdate = -1;
    std::vector<std::string> shown;
    // The limit only ends the loop if the Board does not start. If the first sound comes in update
    // 1, the reveals fall in 31, 62 and 93, the later sounds in 32 and 63, and the Board starts in
    // 95.
    for (int update = 1; update <= 200 && boardUpdate < 0; update++) {
        size_t soundsBefore = app.sounds.size();
        std::vector<std::string> visibleBefore;
        for (Sprite* sprite : gSpriteManager.AllSprites)
            if (sprite->Object->Visible)
                visibleBefore.push_back(sprite->Name);
        screen->Update();
        if (app.sounds.size() > soundsBefore) {
            soundUpdates.push_back(update);
            soundTypes.push_back(screen->CurrentType);
            EXPECT_EQ(GameSound(SOUND_BRICKAPPEAR), app.sounds.back());
        }
        // Leaves before the scan below, so that bricks shown by the start of the Board are not
        // taken for reveals.
        if (app.mBoard != nullptr) {
            boardUpdate = update;
            break;
        }
        for (Sprite* sprite : gSpriteManager.AllSprites) {
            // Compares by name, not by sprite, so a second brick of a type already in view does
            // not count as new.
            bool was = std::find(visibleBefore.begin(), visibleBefore.end(), sprite->Name) !=
                       visibleBefore.end();
            if (sprite->Object->Visible && !was) {
                // Two sprites of one name can turn visible in the same update, and only the first
                // of them is recorded.
                if (std::find(shown.begin(), shown.end(), sprite->Name) == shown.end()) {
                    shown.push_back(sprite->Name);
                    shownUpdates.push_back(update);
                }
            }
        }
    }
    EXPECT_EQ((std::vector<std::string>{"brick_bb_001", "brick_aa_001", "brick_cc_001"}),
              soundTypes);
    EXPECT_EQ(soundTypes, shown);
    ASSERT_EQ(3u, soundUpdates.size());
    ASSERT_EQ(3u, shownUpdates.size());
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(soundUpdates[i] + 30, shownUpdates[i]) << i;
    // The next type starts one update after the last was shown.
    EXPECT_EQ(shownUpdates[0] + 1, soundUpdates[1]);
    // One update finds no hidden type, the next starts the Board.
    EXPECT_EQ(shownUpdates[2] + 2, boardUpdate);
    EXPECT_EQ(nullptr, app.mLevelStartScreen);
    EXPECT_EQ(app.mBoard, app.mWidgetManager->mFocusWidget);
}

TEST_F(LevelStartScreenTest, ALevelWithoutBricksStartsTheBoardOnTheSecondUpdate)
{
    // A missing file still opens a screen, without bricks, unlike a file that is there but cannot
    // be read.
    LevelStartScreen* screen = Open();  // no file at all
    screen->Update();
    EXPECT_EQ(nullptr, app.mBoard);
    screen->Update();
    EXPECT_NE(nullptr, app.mBoard);
    EXPECT_TRUE(app.sounds.empty());
}

TEST_F(LevelStartScreenTest, AMouseReleaseStartsTheBoardAtOnceAndOnlyOnce)
{
    WriteLevel("level1_1.vel", 1, {Brick("brick_aa_001"), Brick("brick_bb_001")});
    for (int clickCode : {1, -1, 3}) {
        // The Board of the round before was detached at the end of that round, so it can be
        // deleted here; the last one is left to TearDown.
        delete app.mBoard;
        app.mBoard = nullptr;
        LevelStartScreen* screen = Open();
        screen->Update();
        // Released after a single update, long before the 30 that the first reveal takes, so the
        // bricks seen below were shown by the click.
        screen->OnMouseUp(400, 300, clickCode);
        Board* board = app.mBoard;
        ASSERT_NE(nullptr, board);
        EXPECT_EQ(nullptr, app.mLevelStartScreen);
        for (Sprite* sprite : gSpriteManager.AllSprites)
            EXPECT_EQ(1, sprite->Object->Visible) << sprite->Name;
        // The screen is used again after the app has dropped its pointer, so starting the Board
        // must not destroy the screen on the spot. Later clicks and updates must leave the same
        // Board in place.
        screen->OnMouseUp(1, 1, 1);
        screen->Update();
        screen->Update();
        EXPECT_EQ(board, app.mBoard);
        app.mWidgetManager->DetachChild(board);
    }
}

TEST_F(LevelStartScreenTest, BrickCodesGiveRadii)
{
    // Covers each code with a radius of its own, one without, and "brick_a", which is too short to
    // hold a two-letter code and must get -1 like other bricks.
    WriteLevel("level1_1.vel", 1,
               {Brick("brick_ff_003"), Brick("brick_gg_001"), Brick("brick_hh_001"),
                Brick("brick_ii_001"), Brick("brick_aa_001"), Brick("brick_a")});
    Open();
    EXPECT_EQ(15.0f, SpriteNamed("brick_ff_003")->Radius);
    EXPECT_EQ(5.0f, SpriteNamed("brick_gg_001")->Radius);
    EXPECT_EQ(5.0f, SpriteNamed("brick_hh_001")->Radius);
    EXPECT_EQ(5.0f, SpriteNamed("brick_ii_001")->Radius);
    EXPECT_EQ(-1.0f, SpriteNamed("brick_aa_001")->Radius);
    EXPECT_EQ(-1.0f, SpriteNamed("brick_a")->Radius);
}

TEST_F(LevelStartScreenTest, TemplateSetChoosesTheSong)
{
    struct Case {
        int templateSet;
        int song;
    };
    const Case cases[] = {{1, 1}, {2, 2}, {3, 3}};
    for (const Case& c : cases) {
        WriteLevel("level1_1.vel", c.templateSet, {Brick("brick_aa_001")});
        app.music.events.clear();
        // Read before opening, because the fade out names the song that was current until then: in
        // the second round that is 1, left by the first.
        int before = app.CurrentSong;
        Open();
        EXPECT_EQ((std::vector<SongEvent>{{false, before}, {true, c.song}}), app.music.events)
            << c.templateSet;
        EXPECT_EQ(c.song, app.CurrentSong);
        CloseScreen();
    }
    // A missing file keeps the backdrop, and so the song (faded out and in).
    app.Level = 9;
    // Level 9 has no file, so the set of the last case stays in force and song 3 is both faded out
    // and faded in.
    app.music.events.clear();
    Open();
    EXPECT_EQ((std::vector<SongEvent>{{false, 3}, {true, 3}}), app.music.events);
}

TEST_F(LevelStartScreenTest, PreviousBricksAreRemovedButCapitalisedOnesOnlyMadeInactive)
{
    WriteLevel("level1_1.vel", 1, {Brick("brick_aa_001"), Brick("Brick_bb_002")});
    // An object that is not a brick, put there before the level is read. It gets no sprite, as the
    // next check shows.
    gLevelData.NewObject()->Name = "paddlemiddle";
    Open();
    EXPECT_EQ((std::vector<std::string>{"brick_aa_001", "Brick_bb_002"}), SpriteNames());
    CloseScreen();
    WriteLevel("level1_2.vel", 1, {Brick("brick_cc_003")});
    app.Level = 2;
    Open();
    std::vector<std::string> objects;
    // The sign tells active from inactive. brick_aa_001 is gone altogether, while the paddle and
    // the capitalised brick are still listed but switched off, ahead of the new level's brick.
    for (ObjectTemplate* object : gLevelData.Objects)
        objects.push_back(object->Name + (object->Active ? "+" : "-"));
    EXPECT_EQ((std::vector<std::string>{"paddlemiddle-", "Brick_bb_002-", "brick_cc_003+"}),
              objects);
}

// A file cut inside its last record's name: there, but not readable whole.
std::string CutShortLevel()
{
    std::string whole = LevelBytes(2, {Brick("brick_aa_001")});
    std::string last = levelfixture::Records({Brick("brick_bb_002")});
    const size_t keptOfLast = 22 + 3;  // up to and into the name
    // Joins a header that counts two records, the first record whole, and 25 bytes of the second.
    // substr(8) drops the two four-byte numbers of the first level's own header, and the cut
    // leaves "bri" of the second name.
    return LevelBytes(2, 2, {}) + whole.substr(8) + last.substr(0, keptOfLast);
}

TEST_F(LevelStartScreenTest, DamagedCustomLevelsAreReportedAndSkippedForTheNextTicked)
{
    std::string cut = folder.WriteText("cut.lvq", CutShortLevel());
    // An empty file exists, so it is reported as damaged, where a missing one would open as a
    // level without bricks.
    std::string empty = folder.WriteText("empty.lvq", "");
    // A brick the ball would pass through, so the level could not be cleared.
    std::string nowhere = folder.WriteText(
        "nowhere.lvq",
        LevelBytes(3, {Brick("brick_cc_018"), Brick("brick_cc_019", std::nanf(""), 100)}));
    std::string good = folder.WriteText("good.lvq", LevelBytes(3, {Brick("brick_cc_018")}));
    app.CustomMode = true;
    app.CustomLevelQueue = {cut, empty, nowhere, good};
    app.CurrentSong = SONG_MENU;
    LevelStartScreen* screen = Open();
    ASSERT_NE(nullptr, screen);
    // One message for each damaged file, in queue order, with the file name but not its folder.
    EXPECT_EQ((std::vector<std::string>{"Could not read level \"cut.lvq\".",
                                        "Could not read level \"empty.lvq\".",
                                        "Could not read level \"nowhere.lvq\"."}),
              app.messages);
    // Only the good level's brick is left, and it plays as a custom level.
    EXPECT_EQ((std::vector<std::string>{"brick_cc_018"}), SpriteNames());
    // cut.lvq and nowhere.lvq each hold a readable record before the bad one, so a count of one
    // shows that nothing from a refused file was kept.
    ASSERT_EQ(1u, gLevelData.Objects.size());
    EXPECT_TRUE(app.CustomMode);
    EXPECT_TRUE(app.CustomLevelQueue.empty());
    EXPECT_EQ(3, app.CurrentSong);
}

TEST_F(LevelStartScreenTest, ALevelThatDoesNotReadEndsTheLevelStartBackInTheMenus)
{
    struct Case {
        const char* what;
        bool custom;
    };
    for (const Case& c : {Case{"built-in", false}, Case{"the last custom", true}}) {
        SCOPED_TRACE(c.what);
        WriteLevel("level1_1.vel", 1, {Brick("brick_aa_001")});
        // A good level goes first, so there are sprites, objects, a backdrop and a song that the
        // failed start has to clear away or replace.
        Open();
        CloseScreen();
        // Cleared after the good level, so the checks below see only what the failed start reports
        // and plays.
        app.messages.clear();
        app.music.events.clear();
        WriteLevel("level1_2.vel", 0, {});
        folder.WriteText("data/level1_2.vel", CutShortLevel());
        app.Level = 2;
        app.CustomMode = c.custom;
        app.CustomLevelQueue.clear();
        // The built-in file for this level is damaged too, so the name in the message shows which
        // source was read.
        if (c.custom)
            app.CustomLevelQueue = {folder.WriteText("cut.lvq", CutShortLevel())};
        EXPECT_EQ(nullptr, Open());
        EXPECT_EQ(nullptr, app.mLevelStartScreen);
        EXPECT_EQ(nullptr, app.mBoard);
        ASSERT_EQ(1u, app.messages.size());
        EXPECT_EQ(c.custom ? "Could not read level \"cut.lvq\"."
                           : "Could not read level \"level1_2.vel\".",
                  app.messages[0]);
        // Nothing of the level stays, the backdrop of the last one included,
        // and the menus get their song back.
        EXPECT_TRUE(gSpriteManager.AllSprites.empty());
        // Objects may stay in the list, but none of them may still be active.
        for (ObjectTemplate* object : gLevelData.Objects)
            EXPECT_EQ(0, object->Active) << object->Name;
        EXPECT_EQ(1, gAnimatedBackground.Mode);
        EXPECT_EQ((std::vector<SongEvent>{{false, 1}, {true, SONG_MENU}}), app.music.events);
        EXPECT_EQ(SONG_MENU, app.CurrentSong);
        // Put back so that the second round's good level is again the built-in level1_1.vel.
        app.Level = 1;
        app.CustomMode = false;
    }
}
