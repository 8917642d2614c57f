/*
 * Paints levels as small pictures on one canvas and saves it as a PNG. WriteLevelSheet sizes the
 * canvas, writes the labels and calls DrawThumbnail for each level; that paints the sky and score
 * bar, then has DrawBrick lay the bricks over them in list order. DrawBrick averages source pixels
 * down with AverageCel and blends the result onto the canvas. One BrickImages cache serves the
 * whole sheet, so an image used by many bricks is loaded once.
 */
#include "assets/generator/data/LevelSheet.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>

#include "assets/generator/data/BrickSet.h"
#include "assets/generator/data/CatalogLookup.h"
#include "assets/generator/data/TinyFont.h"
#include "common/FieldSize.h"
#include "framework/media/ImageLib.h"

using namespace Common;

namespace Assets {

namespace {

using Vell::ImageLib::Image;

const int kScoreBar = 22;
const int kShrink = 5;  // a thumbnail is the field at one fifth
const int kThumbWidth = kFieldWidth / kShrink;
const int kThumbHeight = kFieldHeight / kShrink;
const int kHeader = 14;
const int kGap = 6;
const int kRowLabelWidth = 118;
const int kTitleHeight = 28;
const int kLabelScale = 2;

const uint32_t kSheetColour = 0xFF080B1E;
const uint32_t kLabelColour = 0xFF97BCFB;
const uint32_t kPowerUpColour = 0xFFFFD36B;

struct Canvas {
    Image image;
    // Drops pixels outside the image, so Fill and Text need no clipping of their own. The bound is
    // the whole sheet, not the thumbnail being drawn.
    void Put(int x, int y, uint32_t colour)
    {
        if (x >= 0 && y >= 0 && x < image.width && y < image.height)
            image.bits[y * image.width + x] = colour;
    }
    // Does not test its bounds; Blend does so before calling it.
    uint32_t Get(int x, int y) const { return image.bits[y * image.width + x]; }
    void Fill(int x, int y, int w, int h, uint32_t colour)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                Put(i, j, colour);
    }
    // Source-over blend of a straight-alpha colour.
    void Blend(int x, int y, uint32_t colour)
    {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height)
            return;
        const uint32_t a = colour >> 24;
        const uint32_t under = Get(x, y);
        uint32_t out = 0xFF000000;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t s = (colour >> shift) & 0xFF;
            const uint32_t d = (under >> shift) & 0xFF;
            // Adding 127 rounds the division to nearest: 255 over 0 at alpha 128 gives (32640 +
            // 127) / 255 = 128. The result stays opaque, as out starts with full alpha.
            out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
        }
        image.bits[y * image.width + x] = out;
    }
    void Text(int x, int y, const std::string& text, uint32_t colour)
    {
        for (size_t i = 0; i < text.size(); ++i)
            for (int row = 0; row < kTinyFontHeight; ++row) {
                // Each set dot becomes a block of kLabelScale by kLabelScale pixels, and the + 1
                // leaves one blank font column between characters.
                const std::string bits = TinyGlyphRow(text[i], row);
                for (int col = 0; col < kTinyFontWidth; ++col)
                    if (bits[col] == '#')
                        Fill(x + (int(i) * (kTinyFontWidth + 1) + col) * kLabelScale,
                             y + row * kLabelScale, kLabelScale, kLabelScale, colour);
            }
    }
};

// A flat colour per brick code, for bricks whose image is not painted yet.
uint32_t CodeColour(const std::string& code)
{
    static const std::map<std::string, uint32_t> colours = {
        {"aa", 0xFF5FB4FF}, {"bb", 0xFF4CD98A}, {"cc", 0xFFB070F0},
        {"dd", 0xFF9AA3AD}, {"ee", 0xFFFF5A3C}, {"ff", 0xFFFFD36B},
        {"gg", 0xFF30E0E0}, {"hh", 0xFF3060E0}, {"ii", 0xFFE040E0},
    };
    auto found = colours.find(code);
    // White marks a code that the table does not hold.
    return found == colours.end() ? 0xFFFFFFFF : found->second;
}

