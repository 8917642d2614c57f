// One frame of play as the game runs it: the update, the fractional update
// (the sprite step with every contact test), the draw of the whole screen
// tree through the widget manager (the title screen stays attached under
// the board, as in the game) and the presentation into a window through the
// layer, on the generated game data in software at 16 and 32 bits. The field
// holds a full level of 120 bricks, three balls (one a fireball), falling
// power-ups, running brick animations and the cloud-and-lightning backdrop.
// BM_PresentFullFrame times one presentation of a frame that changed
// everywhere.
//
// Run: cmake --build build --target bench_game_frame game-data &&
//      build/bench/bench_game_frame
// VELL_GAME_DATA names the data tree (default: build/bin beside the bench);
// VELL_GAME_FRAME_PNG=path writes the last 32-bit frame as a picture.
// Target: at most 1 ms a frame on one core.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchData.h"
#include "bench/support/BenchDisplay.h"
#include "bench/support/BenchRun.h"
#include "common/AnimatedBackground.h"
#include "common/ObjectTemplate.h"
#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/DSoundManager.h"
#include "framework/media/Graphics.h"
#include "framework/media/ImageLib.h"
#include "framework/media/ResourceManager.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/level/GameLevelData.h"
#include "game/play/BrickSprites.h"
#include "game/play/SpriteBrickCode.h"
#include "game/play/GameLogic.h"
#include "game/play/SpriteManager.h"
#include "game/screens/Board.h"
#include "game/screens/TitleScreen.h"
#include "platform/user32/User32.h"

using namespace Tessarine;
using namespace Common;

namespace {

const double kTargetMilliseconds = 1.0;
const int kColumns = 12;
const int kRows = 10;
const float kBrickLeft = 40.0f;
const float kBrickTop = 60.0f;
const float kBrickPitchX = 60.0f;
const float kBrickPitchY = 26.0f;
const int kPowerUps = 4;
const int kEffects = 6;
const float kBallBandY = 420.0f;
const float kPowerUpLowest = 500.0f;
const int kWarmUpFrames = 30;

// The game application with a software display and the "Game" group loaded,
// playing a full level.
class GameFrame {
public:
    explicit GameFrame(int bitsPerPixel) : mDesktop(bitsPerPixel)
    {
        mOk = chdir(BenchData::DataFolder().c_str()) == 0;
        if (!mOk) {
            mError = "no game data at " + BenchData::DataFolder();
            return;
        }
        mApp.reset(new GameApp());
        mApp->mBitsPerPixel = bitsPerPixel;
        mApp->mAutoEnable3D = false;  // software drawing only
        mApp->SpeedLevel = 2;
        mApp->Lives = 3;
        mApp->Level = 5;
        mApp->mWaitForVSync = false;  // the time of a frame, not of the display's pace
        mWindow = BenchData::OpenWindow("GameFrameBench", "Game frame");
        mDisplay = BenchDisplay::OpenDisplay(*mApp, false, mWindow);
        if (mDisplay == nullptr) {
            Fail("the display could not be set up");
            return;
        }
        mApp->mWidgetManager->SetSize(BenchDisplay::kWidth, BenchDisplay::kHeight);
        mApp->mWidgetManager->mScreenImage = mDisplay->GetScreenImage();
        // Sounds load as the game's do; without a window nothing is heard.
        mApp->mSoundManager = new Vell::DSoundManager(nullptr, false);
        Vell::ResourceManager* resources = mApp->mResourceManager;
        if (!resources->ReadManifestFile("properties/resources.xml") ||
            !resources->LoadGroup("Init") || !BindInitResources(resources) ||
            !resources->LoadGroup("Game") || !BindGameResources(resources)) {
            Fail("the game resources did not load: " + resources->FirstErrorText());
            return;
        }
        gLevelData.ReadTemplates("data\\template.dat");
        gGameLogic.ReadEffects("data\\effect.txt");
        gAnimatedBackground.SetMode(1);
        PlaceBricks();
        StartPlay();
    }

