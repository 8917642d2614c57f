// Custom levels on the real game and data. A damaged one is reported and
// skipped, and the next ticked level plays as a custom level, its score bar
// reading "Custom" rather than a level number. A brick that shows no cel of
// its picture, or one that lies off the field, is no damage: such a level
// plays, and is cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AutopilotGame.h"
#include "common/FieldSize.h"
#include "common/LevelFile.h"
#include "GameDataFolderTest.h"
#include "framework/core/VellAppBase.h"
#include "framework/media/Color.h"
#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/Graphics.h"
#include "framework/media/Image.h"
#include "framework/widgets/Dialog.h"
#include "game/app/GameResources.h"
#include "game/level/GameLevelData.h"
#include "game/play/SpriteManager.h"
#include "game/screens/Board.h"
#include "game/screens/LevelStartScreen.h"
#include "support/TestFolder.h"

using namespace Tessarine;

namespace {

const int kMaxUpdates = 5000;
const char kGoodLevel[] = "custom/Sampler.lvq";
// The level field of the score bar.
const int kLevelFieldX = 72;
const int kLevelFieldWidth = 106;
const int kBarHeight = 22;
// The text is light on the dark bar: its pixels are those whose green
// channel passes this.
const DWORD kLightGreen = 0x80;

typedef std::set<std::pair<int, int>> PixelSet;

// The light pixels of a rectangle, relative to its top-left corner.
PixelSet LightPixels(Vell::DDImage* image, int left, int width, int height)
{
    PixelSet light;
    DWORD* bits = image->GetBits();
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            if (((bits[y * image->GetWidth() + left + x] >> 8) & 0xFF) >= kLightGreen)
                light.insert({x, y});
        }
    }
    return light;
}

// The same, moved so that the top-left of their bounds is (0, 0): the shape
// of a text, wherever it sits.
PixelSet Shape(const PixelSet& pixels)
{
    int minX = 1 << 30, minY = 1 << 30;
    for (const auto& pixel : pixels) {
        minX = std::min(minX, pixel.first);
        minY = std::min(minY, pixel.second);
    }
    PixelSet moved;
    for (const auto& pixel : pixels)
        moved.insert({pixel.first - minX, pixel.second - minY});
    return moved;
}

// True when the whole shape is light somewhere in the field (the bar's own
// light edges may lie around it).
bool ShowsShape(const PixelSet& field, const PixelSet& shape, int width, int height)
{
    for (int dy = 0; dy < height; dy++) {
        for (int dx = 0; dx < width; dx++) {
            bool all = true;
            for (const auto& pixel : shape) {
                if (field.count({pixel.first + dx, pixel.second + dy}) == 0) {
                    all = false;
                    break;
                }
            }
            if (all)
                return true;
        }
    }
    return false;
}

// The shape of a text as the score bar's font draws it, on a black screen.
PixelSet ShapeOf(Vell::DDImage* screen, const std::string& text)
{
    Vell::Graphics g(screen);
    g.SetColor(Vell::Color(0, 0, 0));
    g.FillRect(0, 0, 200, 40);
    g.SetFont(GameFont(FONT_DEFAULT));
    g.SetColor(Vell::Color(210, 222, 255));
    g.DrawString(text, 10, 25);
    return Shape(LightPixels(screen, 0, 200, 40));
}

// The cels a picture has, as the game draws them.
int CelsOf(const Vell::Image* image)
{
    return image == nullptr ? 0 : image->GetRows() * image->GetColumns();
}

// A brick copied from a template, under its own name at (x, y).
Common::ObjectTemplate Placed(const Common::ObjectTemplate& from, const std::string& name, float x,
                              float y)
{
    Common::ObjectTemplate brick = from;
    brick.TemplateName = from.Name;
    brick.Name = name;
    brick.X = x;
    brick.Y = y;
    return brick;
}

// The real game loaded on the data tree, and the sample level read.
class DamagedCustomLevelTest : public GameDataFolderTest {
protected:
    void SetUp() override
    {
        GameDataFolderTest::SetUp();
        game.reset(new AutopilotGame());
        ASSERT_TRUE(game->Load()) << (game->popups.empty() ? "" : game->popups.front());
        ASSERT_TRUE(sample.ReadLevelFile(kGoodLevel));
    }
    void TearDown() override
    {
        game.reset();
        GameDataFolderTest::TearDown();
    }

    // The game's template of that full name; the test fails without it.
    const Common::ObjectTemplate& Template(const std::string& name)
    {
        const Common::ObjectTemplate* found = gLevelData.FindTemplate(name);
        EXPECT_NE(nullptr, found) << name;
        static const Common::ObjectTemplate kNone;
        return found != nullptr ? *found : kNone;
    }
    // The sample's bricks followed by `extra`.
    std::vector<Common::ObjectTemplate> SampleBricksAnd(const Common::ObjectTemplate& extra) const
    {
        std::vector<Common::ObjectTemplate> bricks;
        for (const auto& object : sample.Objects)
            bricks.push_back(*object);
        bricks.push_back(extra);
        return bricks;
    }
    // The same written as a level file of that name; its path.
    std::string WriteSampleWith(const std::string& fileName, const Common::ObjectTemplate& extra)
    {
        return folder.WriteText(
            fileName, Common::LevelFile::EncodeLevel(sample.TemplateSet, SampleBricksAnd(extra)));
    }

