/*
 * Shows the stored high scores and, after a game, enters the new one. Init loads the table into
 * the shared gPlayerData and picks the mode, Draw paints rows straight from that table, and the
 * footer button closes the dialog according to the mode. Init therefore has to run before the
 * dialog is shown: until it sets a mode, the button dismisses nothing.
 */
#include "game/dialogs/HeroesDialog.h"

#include "common/IntToString.h"
#include "framework/media/Graphics.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/dialogs/DialogLook.h"
#include "game/player/PlayerData.h"
#include "game/screens/GameOverScreen.h"

namespace Tessarine {
using namespace Common;

namespace {

const char* const kFooter = "AB";
const int kNameX = 30;
const int kScoreX = 208;
const int kRankX = 308;
const int kHeadY = 60;
const int kFirstRowY = 80;
const int kRowStep = 20;
// Rows start at 80 and step by 20, so they fall at 80, 100, 120, 140 and 160; the next, at 180, is
// refused. That caps the table at five rows however many heroes are held.
const int kRowsEndY = 180;
const Vell::Color kRowColor(199, 216, 246);
const Vell::Color kNewRowColor(202, 252, 0);

}  // namespace

HeroesDialog::HeroesDialog(const std::string& header, const std::string& lines)
    : Dialog(DialogLook::BoxImage(), DialogLook::ButtonImage(), DialogId, true, header, lines,
             kFooter, Vell::DialogFooterButton)
{
    DialogLook::ApplyMargins(this, DialogLook::SideMargin);
    DialogLook::ApplyFonts(this, GameFont(FONT_CN2), GameFont(FONT_CN2), GameFont(FONT_CN2));
    DialogLook::ApplyColors(this, {ColorHeader, ColorLines, ColorButtonText});
}

void HeroesDialog::Init(int mode)
{
    // The read comes first so that the new score joins the stored table, and the write then saves
    // the merged result. Each call in AfterGameMode adds a score, so call it once per finished
    // game.
    gPlayerData.ReadHeroes(kHeroesPath);
    if (mode == AfterGameMode) {
        mMode = AfterGameMode;
        // Without a current player the score is entered under the anonymous name.
        const std::string name =
            gPlayerData.CurrentPlayer ? gPlayerData.CurrentPlayer->Name : PlayerData::AnonymousName;
        GameApp* app = TheGameApp();
        gPlayerData.AddHero(name, app ? app->Score : 0);
        gPlayerData.WriteHeroes(kHeroesPath);
    } else if (mode == ViewMode) {
        mMode = ViewMode;
    }
}

void HeroesDialog::Draw(Vell::Graphics* g)
{
    Dialog::Draw(g);
    g->SetFont(GameFont(FONT_CN2));
    g->SetColor(kCaptionColor);
    g->DrawString("JK", kNameX, kHeadY);
    g->DrawString("pq", kScoreX, kHeadY);
    g->DrawString("yz", kRankX, kHeadY);
    g->SetFont(GameFont(FONT_DEFAULT));
    int rank = 1;
    int y = kFirstRowY;
    for (const auto& hero : gPlayerData.Heroes) {
        if (y >= kRowsEndY)
            break;
        // The new entry is picked out by its position, counted from 1, not by its score, so a tie
        // highlights one row only.
        g->SetColor(rank == gPlayerData.NewHeroRank ? kNewRowColor : kRowColor);
        g->DrawString(hero->Name, kNameX, y);
        g->DrawString(IntToString(hero->Score), kScoreX, y);
        g->DrawString(IntToString(rank), kRankX, y);
        ++rank;
        y += kRowStep;
    }
}

void HeroesDialog::EndGameOver()
{
    GameApp* app = TheGameApp();
    if (!app)
        return;
    if (app->mGameOverScreen) {
        Vell::Widget* screen = app->mGameOverScreen;
        // The screen leaves the widget manager before it is queued for deletion, and clearing the
        // member makes a second call skip this block.
        app->mWidgetManager->DetachChild(screen);
        app->DeferWidgetDelete(screen);
        app->mGameOverScreen = nullptr;
    }
    // The menu song starts even when there was no game over screen to remove.
    app->SwitchSong(SONG_MENU);
}

void HeroesDialog::ButtonReleased(int id)
{
    Dialog::ButtonReleased(id);
    if (id != Vell::DialogButtonYes)
        return;
    GameApp* app = TheGameApp();
    if (mMode == AfterGameMode) {
        if (app)
            app->DismissDialog(this);
        // This runs after the dialog was dismissed, so EndGameOver must keep to the application
        // object and not touch the dialog's own members.
        EndGameOver();
    } else if (mMode == ViewMode && app) {
        app->DismissDialog(this);
    }
}

}  // namespace Tessarine
