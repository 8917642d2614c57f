#pragma once
// Sizes and kinds that the catalog and the painters share: the brick set,
// the effect strips and the fixed sizes of a few image families.
#include <string>
#include <vector>

namespace Assets {

// Brick looks by code.
enum class BrickKind {
    Plain,
    Tough2,
    Tough3,
    Iron,
    Explosive,
    Power,
    HoleAccel,
    HoleDecel,
    HoleTeleport
};

struct BrickShape {
    std::string id;  // "IMAGE_BRICK_AA_001"
    BrickKind kind = BrickKind::Plain;
    int number = 0;  // the three-digit number of the name
    int width = 0;   // one cel
    int height = 0;
    int cels = 1;
    float hue = 0;        // degrees
    float lightness = 0;  // 0..1 base lightness of the tile
};

// Every brick image in catalog order (aa, bb, cc, dd, ee, ff, gg, hh, ii).
const std::vector<BrickShape>& BrickShapes();

// Effect animations, one row of cels each.
enum class EffectStyle {
    Explosion,
    Ring,
    Sparkle,
    Shatter,
    Flame,
    Flare,
    FlareBrick,
    Trail,
    Star,
    Bounce,
    Bullet
};

struct EffectStrip {
    std::string id;
    EffectStyle style = EffectStyle::Explosion;
    int celWidth = 0;
    int celHeight = 0;
    int cels = 1;
    float hue = 0;     // main hue in degrees
    float accent = 0;  // second hue in degrees
};

const std::vector<EffectStrip>& EffectStrips();

const int kPowerUpWidth = 40;
const int kPowerUpHeight = 22;
const int kBallCels = 8;
const int kSweepCelWidth = 200;
const int kSweepCelHeight = 600;
const int kSweepCels = 29;
// The check box's two square faces, side by side: low enough that the
// options dialog's third speed box and its label end well above the OK button.
const int kCheckBoxFace = 18;
// The wide-text glyph sheet: 16 cells per row, 16 rows of 16 pixels.
const int kGlyphCell = 16;
const int kGlyphRowHeight = 16;
const int kGlyphSheetWidth = 16 * kGlyphCell;
const int kGlyphSheetHeight = 16 * kGlyphRowHeight;

}  // namespace Assets
