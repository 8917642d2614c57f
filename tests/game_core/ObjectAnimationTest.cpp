// The frame and alpha animations of level objects, step by step.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "common/ObjectTemplate.h"

using namespace Common;

namespace {

// Frames after each of n updates.
std::vector<int> FramesOver(ObjectTemplate& object, int updates,
                            ObjectTemplate::OnceEnd end = ObjectTemplate::OnceEnd::PastLastCel)
{
    // The object is changed in place, so a second call carries on from where the first one
    // stopped.
    std::vector<int> frames;
    for (int i = 0; i < updates; i++) {
        object.Update(end);
        frames.push_back(object.Frame);
    }
    return frames;
}

// Works on the caller's object, so a test can change the step between two calls and follow the
// same animation further.
std::vector<int> AlphasOver(ObjectTemplate& object, int updates)
{
    std::vector<int> alphas;
    for (int i = 0; i < updates; i++) {
        object.Update();
        alphas.push_back(object.Alpha);
    }
    return alphas;
}

// Sets the frame members only. Alpha stays as constructed, which keeps the object active however
// long the frames run.
ObjectTemplate FrameAnimation(int loop, int count, int step, int delay, int start)
{
    ObjectTemplate object;
    object.FrameLoop = loop;
    object.FrameCount = count;
    object.FrameStep = step;
    object.FrameDelay = delay;
    object.Frame = start;
    return object;
}

}  // namespace

TEST(ObjectAnimationTest, ConstructionValues)
{
    ObjectTemplate object;
    // Both timers start at 1 whatever the delay, so the first update brings them to 0 and steps at
    // once.
    EXPECT_EQ(1, object.AlphaTimer);
    EXPECT_EQ(1, object.FrameTimer);
    EXPECT_EQ(1, object.Visible);
    EXPECT_EQ(1, object.Active);
    EXPECT_EQ(1, object.FrameCount);
    EXPECT_EQ(1, object.Frame);
    EXPECT_EQ(0, object.FrameStep);
    EXPECT_EQ(1, object.FrameDelay);
    EXPECT_EQ(255, object.AlphaMax);
    EXPECT_EQ(255, object.Alpha);
    EXPECT_EQ(1, object.AlphaDelay);
    EXPECT_EQ(0, object.DrawType);
    EXPECT_EQ(nullptr, object.Image);
    EXPECT_TRUE(object.Name.empty() && object.ImageName.empty() && object.TemplateName.empty() &&
                object.PowerUp.empty());
}

