#pragma once
// Effect animations: explosions, rings, sparkles, shatter, flames, flares,
// trails and stars, one row of cels each, with real alpha (they read both
// drawn normally and added as light).
#include "assets/generator/art/ArtSizes.h"
#include "assets/generator/art/Canvas.h"

namespace Assets {

class EffectPainter {
public:
    Canvas Paint(const EffectStrip& strip) const;

private:
    void Explosion(Canvas& c, const EffectStrip& s, int cel, float ox, bool trails) const;
    void Ring(Canvas& c, const EffectStrip& s, int cel, float ox) const;
    void Sparkle(Canvas& c, const EffectStrip& s, int cel, float ox) const;
    void Shatter(Canvas& c, const EffectStrip& s, int cel, float ox) const;
    void Flame(Canvas& c, const EffectStrip& s, int cel, float ox) const;
    void Flare(Canvas& c, const EffectStrip& s, int cel, float ox) const;
    void FlareBrick(Canvas& c, const EffectStrip& s, int cel, float ox) const;
    void Star(Canvas& c, const EffectStrip& s, int cel, float ox) const;
    void Bounce(Canvas& c, const EffectStrip& s) const;
    void Bullet(Canvas& c, const EffectStrip& s, int cel, float ox) const;
};

}  // namespace Assets
