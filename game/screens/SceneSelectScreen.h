// The choice of one of the ten scenes: a panel slides down with the player's
// progress under each scene; a scene opens its first level, the back button
// returns to the title. Opened after a finished scene, it first shows the
// scene-finished message.
#pragma once

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"

namespace Vell {
class ButtonWidget;
}

namespace Tessarine {

class GameApp;

enum SceneSelectState {
    SceneSlidingIn = -1,
    SceneMessageShown = 0,
    SceneChoosing = 1,
    SceneSlidingOutBack = 2,
    SceneBackDone = 3,
    SceneClosed = 4,
    SceneSlidingOutToLevel = 12,
    SceneLevelChosen = 13,
    SceneLevelOpened = 14,
};

class SceneSelectScreen : public Vell::Widget, public Vell::ButtonListener {
public:
    static const int SceneCount = 10;
    static const int BackButtonId = 10;
    static const int ButtonCount = 11;
    // The kind of OnSceneFinished that shows the message.
    static const int SceneDoneKind = 2;

    GameApp* mApp;
    Vell::ButtonWidget* mButtons[ButtonCount] = {};
    float PanelX = 0.0f;
    float PanelY = -600.0f;
    float ArrowX = 800.0f;
    float ArrowY = 538.0f;
    bool SceneDonePending = false;
    int State = SceneSlidingIn;

    explicit SceneSelectScreen(GameApp* app);
    ~SceneSelectScreen() override;

    void SetSceneButtons(bool on);
    void SelectScene(int scene);
    void OnSceneFinished(int kind);
    void ShowSceneDone();
    void Close();

    // The label under a scene: levels done out of ten.
    static std::string ProgressLabel(char progress);

    void OnAttached(Vell::WidgetManager* manager) override;
    void OnDetached(Vell::WidgetManager* manager) override;
    void Update() override;
    void Draw(Vell::Graphics* g) override;
    void ButtonReleased(int id) override;

private:
    void SlideOut();
    void DrawProgress(Vell::Graphics* g);
};

}  // namespace Tessarine
