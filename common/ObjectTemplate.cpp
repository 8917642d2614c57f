// Animation and drawing of level objects.
#include "common/ObjectTemplate.h"

#include <cmath>
#include <cstdint>

#include "framework/media/Color.h"
#include "framework/media/Graphics.h"

namespace Common {

namespace {
// Positions this close to (0, 0) mean "where the object is".
const float kOwnPositionEpsilon = 0.001f;
const int kDrawModeNormal = 0;
const int kDrawModeAdditive = 1;
const float kFarOffTheField = 1.0e6f;

// The animation values come from level files, so any int may stand in them.
// Steps past either end of the int range wrap around (32-bit two's
// complement); within the range this is plain int arithmetic.
int WrappingSum(int a, int b)
{
    return (int)((uint32_t)a + (uint32_t)b);
}

int WrappingNegation(int a)
{
    return (int)(0u - (uint32_t)a);
}
}  // namespace

void ObjectTemplate::Update(OnceEnd onceEnd)
{
    if (Active == 0)
        return;
    StepAlpha();
    StepFrame(onceEnd);
}

void ObjectTemplate::StepAlpha()
{
    // A timer fires only on reaching exactly 0, so a delay of 0 or less steps
    // once and never again.
    AlphaTimer = WrappingSum(AlphaTimer, -1);
    if (AlphaTimer != 0)
        return;
    AlphaTimer = AlphaDelay;
    Alpha = WrappingSum(Alpha, AlphaStep);
    switch (AlphaLoop) {
    case LOOP_ONCE:
        if (Alpha > AlphaMax) {
            Alpha = AlphaMax;
            Active = 0;
            Visible = 0;
        }
        if (Alpha < 0) {
            Alpha = 0;
            Active = 0;
            Visible = 0;
        }
        break;
    case LOOP_BACK_AND_FORTH:
        if (Alpha > AlphaMax) {
            Alpha = AlphaMax;
            AlphaStep = WrappingNegation(AlphaStep);
        }
        if (Alpha < 0) {
            Alpha = 0;
            AlphaStep = WrappingNegation(AlphaStep);
        }
        break;
    case LOOP_RESTART:
        if (Alpha > AlphaMax)
            Alpha = 0;
        if (Alpha < 0)
            Alpha = AlphaMax;
        break;
    default:
        break;
    }
}

void ObjectTemplate::StepFrame(OnceEnd onceEnd)
{
    FrameTimer = WrappingSum(FrameTimer, -1);
    if (FrameTimer != 0)
        return;
    FrameTimer = FrameDelay;
    Frame = WrappingSum(Frame, FrameStep);
    const int lastCel = WrappingSum(FrameCount, -1);
    switch (FrameLoop) {
    case LOOP_ONCE:
        // The game's finished effects stand one past the last cel (the sprite
        // manager ends them on Frame == FrameCount); the editor's rest on it.
        if (Frame > lastCel)
            Frame = onceEnd == OnceEnd::PastLastCel ? FrameCount : lastCel;
        if (Frame < 0)
            Frame = onceEnd == OnceEnd::PastLastCel ? -1 : 0;
        break;
    case LOOP_BACK_AND_FORTH:
        if (Frame > lastCel) {
            Frame = lastCel;
            FrameStep = WrappingNegation(FrameStep);
        }
        if (Frame < 0) {
            Frame = 0;
            FrameStep = WrappingNegation(FrameStep);
        }
        break;
    case LOOP_RESTART:
        if (Frame > lastCel)
            Frame = 0;
        if (Frame < 0)
            Frame = lastCel;
        break;
    default:
        break;
    }
}

void ObjectTemplate::Draw(Vell::Graphics* g, float x, float y)
{
    if (Active != 1 || Visible != 1 || Image == nullptr)
        return;
    if (std::fabs(x) < kOwnPositionEpsilon && std::fabs(y) < kOwnPositionEpsilon) {
        x = X;
        y = Y;
    }
    DrawCelAt(g, x, y, false);
}

void ObjectTemplate::DrawPrecise(Vell::Graphics* g, float x, float y)
{
    if (Active != 1 || Visible != 1 || Image == nullptr)
        return;
    if (std::fabs(x) < kOwnPositionEpsilon && std::fabs(y) < kOwnPositionEpsilon) {
        x = X;
        y = Y;
    }
    DrawCelAt(g, x, y, true);
}

float ObjectTemplate::KeptNearTheField(float value)
{
    if (!(value > -kFarOffTheField))
        return -kFarOffTheField;
    return value < kFarOffTheField ? value : kFarOffTheField;
}

void ObjectTemplate::DrawCelAt(Vell::Graphics* g, float x, float y, bool precise)
{
    x = KeptNearTheField(x);
    y = KeptNearTheField(y);
    if (DrawType == 1)
        g->SetDrawMode(kDrawModeAdditive);
    g->SetColor(Vell::Color(255, 255, 255, Alpha));
    g->SetImageTinting(true);
    if (precise)
        g->DrawCelRotated(Image, x, y, Frame, Rotation);
    else
        g->DrawCelRotated(Image, (int)x, (int)y, Frame, Rotation);
    g->SetImageTinting(false);
    g->SetColor(Vell::Color(255, 255, 255, 255));
    g->SetDrawMode(kDrawModeNormal);
}

void ObjectTemplate::CopyFrom(const ObjectTemplate* source)
{
    if (source == nullptr || source == this)
        return;
    *this = *source;
}

}  // namespace Common
