// The play field of one level: serve, ready countdown, aiming, play and the
// three ends (level cleared, life lost, game over). The paddle follows the
// system cursor; the sprite step runs in the fractional update, and every
// contact it reports is answered here.
#pragma once

#include "common/FieldSize.h"
#include "framework/media/Rect.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"
#include "game/play/SpriteManager.h"

namespace Vell {
class Dialog;
class Image;
}  // namespace Vell

namespace Tessarine {

class GameApp;

enum BoardState {
    StateServeStart = -3,
    StateWaitPaddle = -2,
    StateReadyCountdown = -1,
    StateAiming = 1,
    StatePlaying = 2,
    StateLevelCleared = 3,
    StateLifeLost = 4,
    StateGameOver = 5,
};

struct FloatPoint2 {
    float x;
    float y;
};

class Board : public Vell::Widget, public Vell::ButtonListener, public ContactListener {
public:
    static const int FieldWidth = Common::kFieldWidth;
    static const int FieldHeight = Common::kFieldHeight;
    static const int ScoreBarHeight = 22;
    static const int PaddleY = 560;
    static const int ReadyUpdates = 40;
    static const int EndUpdates = 100;

    GameApp* mApp;
    int State = StateServeStart;
    int EndCount = 0;
    int FlareFrameCount = 10;
    int FlareFrame = 0;
    int FlareDelay = 5;
    int FlareTimer = 5;
    int FlareX = 0;
    int FlareY = 0;
    int ReadyCount = 0;

    explicit Board(GameApp* app);
    ~Board() override;

    void Update() override;
    void UpdateF(float fraction) override;
    void Draw(Vell::Graphics* g) override;
    void OnKeyDown(int virtualKey) override;
    void OnKeyUp(int virtualKey) override;
    void OnMouseMove(int x, int y) override;
    using Vell::Widget::OnMouseUp;
    void OnMouseUp(int x, int y, int clickCode) override;
    virtual void SyncPaddleToCursor();

    void OpenPauseMenu();
    Sprite* FindPaddle();
    Sprite* FindBall();
    bool NoLiveBall();
    void OnCollision(Sprite* a, Sprite* b, int contactKind) override;

    void PrepareServe();
    void CheckLevelCleared();
    void CheckBallLost();
    void Launch();
    void BounceOffPaddle(Sprite* ball, Sprite* paddle);
    void CatchPowerUp(Sprite* powerUp, Sprite* paddle);
    void OnBulletHitsBrick(Sprite* bullet, Sprite* brick);
    static bool CircleHitsRect(FloatPoint2 point, float r, const Sprite* brick);
    static bool PixelOverlap(const Sprite* a, const Sprite* b, const Vell::Rect& rect);
    static bool IsOpaquePixel(Vell::Image* image, int column, int row);

protected:
    // The screens and the dialog the board opens. Each stores what it makes
    // in the application's pointer and returns it, or null when it cannot.
    virtual Vell::Widget* CreateLevelCompleteScreen();
    virtual Vell::Widget* CreateGameOverScreen();
    virtual Vell::Dialog* CreatePauseDialog();

private:
    void StepServeStart();
    void StepWaitPaddle();
    void StepReadyCountdown();
    void StepFlare();
    void StepLevelCleared();
    void StepLifeLost();
    void StepGameOver();
    void KeepBallInField(Sprite* ball);
    void OnBallMeetsPaddle(Sprite* ball, Sprite* paddle);
    void OnBallMeetsBrick(Sprite* ball, Sprite* brick);
    void DeflectOffBrick(Sprite* ball, Sprite* brick, FloatPoint2 previous, FloatPoint2 current);
    void PutBallOnPaddle(Sprite* ball, Sprite* paddle);
    void PlacePaddleAt(Sprite* paddle, int x);
    void ShowNextScreen(Vell::Widget* screen);
    void LeavePlay();
    void KillSprite(Sprite* sprite);
    void DrawFlare(Vell::Graphics* g);
    void PlaySound(int resourceId);
};

}  // namespace Tessarine