    ~GameFrame()
    {
        if (mBoard != nullptr) {
            mApp->mWidgetManager->DetachChild(mBoard);
            delete mBoard;
            mApp->mBoard = nullptr;
        }
        if (mTitle != nullptr) {
            mApp->mWidgetManager->DetachChild(mTitle);
            delete mTitle;
        }
        gSpriteManager.Clear();
        gLevelData.ClearObjects();
        gLevelData.ClearTemplates();
        gGameLogic.ClearEffects();
        mApp.reset();
        if (mWindow != nullptr)
            DestroyWindow(mWindow);
    }

    bool Ready() const { return mOk; }
    const std::string& Error() const { return mError; }
    int BrickCount() const { return (int)gSpriteManager.ListOf(KindBrick).size(); }

    // One update and one draw, as the main loop runs them.
    void Frame()
    {
        KeepTheFieldFull();
        Vell::WidgetManager* manager = mApp->mWidgetManager;
        manager->TickWidgets();
        manager->TickWidgetsF(1.0f);
        manager->PaintScreen();
        mDisplay->Redraw(nullptr);
    }

    // Presents a frame that differs from the last one everywhere.
    void FillWholeFrame()
    {
        Vell::Graphics g(mDisplay->GetScreenImage());
        g.SetColor(Vell::Color((mFills & 1) ? 0x204060 : 0x604020));
        g.FillRect(0, 0, BenchDisplay::kWidth, BenchDisplay::kHeight);
        ++mFills;
    }
    void Present() { mDisplay->Redraw(nullptr); }

    bool WritePicture(const std::string& path) { return BenchData::WritePicture(mDisplay, path); }

private:
    void Fail(const std::string& error)
    {
        mOk = false;
        mError = error;
    }

    void PlaceBricks()
    {
        std::vector<std::string> names;
        for (ObjectTemplate* object : gLevelData.Templates) {
            if (object->Name.rfind("templatebrick_", 0) == 0)
                names.push_back(object->Name.substr(8));
        }
        if (names.empty()) {
            Fail("the template file has no bricks");
            return;
        }
        for (int i = 0; i < kColumns * kRows; ++i) {
            ObjectTemplate* object = gLevelData.Instance(names[size_t(i) % names.size()]);
            object->X = kBrickLeft + (i % kColumns) * kBrickPitchX;
            object->Y = kBrickTop + (i / kColumns) * kBrickPitchY;
            BrickSprites::Create(object);
        }
    }

    void StartPlay()
    {
        if (!mOk)
            return;
        mTitle = new TitleScreen(mApp.get());
        mTitle->Resize(0, 0, 800, 600);
        mApp->mWidgetManager->AttachChild(mTitle);
        mBoard = new Board(mApp.get());
        mBoard->Resize(0, 0, 800, 600);
        mApp->mBoard = mBoard;
        mApp->mWidgetManager->AttachChild(mBoard);
        SetCursorPos(400, 580);
        for (int i = 0; i < Board::ReadyUpdates; ++i)
            Frame();
        mBoard->OnMouseUp(400, 580, 1);
        // The three balls run sideways through the band between the bricks
        // and the paddle, so the level lasts however long the timing runs.
        Sprite* first = mBoard->FindBall();
        first->X = 100.0f;
        first->Y = kBallBandY;
        first->VX = 350.0f;
        first->VY = 0.0f;
        gGameLogic.SplitBallThree(first);
        gSpriteManager.AddPending();
        float speed = 300.0f;
        float y = kBallBandY;
        for (Sprite* ball : gSpriteManager.ListOf(KindBall)) {
            ball->Y = y;
            ball->VX = speed;
            ball->VY = 0.0f;
            y += 40.0f;
            speed = -speed * 1.2f;
        }
        gGameLogic.MakeFireball(gSpriteManager.ListOf(KindBall).back());
        for (int i = 0; i < kWarmUpFrames; ++i)
            Frame();
    }