TEST(ObjectAnimationTest, FrameStepsByLoopType)
{
    struct Case {
        const char* what;
        int loop, count, step, delay, start, updates;
        std::vector<int> frames;
    };
    // Back and forth over three cels: 2 + 1 is past the end, so the frame is held at 2 and the
    // step turned, which shows each end cel for two updates. A step happens when the timer reaches
    // exactly 0; reloaded with 0 or less it counts on downwards, so no second step comes within
    // these updates.
    const Case cases[] = {
        // The first update already steps (timer 1); a finished once-animation
        // stands one past the last cel.
        {"once forward, delay 2",
         ObjectTemplate::LOOP_ONCE,
         5,
         1,
         2,
         0,
         12,
         {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 5}},
        {"once backward ends at -1", ObjectTemplate::LOOP_ONCE, 5, -1, 1, 2, 5, {1, 0, -1, -1, -1}},
        {"back and forth turns at both ends",
         ObjectTemplate::LOOP_BACK_AND_FORTH,
         3,
         1,
         1,
         0,
         7,
         {1, 2, 2, 1, 0, 0, 1}},
        {"restart wraps to 0", ObjectTemplate::LOOP_RESTART, 3, 1, 1, 0, 5, {1, 2, 0, 1, 2}},
        {"restart backward wraps to last",
         ObjectTemplate::LOOP_RESTART,
         3,
         -1,
         1,
         1,
         4,
         {0, 2, 1, 0}},
        {"unknown loop type has no bound", 7, 2, 1, 1, 0, 4, {1, 2, 3, 4}},
        {"delay 0 steps once only", ObjectTemplate::LOOP_RESTART, 9, 1, 0, 0, 4, {1, 1, 1, 1}},
        {"negative delay steps once only", ObjectTemplate::LOOP_RESTART, 9, 1, -3, 0, 3, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        ObjectTemplate object = FrameAnimation(c.loop, c.count, c.step, c.delay, c.start);
        EXPECT_EQ(c.frames, FramesOver(object, c.updates)) << c.what;
        // Reaching the end of the frames does not end the object, unlike a once alpha animation
        // that runs out.
        EXPECT_EQ(1, object.Active) << c.what;
    }
}

// Level files may hold any int. Stepping past either end of the int range
// wraps around (32-bit two's complement), and the loop rules then apply to
// the wrapped value.
TEST(ObjectAnimationTest, ExtremeValuesWrapAroundTheIntRange)
{
    struct Case {
        const char* what;
        int loop, count, step, delay, start, updates;
        std::vector<int> frames;
        int stepAfter;
    };
    // Restart: 1 + INT_MAX wraps to INT_MIN, below 0, so the frame becomes 3, and the same happens
    // again from 3. Once: INT_MAX + 1 wraps below 0 and is held at -1, from where the next step
    // leads to 0. Count INT_MIN: the last cel is INT_MIN - 1, which wraps to INT_MAX, so only the
    // second step passes the end; it wraps below 0, is held at 0 and turns the step to -1.
    const Case frameCases[] = {
        {"restart past INT_MAX wraps below 0, so to the last cel",
         ObjectTemplate::LOOP_RESTART,
         4,
         INT_MAX,
         1,
         1,
         2,
         {3, 3},
         INT_MAX},
        {"back and forth turns a step of INT_MIN into itself",
         ObjectTemplate::LOOP_BACK_AND_FORTH,
         4,
         INT_MIN,
         1,
         2,
         2,
         {0, 0},
         INT_MIN},
        {"once past INT_MAX stands before the first cel",
         ObjectTemplate::LOOP_ONCE,
         5,
         1,
         1,
         INT_MAX,
         2,
         {-1, 0},
         1},
        {"a count of INT_MIN has its last cel at INT_MAX",
         ObjectTemplate::LOOP_BACK_AND_FORTH,
         INT_MIN,
         1,
         1,
         INT_MAX - 1,
         2,
         {INT_MAX, 0},
         -1},
    };
    for (const Case& c : frameCases) {
        ObjectTemplate object = FrameAnimation(c.loop, c.count, c.step, c.delay, c.start);
        EXPECT_EQ(c.frames, FramesOver(object, c.updates)) << c.what;
        // The step shows whether the animation turned, which the frames alone do not when both are
        // held at the same end.
        EXPECT_EQ(c.stepAfter, object.FrameStep) << c.what;
    }

    ObjectTemplate alpha;
    alpha.AlphaLoop = ObjectTemplate::LOOP_BACK_AND_FORTH;
    alpha.AlphaStep = INT_MAX;
    // 255 + INT_MAX wraps below 0: held at 0 and turned.
    EXPECT_EQ((std::vector<int>{0, 0}), AlphasOver(alpha, 2));
    // Turned twice: the first update makes the step -INT_MAX, the second goes below 0 again and
    // turns it back.
    EXPECT_EQ(INT_MAX, alpha.AlphaStep);
    alpha.AlphaStep = INT_MIN;
    EXPECT_EQ((std::vector<int>{0}), AlphasOver(alpha, 1));
    // Negating INT_MIN wraps to INT_MIN, so this step stays negative even after a turn.
    EXPECT_EQ(INT_MIN, alpha.AlphaStep);

    // A delay of INT_MIN: the timer counts on below it by wrapping to INT_MAX.
    ObjectTemplate timer;
    timer.AlphaDelay = INT_MIN;
    timer.FrameDelay = INT_MIN;
    // The first update counts the timers from 1 to 0 and reloads them with INT_MIN; the second
    // takes one off that.
    timer.Update();
    timer.Update();
    EXPECT_EQ(INT_MAX, timer.AlphaTimer);
    EXPECT_EQ(INT_MAX, timer.FrameTimer);
}

TEST(ObjectAnimationTest, EditorOnceAnimationRestsOnLastCel)
{
    // With OnLastCel the frame stops at 4, a cel that can be drawn, where the default end would go
    // on to 5. Backwards it stops at 0 instead of -1.
    ObjectTemplate forward = FrameAnimation(ObjectTemplate::LOOP_ONCE, 5, 1, 1, 0);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 4, 4}),
              FramesOver(forward, 6, ObjectTemplate::OnceEnd::OnLastCel));
    ObjectTemplate backward = FrameAnimation(ObjectTemplate::LOOP_ONCE, 5, -1, 1, 1);
    EXPECT_EQ((std::vector<int>{0, 0}),
              FramesOver(backward, 2, ObjectTemplate::OnceEnd::OnLastCel));
}