    std::unique_ptr<AutopilotGame> game;
    Common::LevelFile sample;
    TestFolder folder{"game_e2e_custom"};
};

// Starts custom play on the queue, first level first, and gives the message
// the level start put up ("" for none).
std::string StartCustomPlay(AutopilotGame& game, const std::list<std::string>& queue)
{
    if (game.StartCustomGame(queue) == nullptr)
        return "(no level start)";
    std::string message;
    for (const Vell::DeferredDelete& pending : game.mDeferredDeletes) {
        if (auto* dialog = dynamic_cast<Vell::Dialog*>(pending.widget))
            message = dialog->mDialogLines;
    }
    return message;
}

TEST_F(DamagedCustomLevelTest, IsReportedAndTheNextTickedLevelPlaysAsCustom)
{
    // The message returns at once: nobody is there to close it.
    game->mLeaveStep = true;
    std::ifstream in(kGoodLevel, std::ios::binary);
    std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(good.size(), 40u);
    // Cut inside the first record's name.
    const std::string cut = folder.WriteText("cut.lvq", good.substr(0, 8 + 22 + 3));

    EXPECT_EQ("Could not read level \"cut.lvq\".", StartCustomPlay(*game, {cut, kGoodLevel}));
    game->mLeaveStep = false;

    // The serve is on the next level, with its bricks, not on an empty one.
    ASSERT_TRUE(game->RunUntilServe(kMaxUpdates));
    EXPECT_FALSE(gSpriteManager.ListOf(KindBrick).empty());
    EXPECT_TRUE(game->CustomLevelQueue.empty());
    EXPECT_TRUE(game->CustomMode);
    EXPECT_EQ(nullptr, game->mLevelCompleteScreen);
    Vell::DDImage* screen = game->mDDInterface->GetScreenImage();
    Vell::Graphics g(screen);
    game->mBoard->Draw(&g);
    const PixelSet field = LightPixels(screen, kLevelFieldX, kLevelFieldWidth, kBarHeight);
    EXPECT_TRUE(ShowsShape(field, ShapeOf(screen, "Custom"), kLevelFieldWidth, kBarHeight));
    EXPECT_FALSE(ShowsShape(field, ShapeOf(screen, "1/10"), kLevelFieldWidth, kBarHeight));
}

