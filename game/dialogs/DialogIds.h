// The game's dialog ids: each dialog's key in the application's dialog
// registry. Registering a dialog dismisses the one under its id, so the
// pause menu and the player name dialog, which share 4, never stand together.
#pragma once

namespace Tessarine {

const int kHeroesDialogId = 2;
const int kPauseDialogId = 4;
const int kPlayerNameDialogId = 4;
const int kCustomLevelDialogId = 5;
const int kPlayerSelectDialogId = 8;
const int kOptionsWarningDialogId = 9;
const int kOptionsDialogId = 10;
const int kMessageDialogId = 237;

}  // namespace Tessarine
