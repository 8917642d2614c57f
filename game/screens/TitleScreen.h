// The main menu: the menu art over the menu particles, the current player's
// name and six buttons (start, custom levels, options, heroes, quit, change
// player). It stays attached at the bottom for the whole run; the game
// comes back to it by removing what lies above.
#pragma once

#include <vector>

#include "framework/media/Rect.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"

namespace Vell {
class ButtonWidget;
}

namespace Tessarine {

class GameApp;

class TitleScreen : public Vell::Widget, public Vell::ButtonListener {
public:
    enum ButtonId {
        StartButton = 0,
        CustomButton = 1,
        OptionsButton = 2,
        HeroesButton = 3,
        QuitButton = 4,
        ChangePlayerButton = 5,
        ButtonCount = 6,
    };
    static const int MenuEmitters = 10;

    GameApp* mApp;
    Vell::ButtonWidget* mButtons[ButtonCount] = {};

    explicit TitleScreen(GameApp* app);
    ~TitleScreen() override;

    // Asks for a player name when no profile is current; starts the menu
    // particles in any case.
    void AskForPlayer();

    void OnAttached(Vell::WidgetManager* manager) override;
    void OnDetached(Vell::WidgetManager* manager) override;
    void Update() override;
    void Draw(Vell::Graphics* g) override;
    void ButtonReleased(int id) override;

private:
    // y of a dialog of that height on the title: centred, 20 higher.
    int DialogTop(int height) const;

    // Where the particles were after the last update.
    std::vector<Vell::Rect> mParticleAreas;
};

}  // namespace Tessarine
