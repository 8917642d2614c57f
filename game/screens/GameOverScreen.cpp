/*
 * Plays the end of a lost game as a chain of states advanced in Update: a pause, the two picture
 * halves moving together, the text, then the heroes dialog. Draw changes no state and takes its
 * layering from the current one. A single Counter times both the pause and the text, so it goes
 * back to zero at each change of state. The level's animated background, objects and sprites are
 * shared globals that keep showing behind the picture.
 */
#include "game/screens/GameOverScreen.h"
#include "common/FieldSize.h"

#include "common/AnimatedBackground.h"
#include "framework/media/Graphics.h"
#include "framework/media/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/dialogs/HeroesDialog.h"
#include "game/level/GameLevelData.h"
#include "game/play/SpriteManager.h"
#include "game/screens/ScoreLine.h"

namespace Tessarine {
using namespace Common;

namespace {

const int kLeftEdge = 160;
const int kBaseY = 249;
const int kMirroredBaseX = 758;
const int kHeroesX = 205;
const int kDialogRaise = 20;

int LeftHalfWidth()
{
    Vell::Image* image = GameImage(IMAGE_GAMEOVER_LEFT);
    return image ? image->GetWidth() : 0;
}

}  // namespace

// The left half starts with its right edge at x = 160 whatever its width; a missing image counts
// as width 0.
GameOverScreen::GameOverScreen(GameApp* app) : mApp(app), LeftX(kLeftEdge - LeftHalfWidth()) {}

GameOverScreen::~GameOverScreen() {}

void GameOverScreen::OnMouseUp(int, int, int) {}

void GameOverScreen::OpenHeroes()
{
    auto* heroes = new HeroesDialog("tuvwx", "");
    heroes->Resize(kHeroesX, (mApp->mHeight - HeroesDialog::Height) / 2 - kDialogRaise,
                   HeroesDialog::Width, HeroesDialog::Height);
    heroes->Init(HeroesDialog::AfterGameMode);
    mApp->RegisterDialog(HeroesDialog::DialogId, heroes);
}

void GameOverScreen::Update()
{
    Widget::Update();
    gAnimatedBackground.Update();
    gLevelData.AnimateObjects();
    // The state tests are separate ifs, so a change takes effect within the same update. The 50th
    // update already moves the halves, update 289 brings RightX from 640 to 400 and counts as the
    // first of the text, and the dialog opens on update 638.
    if (State == GameOverHolding && ++Counter == HoldUpdates) {
        State = GameOverHalvesClosing;
        Counter = 0;
    }
    if (State == GameOverHalvesClosing) {
        ++LeftX;
        --RightX;
        if (RightX == MeetX) {
            State = GameOverTextShown;
            Counter = 0;
        }
    }
    if (State == GameOverTextShown && ++Counter == TextUpdates) {
        // Leaving the text state first means the dialog is opened only once.
        State = GameOverHeroesShown;
        Counter = 0;
        OpenHeroes();
    }
    RequestRedraw();
}

void GameOverScreen::Draw(Vell::Graphics* g)
{
    g->SetColor(Vell::Color::Black);
    g->FillRect(0, 0, mWidth, mHeight);
    gAnimatedBackground.Draw(g);
    gSpriteManager.Draw(g);
    g->DrawImage(GameImage(IMAGE_HINTBAR), 0, 0);
    DrawScoreLine(g, true);
    Vell::Image* base = GameImage(IMAGE_GAMEOVER_BASE);
    if (State == GameOverHolding || State == GameOverHalvesClosing) {
        // While they move, the halves are clipped to the field and lie under the base; once
        // joined, they are drawn over it.
        g->SetClipRect(0, 0, kFieldWidth, kFieldHeight);
        g->DrawImage(GameImage(IMAGE_GAMEOVER_LEFT), LeftX, LeftY);
        g->DrawImage(GameImage(IMAGE_GAMEOVER_RIGHT), RightX, RightY);
        g->ResetClipRect();
        g->DrawImage(base, 0, kBaseY);
        g->DrawImageMirrored(base, kMirroredBaseX, kBaseY);
    } else {
        g->DrawImage(base, 0, kBaseY);
        g->DrawImageMirrored(base, kMirroredBaseX, kBaseY);
        g->DrawImage(GameImage(IMAGE_GAMEOVER_LEFT), LeftX, LeftY);
        g->DrawImage(GameImage(IMAGE_GAMEOVER_RIGHT), RightX, RightY);
        g->DrawImage(GameImage(IMAGE_GAMEOVER_TEXT), TextX, TextY);
    }
}

}  // namespace Tessarine
