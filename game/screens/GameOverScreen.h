// The end of a lost game: the two halves of the game-over picture close in
// from the edges, a text appears, and later the heroes dialog enters the
// score; that dialog removes this screen when it is closed.
#pragma once

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"

namespace Tessarine {

class GameApp;

enum GameOverState {
    GameOverHolding = 1,
    GameOverHalvesClosing = 2,
    GameOverTextShown = 3,
    GameOverHeroesShown = 4
};

class GameOverScreen : public Vell::Widget, public Vell::ButtonListener {
public:
    static const int HoldUpdates = 50;
    static const int TextUpdates = 350;
    static const int MeetX = 400;

    GameApp* mApp;
    int LeftX;
    int LeftY = 205;
    int RightX = 640;
    int RightY = 205;
    int TextX = 314;
    int TextY = 263;
    int State = GameOverHolding;
    int Counter = 0;

    explicit GameOverScreen(GameApp* app);
    ~GameOverScreen() override;

    void Update() override;
    void Draw(Vell::Graphics* g) override;
    using Vell::Widget::OnMouseUp;
    void OnMouseUp(int x, int y, int clickCode) override;

private:
    void OpenHeroes();
};

}  // namespace Tessarine