TEST(ObjectAnimationTest, AlphaBackAndForthClampsAndTurns)
{
    ObjectTemplate object;
    object.AlphaLoop = ObjectTemplate::LOOP_BACK_AND_FORTH;
    object.AlphaStep = 50;
    std::vector<int> alphas = AlphasOver(object, 8);
    // 255 + 50 is over the maximum, so the first update holds 255 and turns the step to -50. Later
    // 5 - 50 falls below 0, is held at 0 and turns the step back to 50.
    EXPECT_EQ((std::vector<int>{255, 205, 155, 105, 55, 5, 0, 50}), alphas);
    EXPECT_EQ(50, object.AlphaStep);
    EXPECT_EQ(1, object.Active);
}

TEST(ObjectAnimationTest, OnceAlphaFadingOutEndsTheObject)
{
    // The loop type is left as constructed, which here plays once.
    ObjectTemplate object;
    object.AlphaStep = -25;
    std::vector<int> alphas = AlphasOver(object, 11);
    // Ten steps of 25 lead from 255 to 5; the eleventh would give -20, so alpha is held at 0 and
    // the object ends.
    EXPECT_EQ((std::vector<int>{230, 205, 180, 155, 130, 105, 80, 55, 30, 5, 0}), alphas);
    EXPECT_EQ(0, object.Active);
    EXPECT_EQ(0, object.Visible);
    // A finished object no longer animates.
    object.Update();
    EXPECT_EQ(0, object.Alpha);
}

TEST(ObjectAnimationTest, OnceAlphaOverTheTopEndsTheObjectAtMax)
{
    ObjectTemplate object;
    object.Alpha = 100;
    object.AlphaMax = 120;
    object.AlphaStep = 30;
    // 100 + 30 is over the maximum of 120, so alpha is held there and the object ends in this same
    // update.
    object.Update();
    EXPECT_EQ(120, object.Alpha);
    EXPECT_EQ(0, object.Active);
}

TEST(ObjectAnimationTest, RestartAlphaWraps)
{
    ObjectTemplate object;
    object.AlphaLoop = ObjectTemplate::LOOP_RESTART;
    object.AlphaMax = 100;
    object.Alpha = 90;
    object.AlphaStep = 20;
    // 90 + 20 passes the maximum of 100 and starts again at 0, not at the 10 left over.
    EXPECT_EQ((std::vector<int>{0, 20}), AlphasOver(object, 2));
    object.AlphaStep = -30;
    // 20 - 30 falls below 0 and starts again at the maximum of 100.
    EXPECT_EQ((std::vector<int>{100, 70}), AlphasOver(object, 2));
}

TEST(ObjectAnimationTest, FrameStepsInTheUpdateThatEndsTheAlpha)
{
    ObjectTemplate object;
    object.Alpha = 10;
    object.AlphaStep = -20;
    object.FrameLoop = ObjectTemplate::LOOP_RESTART;
    object.FrameCount = 4;
    object.FrameStep = 1;
    object.Frame = 0;
    // 10 - 20 ends the alpha and makes the object inactive, yet the frame still steps in this
    // update. Only the next update finds the object inactive and leaves the frame alone.
    object.Update();
    EXPECT_EQ(0, object.Active);
    EXPECT_EQ(1, object.Frame);
    object.Update();
    EXPECT_EQ(1, object.Frame);
}

TEST(ObjectAnimationTest, CopyFromTakesEveryMemberAndNullChangesNothing)
{
    ObjectTemplate source;
    source.AlphaTimer = 7;
    source.FrameTimer = 8;
    source.X = 1.5f;
    source.Y = 2.5f;
    source.Name = "templateballlarge";
    source.ImageName = "IMAGE_LARGEBALL";
    source.TemplateName = "t";
    source.PowerUp = "ups_thru";
    // A made-up address: the test only copies and compares it, and must not draw with it.
    source.Image = reinterpret_cast<Vell::Image*>(0x1234);
    source.Rotation = 0.25;
    source.Frame = 3;
    source.Alpha = 77;
    ObjectTemplate copy;
    // The timers are copied too, so the copy goes on in the middle of a delay instead of starting
    // a new one.
    copy.CopyFrom(&source);
    EXPECT_EQ(7, copy.AlphaTimer);
    EXPECT_EQ(8, copy.FrameTimer);
    EXPECT_EQ(1.5f, copy.X);
    EXPECT_EQ("templateballlarge", copy.Name);
    EXPECT_EQ("IMAGE_LARGEBALL", copy.ImageName);
    EXPECT_EQ("ups_thru", copy.PowerUp);
    EXPECT_EQ(source.Image, copy.Image);
    EXPECT_EQ(0.25, copy.Rotation);
    EXPECT_EQ(3, copy.Frame);
    EXPECT_EQ(77, copy.Alpha);
    copy.CopyFrom(nullptr);
    EXPECT_EQ("templateballlarge", copy.Name);
    copy.Image = nullptr;
}