// Sky colours of the three backdrops, top and bottom.
void SkyColours(int templateSet, uint32_t& top, uint32_t& bottom)
{
    switch (templateSet) {
    case 1:
        top = 0xFF0B1030;
        bottom = 0xFF12406A;
        break;
    case 2:
        top = 0xFF1A0B34;
        bottom = 0xFF3A2A6A;
        break;
    default:
        top = 0xFF061828;
        bottom = 0xFF0E4A56;
        break;
    }
}

uint32_t Mix(uint32_t a, uint32_t b, double f)
{
    uint32_t out = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        const double ca = (a >> shift) & 0xFF;
        const double cb = (b >> shift) & 0xFF;
        // Adding 0.5 rounds to nearest. f is not clamped, so it must lie between 0 and 1 to keep a
        // channel from spilling into its neighbour.
        out |= uint32_t(ca + (cb - ca) * f + 0.5) << shift;
    }
    return out;
}

class BrickImages {
public:
    explicit BrickImages(const std::string& outDir) : mOutDir(outDir) {}
    // The image of a game image id, or null when it cannot be read.
    const Image* Find(const std::string& id)
    {
        auto found = mImages.find(id);
        if (found != mImages.end())
            return found->second.get();
        std::unique_ptr<Image> image;
        if (const ImageAsset* asset = FindGameImage(id))
            image.reset(Vell::ImageLib::GetImage(mOutDir + "/" + asset->file, false));
        // A failed lookup or load is stored as null as well, so it is not tried again for the next
        // brick. The map owns the images; a returned pointer lasts as long as this object.
        return mImages.emplace(id, std::move(image)).first->second.get();
    }

private:
    std::string mOutDir;
    std::map<std::string, std::unique_ptr<Image>> mImages;
};

// The average of the source cel pixels under one thumbnail pixel, as
// straight alpha.
uint32_t AverageCel(const Image& image, int celX, int celY, int celW, int celH, double x0,
                    double y0, double x1, double y1)
{
    // The range is cut to the cel but holds at least one pixel when it starts inside it. A range
    // that starts past the cel's edge stays empty and yields a transparent result.
    const int sx0 = std::max(0, int(x0)), sx1 = std::min(celW, std::max(sx0 + 1, int(x1)));
    const int sy0 = std::max(0, int(y0)), sy1 = std::min(celH, std::max(sy0 + 1, int(y1)));
    double sum[4] = {0, 0, 0, 0};
    int count = 0;
    for (int y = sy0; y < sy1; ++y)
        for (int x = sx0; x < sx1; ++x) {
            // Colours are weighted by alpha so that clear pixels do not darken an edge. One opaque
            // red pixel among four, the rest clear, gives red 255 with alpha 64.
            const uint32_t p = image.bits[(celY + y) * image.width + celX + x];
            const double a = (p >> 24) / 255.0;
            sum[0] += ((p >> 16) & 0xFF) * a;
            sum[1] += ((p >> 8) & 0xFF) * a;
            sum[2] += (p & 0xFF) * a;
            sum[3] += a;
            ++count;
        }
    if (count == 0 || sum[3] <= 0)
        return 0;
    const uint32_t r = uint32_t(sum[0] / sum[3] + 0.5), g = uint32_t(sum[1] / sum[3] + 0.5),
                   b = uint32_t(sum[2] / sum[3] + 0.5), a = uint32_t(sum[3] / count * 255 + 0.5);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

void DrawBrick(Canvas& canvas, int ox, int oy, const ObjectTemplate& brick, BrickImages& images)
{
    const int left = ox + int(brick.X) / kShrink;
    const int top = oy + int(brick.Y) / kShrink;
    // Right and bottom round up so that a partly covered thumbnail pixel is drawn too: a brick at
    // x 25 with width 42 takes pixels 5 to 13.
    const int right = ox + int(brick.X + brick.Width + kShrink - 1) / kShrink;
    const int bottom = oy + int(brick.Y + brick.Height + kShrink - 1) / kShrink;
    const Image* image = images.Find(brick.ImageName);
    const CelShape shape = GameCelShape(brick.ImageName);
    // This test also keeps the division by shape.width below away from zero.
    const bool usable = image != nullptr && shape.width > 0 && shape.height > 0 &&
                        image->width >= shape.width && image->height >= shape.height;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            if (!usable) {
                canvas.Blend(x, y, CodeColour(BrickCodeOf(brick.Name)));
                continue;
            }
            const int cols = std::max(1, image->width / shape.width);
            // Frames past the last cel wrap round. Frame 6 of 8 cels on a sheet 4 across is the
            // cel in column 2, row 1, counted from 0.
            const int cel = std::max(0, brick.Frame) % std::max(1, shape.cels);
            const int celX = (cel % cols) * shape.width;
            const int celY = (cel / cols) * shape.height;
            // The source square is measured in field pixels from the brick's corner, so the cel is
            // sampled at its own size and not stretched to the brick's.
            const double fx0 = (x - ox) * double(kShrink) - brick.X;
            const double fy0 = (y - oy) * double(kShrink) - brick.Y;
            canvas.Blend(x, y,
                         AverageCel(*image, celX, celY, shape.width, shape.height, fx0, fy0,
                                    fx0 + kShrink, fy0 + kShrink));
        }
    if (!brick.PowerUp.empty()) {
        const int cx = (left + right) / 2, cy = (top + bottom) / 2;
        canvas.Fill(cx - 1, cy - 1, 3, 3, kPowerUpColour);
    }
}

