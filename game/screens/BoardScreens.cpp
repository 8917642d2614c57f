// The screens and the dialog that the board opens when a level ends or the
// player pauses.
#include "game/screens/Board.h"

#include "framework/widgets/Dialog.h"
#include "game/app/GameApp.h"
#include "game/dialogs/PauseDialog.h"
#include "game/screens/GameOverScreen.h"
#include "game/screens/LevelCompleteScreen.h"

namespace Tessarine {

Vell::Widget* Board::CreateLevelCompleteScreen()
{
    auto* screen = new LevelCompleteScreen(mApp);
    mApp->mLevelCompleteScreen = screen;
    return screen;
}

Vell::Widget* Board::CreateGameOverScreen()
{
    auto* screen = new GameOverScreen(mApp);
    mApp->mGameOverScreen = screen;
    return screen;
}

Vell::Dialog* Board::CreatePauseDialog()
{
    return new PauseDialog("", "");
}

}  // namespace Tessarine
