// The heroes table: the best five scores. After a game it first enters the
// player's score and, when closed, ends the game over screen.
#pragma once

#include <string>

#include "framework/widgets/Dialog.h"
#include "game/dialogs/DialogIds.h"

namespace Tessarine {

class HeroesDialog : public Vell::Dialog {
public:
    enum Mode { NoMode = -1, AfterGameMode = 1, ViewMode = 2 };
    static const int DialogId = kHeroesDialogId;
    static const int Width = 390;
    static const int Height = 230;

    int mMode = NoMode;

    HeroesDialog(const std::string& header, const std::string& lines);

    void Init(int mode);

    void Draw(Vell::Graphics* g) override;
    void ButtonReleased(int id) override;

private:
    void EndGameOver();
};

}  // namespace Tessarine
