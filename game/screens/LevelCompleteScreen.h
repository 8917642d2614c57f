// The end of a cleared level: a panel slides in with a continue button; on
// it the panel slides out and the game goes on with the player's progress
// recorded: the next level, the scene select screen after the tenth, or the
// next queued custom level (the title when none is left).
#pragma once

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"

namespace Vell {
class ButtonWidget;
}

namespace Tessarine {

class GameApp;

enum LevelCompleteState {
    PanelSlidingIn = 1,
    AwaitingContinue = 2,
    PanelSlidingOut = 3,
    AdvancePending = 4,
    Advanced = 5,
};

class LevelCompleteScreen : public Vell::Widget, public Vell::ButtonListener {
public:
    static const int ContinueButtonId = 0;
    static const int PanelOut = 800;
    static const int PanelIn = 690;
    static const int PanelStep = 5;
    static const int LastLevel = 10;

    GameApp* mApp;
    Vell::ButtonWidget* mContinueButton = nullptr;
    int State = PanelSlidingIn;
    int PanelX = PanelOut;
    int PanelY = 538;

    explicit LevelCompleteScreen(GameApp* app);
    ~LevelCompleteScreen() override;

    void Advance();

    void OnAttached(Vell::WidgetManager* manager) override;
    void OnDetached(Vell::WidgetManager* manager) override;
    void Update() override;
    void Draw(Vell::Graphics* g) override;
    void ButtonReleased(int id) override;

private:
    void RecordProgress();
    void Finish();
};

}  // namespace Tessarine