// A brick whose frame animation takes it off its picture draws nothing
// there, and is hit all the same: the level is read as any other, whatever
// cels its animation runs over, and plays.
TEST_F(DamagedCustomLevelTest, ABrickShowingNoCelOfItsPictureIsPlayed)
{
    game->mLeaveStep = true;
    // An animated brick as the game's templates make it, added to the sample.
    const Common::ObjectTemplate brick =
        Placed(Template("templatebrick_gg_001"), "brick_gg_001", 20, 20);
    ASSERT_EQ(Common::ObjectTemplate::LOOP_RESTART, brick.FrameLoop);
    const int cels = CelsOf(brick.Image);
    ASSERT_GE(cels, 2) << "a hole's picture is animated";

    const int kNoBound = 9;  // a loop type that bounds nothing
    struct Case {
        const char* what;
        int frame, frameStep, frameCount, frameLoop, frameDelay;
    } cases[] = {
        {"as the template has it", brick.Frame, brick.FrameStep, brick.FrameCount, brick.FrameLoop,
         brick.FrameDelay},
        {"far beyond its last cel", 1000, 0, cels, kNoBound, 1},
        {"before its first cel", -5, 0, cels, kNoBound, 1},
        {"counting more cels than it has", 0, 1, 1000, Common::ObjectTemplate::LOOP_RESTART, 1},
        {"back and forth over one cel too many", 0, 1, cels + 1,
         Common::ObjectTemplate::LOOP_BACK_AND_FORTH, 1},
        {"once, ending past its last cel", 0, 1, cels, Common::ObjectTemplate::LOOP_ONCE, 1},
        {"running off without a bound", 0, 1, cels, kNoBound, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Common::ObjectTemplate changed = brick;
        changed.Frame = c.frame;
        changed.FrameStep = c.frameStep;
        changed.FrameCount = c.frameCount;
        changed.FrameLoop = c.frameLoop;
        changed.FrameDelay = c.frameDelay;
        const std::string path = WriteSampleWith("cels.lvq", changed);
        const size_t before = gLevelData.Objects.size();
        std::string why;
        EXPECT_TRUE(gLevelData.ReadLevel(path, &why)) << why;
        EXPECT_EQ(before + sample.Objects.size() + 1, gLevelData.Objects.size());
    }

    // Through the level start, with no message, before the next ticked level.
    Common::ObjectTemplate far = brick;
    far.Frame = 1000;
    far.FrameLoop = kNoBound;
    const std::string unseen = WriteSampleWith("unseen.lvq", far);
    EXPECT_EQ("", StartCustomPlay(*game, {unseen, kGoodLevel}));
    EXPECT_EQ(std::list<std::string>{kGoodLevel}, game->CustomLevelQueue);
    EXPECT_EQ(sample.Objects.size() + 1, gSpriteManager.ListOf(KindBrick).size())
        << "the level is played with every brick";
    game->mLeaveStep = false;
}

// Where a brick lies is the level's own business: a brick that must go may
// lie wholly past the right edge, where a blast or a shift of every brick
// can still reach it, and the level plays with it, without a message.
TEST_F(DamagedCustomLevelTest, ALevelWithABrickThatMustGoOffTheFieldIsPlayed)
{
    game->mLeaveStep = true;
    const std::string path = WriteSampleWith(
        "offfield.lvq", Placed(Template("templatebrick_aa_001"), "brick_aa_001", 830, 100));

    EXPECT_EQ("", StartCustomPlay(*game, {path, kGoodLevel}));
    EXPECT_EQ(std::list<std::string>{kGoodLevel}, game->CustomLevelQueue);
    EXPECT_EQ(sample.Objects.size() + 1, gSpriteManager.ListOf(KindBrick).size())
        << "the level is played with every brick";
    game->mLeaveStep = false;
}

// An explosive brick flush with the right edge takes with it, when the ball
// breaks it, a brick just past the edge whose centre lies within the blast's
// 70 px: the level is cleared though no ball ever reaches that brick.
TEST_F(DamagedCustomLevelTest, ABrickPastTheEdgeFallsToABlastAndTheLevelIsCleared)
{
    const int kMaxUpdatesToClear = 100000;
    const uint32_t kSeed = 1;
    const Common::ObjectTemplate& explosive = Template("templatebrick_ee_001");
    const Common::ObjectTemplate& plain = Template("templatebrick_aa_001");
    const float y = 200;
    const std::vector<Common::ObjectTemplate> bricks = {
        Placed(explosive, "brick_ee_001", Common::kFieldWidth - explosive.Width, y),
        Placed(plain, "brick_aa_001", Common::kFieldWidth + 1, y)};
    const std::string path =
        folder.WriteText("blast.lvq", Common::LevelFile::EncodeLevel(sample.TemplateSet, bricks));

    std::srand(kSeed);
    game->mLeaveStep = true;
    ASSERT_NE(nullptr, game->StartCustomGame({path})) << "the level is refused";
    game->mLeaveStep = false;
    ASSERT_EQ(2u, gSpriteManager.ListOf(KindBrick).size());
    const int updates = game->PlayUntilCleared(kSeed, kMaxUpdatesToClear);
    EXPECT_GT(updates, 0) << "not cleared";
    std::printf("blast level: %d updates\n", updates);
}

// A once-frame animation over every cel of its picture (the data's animated
// brick pictures have 8) stands one past its last cel once it has run,
// draws nothing and stays active. On a
// brick that must go, the level is cleared only when the ball has broken
// that brick too.
TEST_F(DamagedCustomLevelTest, AFinishedOnceAnimationOnABrickThatMustGoIsStillCleared)
{
    const int kMaxUpdatesToClear = 100000;
    const uint32_t kSeed = 1;
    // A must-go brick showing the animated picture of a hole.
    Common::ObjectTemplate once =
        Placed(Template("templatebrick_gg_001"), "brick_aa_099", 384, 240);
    once.TemplateName = "templatebrick_aa_099";
    const int cels = CelsOf(once.Image);
    ASSERT_GE(cels, 2) << "a hole's picture is animated";
    once.Frame = 0;
    once.FrameCount = cels;
    once.FrameStep = 1;
    once.FrameDelay = 2;
    once.FrameLoop = Common::ObjectTemplate::LOOP_ONCE;
    const std::string path = WriteSampleWith("once.lvq", once);

    // The same game every run: power-ups and blasts draw from rand.
    std::srand(kSeed);
    // A refusal's message returns at once: nobody is there to close it.
    game->mLeaveStep = true;
    ASSERT_NE(nullptr, game->StartCustomGame({path})) << "the level is refused";
    game->mLeaveStep = false;
    Common::ObjectTemplate* shown = nullptr;
    for (Common::ObjectTemplate* object : gLevelData.Objects) {
        if (object->Name == once.Name)
            shown = object;
    }
    ASSERT_NE(nullptr, shown);
    ASSERT_TRUE(game->RunUntilServe(kMaxUpdates));
    EXPECT_EQ(cels, shown->Frame) << "one past the last cel";
    EXPECT_EQ(1, shown->Active);
    const int updates = game->PlayUntilCleared(kSeed, kMaxUpdatesToClear);
    EXPECT_GT(updates, 0) << "not cleared";
    std::printf("once-animation level: %d updates\n", updates);
}

}  // namespace
