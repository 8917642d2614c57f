// One particle's fade and draw.
#include "common/Particle.h"

#include "common/SharedImages.h"
#include "framework/media/Color.h"
#include "framework/media/Graphics.h"
#include "framework/media/Image.h"
#include "platform/kernel32/Kernel32.h"

namespace Common {

namespace {
// The signal of a particle updated before its fade was set.
const DWORD kUnsetFadeBeepHz = 111;
const DWORD kUnsetFadeBeepMs = 111;
const int kDrawModeNormal = 0;
const int kDrawModeAdditive = 1;
}  // namespace

// Loads the counter with a full period, so the first fade step comes `period` updates later. With
// step 5 and period 1, an alpha of 255 reaches 0 after 51 updates.
void Particle::SetFade(int step, int period)
{
    FadeStep = step;
    FadePeriod = period;
    FadeCounter = period;
}

void Particle::Update()
{
    // Tested before the counter is lowered: a living particle then falls to -2 and further away
    // from the zero that makes the fade step.
    if (FadeCounter == -1)
        Beep(kUnsetFadeBeepHz, kUnsetFadeBeepMs);
    if (!Alive)
        return;
    // A life of zero or less is not counted down, so such a particle does not die of age here.
    if (Life > 0) {
        Life--;
        if (Life == 0)
            Alive = false;
    }
    // The fade also steps in the update in which the particle died.
    FadeCounter--;
    if (FadeCounter == 0) {
        Alpha -= FadeStep;
        if (Alpha < 0)
            Alpha = 0;
        FadeCounter = FadePeriod;
    }
}

Vell::Rect Particle::Area(const Vell::Image& picture) const
{
    // Integer halves keep an odd picture centred: 15 pixels wide at X 100, it covers 93 to 107.
    return Vell::Rect(X - picture.GetWidth() / 2, Y - picture.GetHeight() / 2, picture.GetWidth(),
                      picture.GetHeight());
}

void Particle::Draw(Vell::Graphics* g)
{
    if (!Alive)
        return;
    Vell::Image* image = SharedImageOf(SharedImage::Particle);
    if (image == nullptr)
        return;
    const Vell::Rect area = Area(*image);
    if (g->OutsideClip(area))
        return;
    g->SetDrawMode(kDrawModeAdditive);
    g->SetColor(Vell::Color(Red, Green, Blue, Alpha));
    g->SetImageTinting(true);
    g->DrawImage(image, area.mX, area.mY);
    g->SetDrawMode(kDrawModeNormal);
    g->SetImageTinting(false);
}

}  // namespace Common
