// The screens and the dialog that the board opens when a level ends or the
// player pauses.
#include "game/play/Board.h"

#include "framework/widgets/Dialog.h"

// The level complete, game over and pause screens belong to the menus; until
// they are part of the game the board opens none and play ends on the title.
Vell::Widget* Board::CreateLevelCompleteScreen()
{
    return nullptr;
}

Vell::Widget* Board::CreateGameOverScreen()
{
    return nullptr;
}

Vell::Dialog* Board::CreatePauseDialog()
{
    return nullptr;
}
