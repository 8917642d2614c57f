// Sprite drawing and forces.
#include "game/play/Sprite.h"

#include <cmath>

#include "common/ObjectTemplate.h"

namespace Tessarine {
using namespace Common;

namespace {
const char* const kFireOverlayName = "fire";
}

Sprite::Sprite()
{
    ClearForces();
}

Sprite::~Sprite()
{
    // Object and overlay belong to the level data.
    Object = nullptr;
    Overlay = nullptr;
}

void Sprite::ClearForces()
{
    for (ForcePair& force : Forces)
        force = ForcePair();
    TotalForce = ForcePair();
}

float Sprite::Speed() const
{
    return std::sqrt(VX * VX + VY * VY);
}

void Sprite::Draw(Vell::Graphics* g)
{
    if (Object != nullptr)
        Object->Draw(g, X, Y);
}

void Sprite::AimFireOverlay()
{
    float speed = Speed();
    // A ball at rest has no direction: the flame keeps its last angle.
    if (!(speed > 0.0f))
        return;
    double side = VX < 0.0f ? -1.0 : 1.0;
    double sine = -VY / speed;
    if (sine > 1.0)
        sine = 1.0;
    if (sine < -1.0)
        sine = -1.0;
    Overlay->Rotation = side * (Pi * 0.5 + std::asin(sine));
}

void Sprite::DrawWithOverlay(Vell::Graphics* g)
{
    if (Object == nullptr)
        return;
    Object->DrawPrecise(g, X, Y);
    if (Overlay == nullptr)
        return;
    if (Overlay->Name == kFireOverlayName)
        AimFireOverlay();
    float x = X + Object->Width * 0.5f - Overlay->Width * 0.5f;
    float y = Y + Object->Height * 0.5f - Overlay->Height * 0.5f;
    Overlay->Draw(g, x, y);
}

}  // namespace Tessarine
