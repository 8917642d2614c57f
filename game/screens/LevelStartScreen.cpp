// The level start screen.
#include "game/screens/LevelStartScreen.h"

#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"

LevelStartScreen::LevelStartScreen(GameApp* app)
    : mApp(app),
      State(ShowingTypes),
      StepCountdown(kUpdatesPerStep),
      RevealActive(false),
      RevealStep(0),
      CurrentType("none"),
      BoardCreated(false) {}

LevelStartScreen::~LevelStartScreen() {}

LevelStartScreen* LevelStartScreen::Open(GameApp* app) {
    LevelStartScreen* screen = new LevelStartScreen(app);
    app->mLevelStartScreen = screen;
    screen->StartSequence();
    screen->Resize(0, 0, app->mWidth, app->mHeight);
    app->mWidgetManager->AttachChild(screen);
    app->mWidgetManager->SetFocusWidget(screen);
    return screen;
}

void LevelStartScreen::StartSequence() {}
void LevelStartScreen::RemoveBrickObjects() {}
void LevelStartScreen::LoadLevel() {}
std::string LevelStartScreen::NextHiddenType() { return "none"; }
void LevelStartScreen::RevealType(const std::string& name) {}
void LevelStartScreen::Update() { Vell::Widget::Update(); }
void LevelStartScreen::Draw(Vell::Graphics* g) {}
void LevelStartScreen::OnMouseUp(int x, int y, int clickCode) {}
