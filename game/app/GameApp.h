// The game's application object: the framework settings of the game, its
// start-up (manifest, first groups, loading screen, songs), the loading body
// that loads group "Game", the hand-over to the menus, and the state of the
// running game that every screen reads and changes.
#pragma once

#include <list>
#include <string>

#include "framework/core/VellAppBase.h"

namespace Vell {
class Widget;
}

namespace Tessarine {

class Board;
class LoadingScreen;
class TitleScreen;
class SceneSelectScreen;
class LevelStartScreen;
class LevelCompleteScreen;
class GameOverScreen;

// Song ids registered at start-up.
enum GameSong { SONG_MENU = 0, SONG_LEVEL1 = 1, SONG_LEVEL2 = 2, SONG_LEVEL3 = 3, SONG_END = 4 };

class GameApp : public Vell::VellAppBase {
public:
    // Fade speed of every song change, in volume per update.
    static constexpr double kSongFadeSpeed = 0.002;

    int CurrentSong;  // last song faded in
    int Score;
    int Lives;
    int Scene;                                // 1-10
    int Level;                                // 1-10; 11 once the scene's last level is done
    float Pi;                                 // 3.1415925f
    bool CustomMode;                          // custom levels are being played
    std::list<std::string> CustomLevelQueue;  // full paths, front first

    // One pointer per screen: null, or the one live screen of that class. A
    // screen that ends clears its pointer before its deferred deletion; the
    // destructor deletes whatever is still held.
    Board* mBoard;
    LoadingScreen* mLoadingScreen;
    TitleScreen* mTitleScreen;
    SceneSelectScreen* mSceneSelectScreen;
    LevelStartScreen* mLevelStartScreen;
    LevelCompleteScreen* mLevelCompleteScreen;
    GameOverScreen* mGameOverScreen;

    GameApp();
    ~GameApp() override;

    void OnLoadingComplete() override;
    void LoadingThreadBody() override;
    void Initialize() override;

    // Leaves the loading screen for the title screen with the menu song.
    void EnterMenus();
    // Fades the current song out and the given one in, and remembers it.
    void SwitchSong(int songId);
    // Puts a screen over the whole window, above the others, with the focus.
    void ShowScreen(Vell::Widget* screen);
    // Takes a screen (or a widget of its own) off the widget tree; it is
    // deleted after the current update.
    void CloseScreen(Vell::Widget* screen);
};

// The running game's application (gVellApp as a GameApp).
GameApp* TheGameApp();

}  // namespace Tessarine
