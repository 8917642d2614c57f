// The level start screen: level loading and the reveal of the brick types.
#include "game/screens/LevelStartScreen.h"

#include "common/AnimatedBackground.h"
#include "common/IntToString.h"
#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/media/Color.h"
#include "framework/media/Graphics.h"
#include "framework/media/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/dialogs/MessageDialogs.h"
#include "game/level/GameLevelData.h"
#include "game/play/BrickSprites.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteManager.h"
#include "game/screens/Board.h"
#include "game/screens/ScoreLine.h"
#include "platform/kernel32/Kernel32.h"

namespace Tessarine {
using namespace Common;

namespace {

const char kBrickPrefix[] = "brick";
// sizeof counts the terminating zero, so one is taken off, which leaves 5.
const size_t kBrickPrefixLength = sizeof kBrickPrefix - 1;
const char kNoType[] = "none";
const char kUnreadableLevelText[] = "Could not read level \"%s\".";

// Tests the name of the sprite itself, while the reveal groups bricks by the name of their object.
bool IsBrickSprite(const Sprite* sprite)
{
    return LevelModel::IsBrickName(sprite->Name);
}

bool FileExists(const std::string& path)
{
    // Succeeds for anything that exists at the path, including a directory; it does not show that
    // the file can be opened.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void ReportUnreadableLevel(GameApp* app, const std::string& path)
{
    ShowTextMessage(
        app, nullptr,
        Vell::FormatString(kUnreadableLevelText, Vell::PathFileName(path, false).c_str()), 0);
}

// The song of a level by its backdrop.
int SongOfBackdrop(int mode)
{
    // Modes other than 1 and 2 all share the third song.
    switch (mode) {
    case 1:
        return SONG_LEVEL1;
    case 2:
        return SONG_LEVEL2;
    default:
        return SONG_LEVEL3;
    }
}

}  // namespace

LevelStartScreen::LevelStartScreen(GameApp* app)
    : mApp(app),
      State(ShowingTypes),
      StepCountdown(kUpdatesPerStep),
      RevealActive(false),
      RevealStep(0),
      CurrentType(kNoType),
      BoardCreated(false)
{
}

LevelStartScreen::~LevelStartScreen() {}

LevelStartScreen* LevelStartScreen::Open(GameApp* app)
{
    LevelStartScreen* screen = new LevelStartScreen(app);
    app->mLevelStartScreen = screen;
    // Each attempt in custom mode takes one path off the queue, so the loop must end. With a
    // damaged file followed by a good one, the first is reported and the second opens; if the
    // damaged one was the last, the result is null. Outside custom mode the first failure ends it,
    // since a retry would build the same path.
    while (!screen->StartSequence()) {
        ReportUnreadableLevel(app, screen->LevelFilePath);
        if (!app->CustomMode || app->CustomLevelQueue.empty()) {
            app->mLevelStartScreen = nullptr;
            // The screen has not been shown yet, so it is deleted directly instead of being closed
            // through the application.
            delete screen;
            if (app->CurrentSong != SONG_MENU)
                app->SwitchSong(SONG_MENU);
            return nullptr;
        }
    }
    app->ShowScreen(screen);
    return screen;
}

bool LevelStartScreen::StartSequence()
{
    // The old brick templates and all sprites go before the new level is read. Templates that are
    // not bricks survive from level to level and are only made inactive.
    RemoveBrickObjects();
    gSpriteManager.Clear();
    for (ObjectTemplate* object : gLevelData.Objects)
        object->Active = 0;
    return LoadLevel();
}

void LevelStartScreen::RemoveBrickObjects()
{
    // Here the prefix is compared with its letter case: "Brick..." objects
    // stay, only made inactive below.
    ObjectList& objects = gLevelData.Objects;
    // erase returns the next position, so the iterator is advanced by hand only when the object
    // stays. A name shorter than five letters never matches, since compare then sees a shorter
    // string.
    for (auto it = objects.begin(); it != objects.end();) {
        ObjectTemplate* object = *it;
        if (object->Name.compare(0, kBrickPrefixLength, kBrickPrefix) == 0) {
            object->Active = 0;
            delete object;
            it = objects.erase(it);
        } else {
            ++it;
        }
    }
}

bool LevelStartScreen::LoadLevel()
{
    std::string path;
    if (mApp->CustomMode) {
        if (!mApp->CustomLevelQueue.empty()) {
            path = mApp->CustomLevelQueue.front();
            // The path leaves the queue before the file is read, so a damaged level is not tried
            // again.
            mApp->CustomLevelQueue.pop_front();
        }
    } else {
        // Scene 2, level 7 gives data\level2_7.vel.
        path = "data\\level" + IntToString(mApp->Scene) + "_" + IntToString(mApp->Level) + ".vel";
    }
    LevelFilePath = path;
    // A missing file gives a level without bricks. A damaged one must not
    // pass as an empty level that is cleared at once; the read keeps nothing
    // of it.
    if (!gLevelData.ReadLevel(path) && FileExists(path))
        return false;

    for (ObjectTemplate* object : gLevelData.Objects) {
        if (!LevelModel::IsBrickName(object->Name))
            continue;
        object->Visible = 0;  // until its type is revealed
        BrickSprites::Create(object);
    }

    // The fade-out runs even when the level's song is the one playing.
    mApp->SwitchSong(SongOfBackdrop(gAnimatedBackground.Mode));
    return true;
}

std::string LevelStartScreen::NextHiddenType()
{
    // The first hidden brick in sprite order decides which type comes next. RevealType then makes
    // every brick of that name visible, so the search moves on to another type each time and
    // finally returns "none".
    for (Sprite* sprite : gSpriteManager.AllSprites) {
        if (IsBrickSprite(sprite) && sprite->Object != nullptr && sprite->Object->Visible == 0)
            return sprite->Object->Name;
    }
    return kNoType;
}

void LevelStartScreen::RevealType(const std::string& name)
{
    if (name == kNoType)
        return;
    for (Sprite* sprite : gSpriteManager.AllSprites) {
        if (IsBrickSprite(sprite) && sprite->Object != nullptr && sprite->Object->Name == name)
            sprite->Object->Visible = 1;
    }
}

void LevelStartScreen::Update()
{
    Vell::Widget::Update();
    gAnimatedBackground.Update();
    gLevelData.AnimateObjects();

    if (State == ShowingTypes) {
        // One update picks the type and the next 30 run its flare, 15 steps of two updates, so a
        // type takes 31. With two types, update 63 finds nothing left to show and update 64 starts
        // the board.
        if (!RevealActive) {
            CurrentType = NextHiddenType();
            if (CurrentType == kNoType) {
                State = AllTypesShown;
            } else {
                RevealActive = true;
                RevealStep = 0;
                mApp->PlayEffect(GameSound(SOUND_BRICKAPPEAR));
            }
        } else {
            StepCountdown--;
            if (StepCountdown == 0) {
                StepCountdown = kUpdatesPerStep;
                RevealStep++;
            }
            // Step 15 reveals the bricks and is reset below within the same update, so Draw only
            // ever sees steps 0 to 14, which are the flare's 15 cels.
            if (RevealStep == kRevealSteps)
                RevealType(CurrentType);
            if (RevealStep > kRevealSteps - 1) {
                RevealStep = 0;
                RevealActive = false;
            }
        }
    } else if (State == AllTypesShown) {
        State = BoardStarted;
        // The automatic start takes the same path as a mouse release; the handler does not read
        // its arguments.
        OnMouseUp(1, 1, 1);
    }
    RequestRedraw();
}

void LevelStartScreen::OnMouseUp(int x, int y, int clickCode)
{
    // A click and the automatic start can both arrive here; the flag lets only the first one
    // create a board.
    if (BoardCreated)
        return;
    BoardCreated = true;

    Board* board = new Board(mApp);
    mApp->mBoard = board;
    mApp->ShowScreen(board);

    // The board is already on show when this screen closes. mApp is still read afterwards, so the
    // screen's deletion must not happen at once.
    mApp->CloseScreen(this);
    mApp->mLevelStartScreen = nullptr;

    // A click may cut the reveal short, so the bricks still hidden are shown here; otherwise they
    // would stay invisible during play.
    for (Sprite* sprite : gSpriteManager.AllSprites) {
        if (IsBrickSprite(sprite) && sprite->Object != nullptr)
            sprite->Object->Visible = 1;
    }
}

void LevelStartScreen::Draw(Vell::Graphics* g)
{
    g->SetColor(Vell::Color(0, 0, 0));
    g->FillRect(0, 0, mWidth, mHeight);
    gAnimatedBackground.Draw(g);

    if (State == ShowingTypes && RevealActive) {
        Vell::Image* flare = GameImage(IMAGE_FLAREBRICK);
        // Without the flare image only the drawing is skipped; the reveal keeps its timing,
        // because Update counts the steps.
        if (flare != nullptr) {
            for (Sprite* sprite : gSpriteManager.AllSprites) {
                if (!IsBrickSprite(sprite) || sprite->Object == nullptr ||
                    sprite->Object->Name != CurrentType)
                    continue;
                // Centres one cel of the flare on the brick. For a brick 40 wide and a cel 64 wide
                // the offset is 20 - 32, so the flare starts 12 to the left of the brick.
                int x = (int)(sprite->X + (float)(sprite->Width / 2 - flare->CelWidth() / 2));
                int y = (int)(sprite->Y + (float)(sprite->Height / 2 - flare->CelHeight() / 2));
                g->DrawCel(flare, x, y, RevealStep);
            }
        }
    }

    // Sprites come after the flare, so bricks already on show lie over its edges.
    gSpriteManager.Draw(g);
    g->DrawImage(GameImage(IMAGE_HINTBAR), 0, 0);
    DrawScoreLine(g, true);
}

}  // namespace Tessarine