    // Power-ups go back up before the paddle can catch them (their actions
    // would change the scene), and finished animations are started again on
    // plain bricks, as a busy level keeps making them.
    void KeepTheFieldFull()
    {
        int powerUps = 0;
        int effects = 0;
        auto count = [&](Sprite* sprite) {
            if (!sprite->Live)
                return;
            if (sprite->Kind == KindPowerUp) {
                if (sprite->Y > kPowerUpLowest)
                    sprite->Y = kBrickTop;
                ++powerUps;
            } else if (sprite->Kind == KindEffect) {
                ++effects;
            }
        };
        for (Sprite* sprite : gSpriteManager.AllSprites)
            count(sprite);
        for (Sprite* sprite : gSpriteManager.PendingSprites)
            count(sprite);
        const SpriteManager::SpriteList& bricks = gSpriteManager.ListOf(KindBrick);
        auto it = bricks.begin();
        for (int i = 0; i < mNextBrick % 97 && it != bricks.end(); ++i)
            ++it;
        for (; powerUps < kPowerUps && it != bricks.end(); ++powerUps, ++it)
            gGameLogic.DropPowerUp("random", (*it)->CenterX(), (*it)->CenterY());
        for (; effects < kEffects && it != bricks.end(); ++it) {
            if (BrickRoleOf(*it) == BrickRole::Plain) {
                gGameLogic.SpawnEffect(*it, "deadname");
                ++effects;
            }
        }
        mNextBrick += 13;
    }

    BenchDisplay::Desktop mDesktop;
    std::unique_ptr<GameApp> mApp;
    Vell::DDInterface* mDisplay = nullptr;
    HWND mWindow = nullptr;
    TitleScreen* mTitle = nullptr;
    Board* mBoard = nullptr;
    int mFills = 0;
    bool mOk = true;
    std::string mError;
    int mNextBrick = 0;
};

std::unique_ptr<GameFrame> gLastFrame;

void RunFrames(benchmark::State& state, int bitsPerPixel)
{
    gLastFrame.reset();
    std::unique_ptr<GameFrame> frame(new GameFrame(bitsPerPixel));
    if (!frame->Ready()) {
        state.SkipWithError(frame->Error().c_str());
        return;
    }
    for (auto _ : state)
        frame->Frame();
    state.counters["bricks"] = frame->BrickCount();
    gLastFrame = std::move(frame);
}

void BM_GameFrame_16(benchmark::State& state)
{
    RunFrames(state, 16);
}
void BM_GameFrame_32(benchmark::State& state)
{
    RunFrames(state, 32);
}

void RunPresents(benchmark::State& state, int bitsPerPixel)
{
    gLastFrame.reset();
    std::unique_ptr<GameFrame> frame(new GameFrame(bitsPerPixel));
    if (!frame->Ready()) {
        state.SkipWithError(frame->Error().c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        frame->FillWholeFrame();
        state.ResumeTiming();
        frame->Present();
    }
}

void BM_PresentFullFrame_16(benchmark::State& state)
{
    RunPresents(state, 16);
}
void BM_PresentFullFrame_32(benchmark::State& state)
{
    RunPresents(state, 32);
}

}  // namespace

BENCHMARK(BM_GameFrame_16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrame_32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentFullFrame_16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentFullFrame_32)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    BenchDisplay::UseHeadlessDrivers();
    return BenchRun::RunAndReport(argc, argv, [](const BenchRun::TimeKeeper& times) {
        if (const char* png = std::getenv("VELL_GAME_FRAME_PNG")) {
            if (gLastFrame != nullptr && gLastFrame->WritePicture(png))
                std::printf("  last frame written to %s\n", png);
        }
        gLastFrame.reset();
        for (const char* name : {"BM_GameFrame_16", "BM_GameFrame_32"})
            times.PrintLimit(name, name, kTargetMilliseconds, "ms");
    });
}