void DrawThumbnail(Canvas& canvas, int ox, int oy, const SheetLevel& level, BrickImages& images)
{
    uint32_t top, bottom;
    SkyColours(level.templateSet, top, bottom);
    // The mix factor stays below 1, so the last line comes close to the bottom colour without
    // reaching it.
    for (int y = 0; y < kThumbHeight; ++y)
        canvas.Fill(ox, oy + y, kThumbWidth, 1, Mix(top, bottom, double(y) / kThumbHeight));
    canvas.Fill(ox, oy, kThumbWidth, kScoreBar / kShrink, 0xFF101830);
    for (const ObjectTemplate& brick : level.bricks)
        DrawBrick(canvas, ox, oy, brick, images);
    // Where the paddle serves from.
    canvas.Fill(ox + (kThumbWidth - 20) / 2, oy + 560 / kShrink, 20, 2, 0xFFC8D0E0);
}

}  // namespace

bool WriteLevelSheet(const std::string& outDir, const std::string& path,
                     const std::vector<SheetLevel>& levels,
                     const std::vector<std::string>& rowLabels, int rowLength)
{
    // The labels set the number of rows. Levels beyond rowLabels.size() * rowLength would fall
    // below the canvas and not show.
    const int rows = int(rowLabels.size());
    const int cellWidth = kThumbWidth + kGap;
    const int cellHeight = kThumbHeight + kHeader + kGap;
    Canvas canvas;
    if (!canvas.image.Allocate(kRowLabelWidth + rowLength * cellWidth + kGap,
                               kTitleHeight + rows * cellHeight + kGap))
        return false;
    canvas.Fill(0, 0, canvas.image.width, canvas.image.height, kSheetColour);
    canvas.Text(kGap, 8, "TESSARINE - BUILT-IN LEVELS", 0xFFFFD36B);
    BrickImages images(outDir);
    for (int row = 0; row < rows; ++row)
        canvas.Text(kGap, kTitleHeight + row * cellHeight + kHeader + kThumbHeight / 2 - 5,
                    rowLabels[row], kLabelColour);
    for (size_t i = 0; i < levels.size(); ++i) {
        // rowLength must be above 0. With rowLength 10, level index 23 lands in column 3, row 2.
        const int ox = kRowLabelWidth + int(i % rowLength) * cellWidth;
        const int oy = kTitleHeight + int(i / rowLength) * cellHeight;
        canvas.Text(ox, oy + 2, levels[i].label, 0xFFFFFFFF);
        DrawThumbnail(canvas, ox, oy + kHeader, levels[i], images);
    }
    return Vell::ImageLib::WritePNGImage(path, &canvas.image);
}

}  // namespace Assets
