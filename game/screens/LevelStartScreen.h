// The screen between the choice of a level and its play: loads the level,
// makes every brick a hidden sprite, switches to the level's song, then shows
// the bricks type by type with a flare and a sound, and starts the Board
// when all are shown or at the first mouse release.
#pragma once

#include <string>

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"

namespace Tessarine {

class GameApp;

enum LevelStartState { ShowingTypes = 1, AllTypesShown = 2, BoardStarted = 3 };

class LevelStartScreen : public Vell::Widget, public Vell::ButtonListener {
public:
    static const int kUpdatesPerStep = 2;
    static const int kRevealSteps = 15;  // the flare's cels

    GameApp* mApp;
    int State;
    int StepCountdown;
    bool RevealActive;
    int RevealStep;
    std::string CurrentType;
    bool BoardCreated;
    std::string LevelFilePath;  // the file the level was loaded from

    explicit LevelStartScreen(GameApp* app);
    ~LevelStartScreen() override;

    // Removes the previous level and loads the next one; false when its
    // file is there but does not read whole, and nothing of it is kept.
    bool StartSequence();
    void RemoveBrickObjects();
    bool LoadLevel();
    // The object name of the first hidden brick sprite, or "none".
    std::string NextHiddenType();
    // Shows every brick sprite of exactly that object name.
    void RevealType(const std::string& name);

    void Update() override;
    void Draw(Vell::Graphics* g) override;
    using Vell::Widget::OnMouseUp;
    void OnMouseUp(int x, int y, int clickCode) override;

    // The opening sequence every creator follows: make the screen, store it
    // in the application, start the level, size it to the field, attach it
    // and give it the focus. A level that does not read is reported and
    // skipped for the next queued custom level; without one the game goes
    // back to the menus and the result is null.
    static LevelStartScreen* Open(GameApp* app);
};

}  // namespace Tessarine
