// The animated backdrop behind the level screens and the editor's board, in
// three modes: 0 a still picture under the menu particles, 1 a picture over
// two scrolling cloud layers and random lightning, 2 a picture under a
// sweeping light and seventeen falling light streaks. Times are updates.
#pragma once

namespace Vell {
class Graphics;
class Image;
}  // namespace Vell

namespace Common {

// A picture at a place (the cloud layers and the lightning).
struct BackdropLayer {
    unsigned char Visible = 0;
    int ImageChoice = 0;  // lightning: 1 the first image, else the second
    int X = 0;
    int Y = 0;
    int Alpha = 255;
};

// An animated light (the sweep and the streaks).
struct BackdropFlash {
    unsigned char Active = 0;
    int WaitCounter = 0;
    int WaitLength = 0;
    int FrameCounter = 0;
    int FramePeriod = 1;
    float X = 0.0f;
    float Y = 0.0f;
    float StartX = 0.0f;
    int Cel = 0;
    float VX = 0.0f;
    float VY = 0.0f;
    double Rotation = 0.0;
};

class AnimatedBackground {
public:
    static const int kStreakCount = 17;
    static const int kSweepLastCel = 28;

    int Mode;
    BackdropLayer Cloud1;
    BackdropLayer Cloud2;
    BackdropLayer Lightning;
    BackdropFlash Sweep;
    BackdropFlash Streaks[kStreakCount];
    bool LightningOn;
    int LightningWaitCounter;
    int LightningWaitLength;
    int LightningFadeStep;
    int CloudSpeed;

    // Draws the first waits from rand (before the program seeds it, for the
    // global, so they are the same in every run).
    AnimatedBackground();
    virtual ~AnimatedBackground();

    // Only the mode changes; every mode keeps its own state.
    void SetMode(int mode);
    // Back to the state the program starts with, for a new game in the same
    // process: the same first waits, and no draw from rand.
    void Restart();
    // One step of the current mode; other values do nothing.
    void Update();
    // Paints the current mode; other values draw nothing.
    void Draw(Vell::Graphics* g);
    // Whether the current mode first paints every pixel of the area from the
    // origin with opaque pictures, so whatever lies under it never shows.
    bool PaintsOpaquely(int width, int height) const;
    // Whether the picture drawn at (x, 0) is opaque and spans the rows from 0
    // up to height and the columns from `from` up to `to`.
    static bool PictureCovers(Vell::Image* picture, int x, int from, int to, int height);

    void UpdateMode0();
    void UpdateMode1();
    void UpdateMode2();
    void DrawMode0(Vell::Graphics* g);
    void DrawMode1(Vell::Graphics* g);
    void DrawMode2(Vell::Graphics* g);
};

// Each program's one backdrop.
extern AnimatedBackground gAnimatedBackground;

}  // namespace Common
