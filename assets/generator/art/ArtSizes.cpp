// The brick set and the effect strips: which numbers have which size and hue.
#include "assets/generator/art/ArtSizes.h"

#include <cstdio>

namespace Assets {
namespace {

// Builds the two tables that fix the id, size, cel count and colours of every brick and effect
// strip. Numbered bricks get their look from arithmetic on the number, while the iron, explosive,
// gem and hole bricks are set from small tables or by hand. Each table is built on first use and
// then shared by reference, so the catalog and ArtPainter work from the same entries and match
// them by id.
std::string BrickId(const char* code, int number)
{
    char buffer[40];
    // Pads the number to three digits: code DD and number 7 give IMAGE_BRICK_DD_007.
    std::snprintf(buffer, sizeof buffer, "IMAGE_BRICK_%s_%03d", code, number);
    return buffer;
}

struct Size {
    int w, h;
};

// Plain bricks come in five families of eleven hues; a bb or cc brick keeps
// the size and hue of the aa brick of its number, which it turns into.
const Size kFamilySizes[5] = {{40, 20}, {40, 20}, {20, 20}, {60, 20}, {30, 15}};
// Hues within a family lie about 32.7 degrees apart. The first two families share a size, and the
// offset of 16 puts the second one's hues about halfway between the first one's.
const float kFamilyHueOffset[5] = {0.f, 16.f, 8.f, 24.f, 4.f};
const float kFamilyLightness[5] = {0.62f, 0.74f, 0.66f, 0.60f, 0.70f};

// The number must be from 1 to 55, as five families of eleven are all the tables hold; a larger
// one would read past their end.
BrickShape NumberedBrick(const char* code, BrickKind kind, int number)
{
    // Numbers start at 1, hence the subtraction. Number 18 gives 17 / 11 = family 1 and 17 % 11 =
    // index 6.
    int family = (number - 1) / 11;
    int index = (number - 1) % 11;
    BrickShape s;
    s.id = BrickId(code, number);
    s.kind = kind;
    s.number = number;
    s.width = kFamilySizes[family].w;
    s.height = kFamilySizes[family].h;
    // Number 18 gets 6 * 32.73 + 16, about 212 degrees. The largest result is about 351, so no
    // wrap at 360 is needed.
    s.hue = index * (360.f / 11.f) + kFamilyHueOffset[family];
    s.lightness = kFamilyLightness[family];
    return s;
}

std::vector<BrickShape> BuildBricks()
{
    std::vector<BrickShape> bricks;
    for (int n = 1; n <= 55; ++n)
        bricks.push_back(NumberedBrick("AA", BrickKind::Plain, n));
    // The bb numbers have gaps: 15 to 26 fall in the second and third families, 37 to 42 in the
    // fourth.
    for (int n = 15; n <= 26; ++n)
        bricks.push_back(NumberedBrick("BB", BrickKind::Tough2, n));
    for (int n = 37; n <= 42; ++n)
        bricks.push_back(NumberedBrick("BB", BrickKind::Tough2, n));
    // Each of these numbers is also in the bb set, so every cc brick has a bb brick of the same
    // size and hue.
    for (int n : {18, 19, 20, 24, 25, 26, 40, 41, 42})
        bricks.push_back(NumberedBrick("CC", BrickKind::Tough3, n));

    const Size ironSizes[7] = {{40, 20}, {20, 20}, {60, 20}, {30, 15},
                               {40, 40}, {80, 20}, {20, 40}};
    for (int n = 1; n <= 7; ++n) {
        BrickShape s;
        s.id = BrickId("DD", n);
        s.kind = BrickKind::Iron;
        s.number = n;
        s.width = ironSizes[n - 1].w;
        s.height = ironSizes[n - 1].h;
        s.hue = 210.f;
        // Cycles through three shades: n = 1 gives 0.58, n = 2 gives 0.61 and n = 3 gives 0.55.
        s.lightness = 0.55f + 0.03f * float(n % 3);
        bricks.push_back(s);
    }
    const Size explosiveSizes[13] = {{40, 20}, {40, 20}, {40, 20}, {40, 20}, {40, 20},
                                     {20, 20}, {20, 20}, {20, 20}, {20, 20}, {60, 20},
                                     {60, 20}, {30, 15}, {30, 15}};
    // Read in step with explosiveSizes, so both need 13 entries. Bricks of equal size have
    // different hues, which keeps them distinguishable.
    const float explosiveHues[13] = {18, 0, 40, 300, 190, 18, 0, 40, 300, 18, 40, 0, 300};
    for (int n = 1; n <= 13; ++n) {
        BrickShape s;
        s.id = BrickId("EE", n);
        s.kind = BrickKind::Explosive;
        s.number = n;
        s.width = explosiveSizes[n - 1].w;
        s.height = explosiveSizes[n - 1].h;
        s.hue = explosiveHues[n - 1];
        s.lightness = 0.5f;
        bricks.push_back(s);
    }
    BrickShape gem;
    // The only ff brick has number 3, so its id ends in FF_003.
    gem.id = BrickId("FF", 3);
    gem.kind = BrickKind::Power;
    gem.number = 3;
    gem.width = 30;
    gem.height = 30;
    gem.hue = 160.f;
    gem.lightness = 0.6f;
    bricks.push_back(gem);

    const struct {
        const char* code;
        BrickKind kind;
        float hue;
    } holes[3] = {{"GG", BrickKind::HoleAccel, 25.f},
                  {"HH", BrickKind::HoleDecel, 200.f},
                  {"II", BrickKind::HoleTeleport, 285.f}};
    for (const auto& h : holes) {
        BrickShape s;
        s.id = BrickId(h.code, 1);
        s.kind = h.kind;
        s.number = 1;
        s.width = 32;
        s.height = 32;
        // Eight cels in one row, so the catalog lists each hole as 256 by 32.
        s.cels = 8;
        s.hue = h.hue;
        s.lightness = 0.6f;
        bricks.push_back(s);
    }
    return bricks;
}

std::vector<EffectStrip> BuildEffects()
{
    using S = EffectStyle;
    // After the style come cel width, cel height, cels, hue and accent. IMAGE_EXPLODE has 12 cels
    // of 96 pixels and so becomes a sheet 1152 wide.
    return {
        {"IMAGE_BOUNCE", S::Bounce, 800, 12, 1, 190, 160},
        {"IMAGE_EXPLODE", S::Explosion, 96, 96, 12, 28, 50},
        {"IMAGE_FIRE", S::Flame, 40, 40, 8, 25, 50},
        {"IMAGE_LARGEREDBOM", S::Explosion, 96, 96, 12, 5, 35},
        {"IMAGE_LARGETRAILBOM", S::Trail, 96, 96, 12, 35, 55},
        {"IMAGE_LITTLEBALLBOM", S::Ring, 32, 32, 8, 195, 220},
        {"IMAGE_MAKEBALL", S::Sparkle, 48, 48, 10, 300, 50},
        {"IMAGE_MIDDLEFLASHBOM", S::Ring, 64, 64, 10, 50, 190},
        {"IMAGE_MIDDLESTARBOM", S::Star, 64, 64, 10, 45, 300},
        {"IMAGE_MIDDLETRAILBOM", S::Trail, 64, 64, 10, 190, 280},
        {"IMAGE_NEWBALL", S::Sparkle, 32, 32, 8, 130, 180},
        {"IMAGE_SHOOTFIRE", S::Bullet, 12, 24, 4, 30, 55},
        {"IMAGE_SMALLBALLBOM", S::Ring, 32, 32, 8, 290, 200},
        {"IMAGE_SMALLBLUEBOM", S::Explosion, 48, 48, 8, 205, 180},
        {"IMAGE_SMALLREDBOM", S::Explosion, 48, 48, 8, 0, 30},
        {"IMAGE_SMALLYELLOWBOM", S::Explosion, 48, 48, 8, 48, 30},
        {"IMAGE_HITEXPLODE", S::Explosion, 64, 64, 8, 30, 55},
        {"IMAGE_HITFIREEXPLODE", S::Explosion, 64, 64, 8, 15, 45},
        {"IMAGE_HITSHATTER1A", S::Shatter, 64, 48, 8, 200, 190},
        {"IMAGE_DEAD2", S::Shatter, 64, 48, 8, 120, 60},
        {"IMAGE_HITFIREBALL2", S::Flame, 64, 64, 8, 20, 45},
        {"IMAGE_HITEXPLODE2", S::Explosion, 80, 80, 10, 280, 320},
        {"IMAGE_DEAD3", S::Shatter, 64, 48, 8, 300, 330},
        {"IMAGE_HITFIREBALL3", S::Flame, 64, 64, 8, 5, 35},
        {"IMAGE_HITEXPLODE3", S::Explosion, 80, 80, 10, 175, 200},
        {"IMAGE_FLARE", S::Flare, 64, 64, 10, 200, 50},
        {"IMAGE_FLAREBRICK", S::FlareBrick, 64, 48, 15, 210, 50},
    };
}

}  // namespace

// The catalog adds bricks in this order, so reordering BuildBricks reorders the catalog too.
const std::vector<BrickShape>& BrickShapes()
{
    static const std::vector<BrickShape> bricks = BuildBricks();
    return bricks;
}

const std::vector<EffectStrip>& EffectStrips()
{
    static const std::vector<EffectStrip> strips = BuildEffects();
    return strips;
}

}  // namespace Assets
