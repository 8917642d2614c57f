// The rules of play: the brick effect table and ball speed limits, what a
// hit does to a brick, and the power-ups with their ball, paddle and brick
// transforms. One global object; everything runs on the main thread inside
// the board's update.
#pragma once

#include <functional>
#include <iosfwd>
#include <list>
#include <string>

#include "game/play/EffectRecord.h"

namespace Tessarine {

class Sprite;

class GameLogic {
public:
    std::list<EffectRecord*> EffectTable;  // owned, in file order
    float MaxBallSpeed = 1000.0f;
    float MinBallSpeed = 100.0f;

    GameLogic() = default;
    ~GameLogic();
    GameLogic(const GameLogic&) = delete;
    GameLogic& operator=(const GameLogic&) = delete;

    // ---- Effect table ----
    void ReadEffects(const std::string& path);
    // Parses effect-table text as ReadEffects reads a file.
    void ReadEffectsText(const std::string& text);
    static std::string KeyOf(const std::string& text, const std::string& separator);
    static std::string ValueOf(const std::string& text, const std::string& separator);
    std::string FindEffect(const std::string& brickName, const std::string& key) const;
    void SpawnEffect(Sprite* brick, const std::string& key);
    void SetBrickHits(Sprite* brick);
    void ClearEffects();

    // ---- Brick hits ----
    void OnBrickHit(Sprite* brick, Sprite* hitter);
    void OnBallHit(Sprite* brick, Sprite* ball);
    void OnNewBallHit(Sprite* brick, Sprite* ball);
    void OnFireballHit(Sprite* brick, Sprite* ball);
    void OnThruBallHit(Sprite* brick, Sprite* ball);
    void OnBlastSpriteHit(Sprite* brick, Sprite* blast);
    void OnBlastHit(Sprite* brick);
    static std::string PowerUpOf(const Sprite* sprite);
    void MakeFireball(Sprite* ball);
    void MakeThruBall(Sprite* ball);
    void MakeNewBall(Sprite* ball);
    void Teleport(Sprite* hole, Sprite* ball);
    Sprite* PickTeleportTarget(Sprite* hole);
    int CountBouncePads();
    Sprite* TopBouncePad();
    void BounceOffPad(Sprite* ball, Sprite* pad);

    // ---- Power-ups ----
    void DropPowerUp(const std::string& name, float centerX, float centerY);
    // The power-up name of a random draw at the given speed level.
    static std::string RandomPowerUpName(int speedLevel);
    static const char* PowerUpNameOfNumber(int number);

    void ApplyUp();
    void ApplyThru();
    void ApplyThreeBall();
    void ApplySubVel();
    void ApplyNewBall();
    void ApplyLongPaddle();
    void ApplyLargeBall();
    void ApplyFireball();
    void ApplyEightBall();
    void ApplyExplode();
    void ApplyConvert();
    void ApplyBounce();
    void ApplyAddLive();
    void ApplyAddVel();
    void ApplyShortPaddle();
    void ApplyReverse();
    void ApplyDown();
    void ApplySmallBall();
    void ApplySubLive();
    void ApplyCannon();

    void MakeLargeBall(Sprite* ball, bool withSound);
    void MakeSmallBall(Sprite* ball, bool withSound);
    void SpeedUpBall(Sprite* ball);
    void SlowDownBall(Sprite* ball);
    void SplitBallThree(Sprite* ball);
    void SplitBallEight(Sprite* ball);
    void BlastBall(Sprite* ball);
    void ReverseBall(Sprite* ball);
    void LengthenPaddle(Sprite* paddle);
    void ShortenPaddle(Sprite* paddle);
    void ConvertBrick(Sprite* brick);
    void ConvertIronBrick(Sprite* brick);
    bool CanMoveBricksDown();
    bool CanMoveBricksUp();
    void MoveBrickDown(Sprite* brick);
    void MoveBrickUp(Sprite* brick);
    void DetonateBrick(Sprite* brick);
    void AddLife();
    void AddBouncePad();

    // Plays a sound of the resource table through the application.
    void PlaySound(int resourceId);
    // Tests watch the sounds of play here; the application still plays them.
    std::function<void(int resourceId)> SoundObserver;

private:
    void ReadEffectStream(std::istream& in);
    void ReadEffectLine(const std::string& line, EffectRecord*& pending);
    void SpawnOneEffect(const std::string& effectName, float cx, float cy, bool blast);
    void TakeBall(Sprite* hole, Sprite* ball);
    void CountDown(Sprite* brick, bool deadAnimationForIron);
    void DieAtOnce(Sprite* brick);
    void DropOwnPowerUp(Sprite* brick);
    void OnPiercingBallHit(Sprite* brick, Sprite* ball, const char* effectName, int solidSound);
    void Destroy(Sprite* brick);
    void TurnWeaker(Sprite* brick, const char* weakerCode);
    void StartSmallBall(Sprite* ball);
    void ChangeBallBody(Sprite* ball, const char* bodyName);
    void ReplaceOverlay(Sprite* ball, const char* overlayName);
    void MakeBallKind(Sprite* ball, const char* spriteName, const char* bodyName,
                      const char* overlayName);
    void MakeBallSize(Sprite* ball, bool withSound, const char* spriteName,
                      const char* templateName, int sound);
    void SetBallSpeed(Sprite* ball, float speed);
    Sprite* FirstMovingBall();
    void SplitBall(Sprite* ball, int count, float step, double finalAngle);
    void ChangePaddle(Sprite* paddle, const char* newName);
    int SpeedLevel() const;
    void AddScore(int points);
};

// The one rule object of the game.
extern GameLogic gGameLogic;

}  // namespace Tessarine
