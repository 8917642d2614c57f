// The three backdrop modes.
#include "common/AnimatedBackground.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/FieldSize.h"
#include "common/ParticleSystem.h"
#include "common/SharedImages.h"
#include "framework/media/Color.h"
#include "framework/media/Graphics.h"
#include "framework/media/Image.h"

namespace Common {

// Steps and paints a backdrop whose Mode picks one of three pairs of update and draw methods.
// Update changes counters and positions, while Draw reads them and changes nothing in the object.
// Mode 0 hands its motion to the shared gParticleSystem; the other modes keep theirs in the cloud,
// lightning, sweep and streak fields. Lights alternate between a random wait and a visible phase.
// The global is defined ahead of its saved copy kFirstBackdrop, since objects in one source file
// are constructed in the order they are written, and Restart depends on that copy.
AnimatedBackground gAnimatedBackground;

namespace {

// The global as constructed, before anything ran it.
const AnimatedBackground kFirstBackdrop = gAnimatedBackground;

const float kSweepX = 585.0f;
const int kDrawModeNormal = 0;
const int kDrawModeAdditive = 1;
// The angle constant the game uses for degrees to radians.
const float kPi = 3.1415925f;

// The falling streaks: start x, speed (pixels per update), motion angle from
// straight down towards +x, and the angle the streak is drawn turned by: 1.1
// degrees more than its motion, except row 10, drawn upright.
struct StreakRow {
    float x;
    float speed;
    float motionDegrees;
    double turnDegrees;
};
// The row order gives each streak its index, and the constructor reads one row for each of the
// kStreakCount streaks, so the table and that count must change together.
const StreakRow kStreakRows[AnimatedBackground::kStreakCount] = {
    {106, 7, -5.5f, -4.4},  {127, 8, -5.3f, -4.2},  {150, 9, -5.1f, -4.0},  {170, 10, -4.8f, -3.7},
    {194, 11, -4.5f, -3.4}, {214, 12, -4.0f, -2.9}, {236, 10, -3.4f, -2.3}, {260, 11, -2.8f, -1.7},
    {280, 9, -2.2f, -1.1},  {332, 10, 1.1f, 0.0},   {560, 12, 3.1f, 4.2},   {566, 8, 3.4f, 4.5},
    {577, 7, 3.7f, 4.8},    {625, 12, 4.3f, 5.4},   {694, 11, 5.6f, 6.7},   {722, 10, 6.4f, 7.5},
    {750, 8, 7.0f, 8.1}};

// Waits between lights, in updates: 100 x (base + 0..5).
int DrawWait(int base)
{
    return 100 * (base + rand() % 6);
}
// Base 5 gives waits of 500, 600 and so on up to 1000 updates; base 6, used after a streak has
// fallen, gives 600 to 1100.
const int kWaitBase = 5;
const int kStreakWaitBase = 6;

float Radians(float degrees)
{
    return degrees * kPi / 180.0f;
}

}  // namespace

// Takes nineteen values from rand: one for the lightning, one for the sweep and one per streak.
// Adding, removing or reordering a draw changes the waits that follow it.
AnimatedBackground::AnimatedBackground()
{
    Mode = 0;
    Cloud1.X = 0;
    // The second cloud starts one field width to the left of the first, the distance UpdateMode1
    // preserves when it wraps them.
    Cloud2.X = -kFieldWidth;
    LightningOn = false;
    LightningWaitCounter = 0;
    LightningWaitLength = DrawWait(kWaitBase);
    LightningFadeStep = 1;
    CloudSpeed = 1;
    Sweep.WaitLength = DrawWait(kWaitBase);
    Sweep.X = kSweepX;
    for (int i = 0; i < kStreakCount; i++) {
        const StreakRow& row = kStreakRows[i];
        BackdropFlash& streak = Streaks[i];
        streak.WaitLength = DrawWait(kWaitBase);
        streak.X = row.x;
        streak.StartX = row.x;
        // The angle is measured from straight down, so sine gives the sideways part and cosine the
        // downward part. The first row, speed 7 at -5.5 degrees, moves about -0.67 across and 6.97
        // down per update.
        float motion = Radians(row.motionDegrees);
        streak.VX = (float)(row.speed * std::sin(motion));
        streak.VY = (float)(row.speed * std::cos(motion));
        streak.Rotation = row.turnDegrees * kPi / 180;
    }
}

AnimatedBackground::~AnimatedBackground() {}

void AnimatedBackground::SetMode(int mode)
{
    Mode = mode;
}

// The copy also sets Mode back to 0, so a caller wanting another mode must call SetMode
// afterwards. The particles belong to gParticleSystem and are not reset here.
void AnimatedBackground::Restart()
{
    *this = kFirstBackdrop;
}

// Just the current mode advances; waits and positions of the other modes stand still until their
// mode is chosen again.
void AnimatedBackground::Update()
{
    switch (Mode) {
    case 0:
        UpdateMode0();
        break;
    case 1:
        UpdateMode1();
        break;
    case 2:
        UpdateMode2();
        break;
    default:
        break;
    }
}

void AnimatedBackground::Draw(Vell::Graphics* g)
{
    switch (Mode) {
    case 0:
        DrawMode0(g);
        break;
    case 1:
        DrawMode1(g);
        break;
    case 2:
        DrawMode2(g);
        break;
    default:
        break;
    }
}

// Columns run from `from` up to but not including `to`. A picture 800 wide at x = -300 ends at
// 500, so it covers 0 to 500 but not 0 to 501. A null picture covers nothing.
bool AnimatedBackground::PictureCovers(Vell::Image* picture, int x, int from, int to, int height)
{
    return picture != nullptr && picture->IsOpaque() && picture->GetHeight() >= height &&
           x <= from && x + picture->GetWidth() >= to;
}

// Tests the pictures each mode paints first, since later drawing on top cannot uncover what lies
// below. A false answer means that cover was not shown, so the caller must still paint beneath.
bool AnimatedBackground::PaintsOpaquely(int width, int height) const
{
    switch (Mode) {
    case 0:
        return PictureCovers(SharedImageOf(SharedImage::Back), 0, 0, width, height);
    case 1: {
        // The two cloud layers side by side: the left one from the edge, the
        // right one from where the left one ends.
        Vell::Image* cloud = SharedImageOf(SharedImage::Back2Cloud);
        if (cloud == nullptr)
            return false;
        int left = std::min(Cloud1.X, Cloud2.X);
        int right = std::max(Cloud1.X, Cloud2.X);
        // One cloud may span the whole area alone, for example when it sits exactly at 0 and is
        // wide enough.
        if (PictureCovers(cloud, left, 0, width, height) ||
            PictureCovers(cloud, right, 0, width, height))
            return true;
        // Otherwise the two must meet: with pictures 800 wide at -500 and 300, the left one covers
        // up to 300 and the right one goes on from there to 1100.
        return PictureCovers(cloud, left, 0, right, height) &&
               PictureCovers(cloud, right, right, width, height);
    }
    case 2:
        return PictureCovers(SharedImageOf(SharedImage::Back3), 0, 0, width, height);
    default:
        return false;
    }
}

void AnimatedBackground::UpdateMode0()
{
    gParticleSystem.Update();
}

void AnimatedBackground::DrawMode0(Vell::Graphics* g)
{
    g->DrawImage(SharedImageOf(SharedImage::Back), 0, 0);
    gParticleSystem.Draw(g);
}

void AnimatedBackground::UpdateMode1()
{
    // Writing W for kFieldWidth, the clouds start at 0 and -W. At speed 1, update W + 1 brings
    // them to W + 1 and 1, and the first then wraps to 1 - W, again one width behind the other.
    Cloud1.X += CloudSpeed;
    Cloud2.X += CloudSpeed;
    // The two layers stay one field apart, so the band scrolls without a seam.
    if (Cloud1.X > kFieldWidth)
        Cloud1.X = Cloud2.X - kFieldWidth;
    if (Cloud2.X > kFieldWidth)
        Cloud2.X = Cloud1.X - kFieldWidth;

    if (!LightningOn) {
        LightningWaitCounter++;
        // The test is for equality, so the wait length must stay above the counter, or the flash
        // would not start when due. Both are set so that each wait counts up from 0.
        if (LightningWaitCounter == LightningWaitLength) {
            Lightning.Visible = 1;
            // The left edge falls between -80 and kFieldWidth - 81, so a flash may begin partly
            // outside the left side. The starting alpha lies between 100 and 255.
            Lightning.X = rand() % kFieldWidth - 80;
            Lightning.ImageChoice = rand() % 2;
            Lightning.Alpha = 100 + rand() % 156;
            LightningOn = true;
            LightningWaitCounter = 0;
        }
    } else {
        // The update that starts a flash leaves its first alpha to be drawn.
        Lightning.Alpha -= LightningFadeStep;
        // Alpha 0 still counts as lit; the flash ends one step later. From 100 with a step of 1,
        // the 101st fading update reaches -1, sets alpha back to 0 and draws the next wait.
        if (Lightning.Alpha < 0) {
            Lightning.Alpha = 0;
            Lightning.Visible = 0;
            LightningOn = false;
            LightningWaitLength = DrawWait(kWaitBase);
        }
    }
}

void AnimatedBackground::DrawMode1(Vell::Graphics* g)
{
    Vell::Image* cloud = SharedImageOf(SharedImage::Back2Cloud);
    g->DrawImage(cloud, Cloud1.X, 0);
    g->DrawImage(cloud, Cloud2.X, 0);
    // Visible steers drawing while LightningOn steers the update; UpdateMode1 switches both
    // together.
    if (Lightning.Visible) {
        g->SetDrawMode(kDrawModeAdditive);
        g->SetColor(Vell::Color(255, 255, 255, Lightning.Alpha));
        g->SetImageTinting(true);
        SharedImage which =
            Lightning.ImageChoice == 1 ? SharedImage::Back2Lighting1 : SharedImage::Back2Lighting2;
        g->DrawImage(SharedImageOf(which), Lightning.X, 0);
        // Tinting and draw mode are put back before Back2 is drawn, or that picture would be
        // tinted and added too. The colour set above is left as it is.
        g->SetImageTinting(false);
        g->SetDrawMode(kDrawModeNormal);
    }
    // Drawn last, so this picture lies over both the clouds and the lightning.
    g->DrawImage(SharedImageOf(SharedImage::Back2), 0, 0);
}

void AnimatedBackground::UpdateMode2()
{
    if (!Sweep.Active) {
        Sweep.WaitCounter++;
        if (Sweep.WaitCounter == Sweep.WaitLength) {
            Sweep.Active = 1;
            Sweep.WaitCounter = 0;
        }
    } else {
        Sweep.FrameCounter++;
        // With FramePeriod at its default of 1 the cel advances on each update. The starting
        // update leaves cel 0 to be drawn, 28 more reach cel 28, and the next one ends the sweep
        // and draws a new wait.
        if (Sweep.FrameCounter == Sweep.FramePeriod) {
            Sweep.FrameCounter = 0;
            Sweep.Cel++;
            if (Sweep.Cel > kSweepLastCel) {
                Sweep.Active = 0;
                Sweep.Cel = 0;
                Sweep.WaitLength = DrawWait(kWaitBase);
            }
        }
    }

    Vell::Image* streakImage = SharedImageOf(SharedImage::Back3VFlash2);
    for (BackdropFlash& streak : Streaks) {
        if (!streak.Active) {
            streak.WaitCounter++;
            if (streak.WaitCounter == streak.WaitLength) {
                streak.Active = 1;
                streak.WaitCounter = 0;
            }
            // A streak that has just become active does not move in the same update, so it is
            // first drawn at its starting place.
            continue;
        }
        // Positions are kept as fractions, so small sideways speeds add up; DrawMode2 cuts them to
        // whole pixels just for drawing.
        streak.X += streak.VX;
        streak.Y += streak.VY;
        if (streak.Y > kFieldHeight) {
            streak.Active = 0;
            // The sideways drift has moved X during the fall, so it returns to StartX, or each
            // fall would begin further off.
            streak.X = streak.StartX;
            // Later falls start just above the top edge.
            streak.Y = streakImage != nullptr ? (float)-streakImage->GetHeight() : 0.0f;
            streak.WaitLength = DrawWait(kStreakWaitBase);
        }
    }
}

void AnimatedBackground::DrawMode2(Vell::Graphics* g)
{
    g->DrawImage(SharedImageOf(SharedImage::Back3), 0, 0);
    if (Sweep.Active)
        g->DrawCel(SharedImageOf(SharedImage::Back3VFlash1), (int)Sweep.X, (int)Sweep.Y, Sweep.Cel);
    Vell::Image* streakImage = SharedImageOf(SharedImage::Back3VFlash2);
    // Without the streak picture the method stops here, with the backdrop and any active sweep
    // already drawn.
    if (streakImage == nullptr)
        return;
    for (const BackdropFlash& streak : Streaks) {
        if (streak.Active)
            g->DrawImageRotated(streakImage, (int)streak.X, (int)streak.Y, streak.Rotation);
    }
}

}  // namespace Common
