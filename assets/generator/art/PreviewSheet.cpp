// Shelf layout of the review sheet.
#include "assets/generator/art/PreviewSheet.h"

#include <algorithm>

namespace Assets {
namespace {
// Collects pictures with their labels and lays them out on one tall canvas of fixed width. Add
// does the work for a single image: it cuts the image into cels, shrinks them if needed and stores
// a finished picture. Compose then only places the stored pictures in rows, in the order they were
// added, and writes each label below its picture. It leaves the entries untouched, so more can be
// added and the sheet composed again.
const int kSheetWidth = 1600;
const int kGap = 10;
const int kLabelHeight = 16;
const int kCelGap = 3;
const int kMaxPictureWidth = 800;

void PaintChecker(Canvas& c, int x, int y, int w, int h)
{
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            // Squares of 8 pixels counted from the cel's own corner, so each cel starts with the
            // same light square wherever it lands. The pixels are overwritten, not blended.
            bool dark = ((xx / 8) + (yy / 8)) % 2;
            c.At(x + xx, y + yy) =
                dark ? MakeRgb(0.28f, 0.28f, 0.32f) : MakeRgb(0.44f, 0.44f, 0.48f);
        }
}
}  // namespace

PreviewSheet::PreviewSheet(const TextRenderer& text) : mText(text) {}

// Averages blocks of f by f pixels with colour weighted by alpha, so clear pixels do not tint the
// result: one opaque red pixel and three clear ones give pure red at alpha 0.25. Where the whole
// block is clear the pixel is left as created, which avoids dividing by zero. Leftover columns and
// rows are dropped.
Canvas PreviewSheet::Downscale(const Canvas& s, int f)
{
    Canvas d(s.Width() / f, s.Height() / f);
    for (int y = 0; y < d.Height(); ++y)
        for (int x = 0; x < d.Width(); ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < f; ++j)
                for (int i = 0; i < f; ++i) {
                    const Rgba& p = s.At(x * f + i, y * f + j);
                    r += p.r * p.a;
                    g += p.g * p.a;
                    b += p.b * p.a;
                    a += p.a;
                }
            if (a > 0)
                d.At(x, y) = MakeRgb(r / a, g / a, b / a, a / float(f * f));
        }
    return d;
}

void PreviewSheet::Add(const std::string& label, const Canvas& image, int cols, int rows)
{
    // The division drops any remainder, so the image should be a whole number of cels in each
    // direction.
    int cw = image.Width() / std::max(1, cols), ch = image.Height() / std::max(1, rows);
    int cels = cols * rows;
    // Big pictures shrink to fit 200 x 150, big cels to 100 x 100.
    int maxW = cels == 1 ? 200 : 100, maxH = cels == 1 ? 150 : 100;
    // Rounds up so that the shrunken cel fits in both directions: a single 300 x 150 picture needs
    // 2 for its width and 1 for its height, and gets 2.
    int factor = std::max(1, std::max((cw + maxW - 1) / maxW, (ch + maxH - 1) / maxH));
    int sw = cw / factor, sh = ch / factor;
    // The last cel in a line needs no gap after it, hence the gap added to the limit: cels 100
    // wide give 803 / 103, so 7 to a line, and 16 cels take 3 lines.
    int perRow = std::max(1, std::min(cels, (kMaxPictureWidth + kCelGap) / (sw + kCelGap)));
    int lines = (cels + perRow - 1) / perRow;
    Canvas picture(perRow * (sw + kCelGap) - kCelGap, lines * (sh + kCelGap) - kCelGap);
    for (int i = 0; i < cels; ++i) {
        Canvas cel(cw, ch);
        // Reading follows the image's own columns while placing uses perRow, so a long strip is
        // wrapped into several lines.
        int sx = (i % cols) * cw, sy = (i / cols) * ch;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
                cel.At(x, y) = image.At(sx + x, sy + y);
        Canvas shown = factor > 1 ? Downscale(cel, factor) : cel;
        int px = (i % perRow) * (sw + kCelGap), py = (i / perRow) * (sh + kCelGap);
        PaintChecker(picture, px, py, sw, sh);
        picture.Draw(shown, px, py);
    }
    mEntries.push_back({label, picture});
}

Canvas PreviewSheet::Compose() const
{
    // Positions are worked out before anything is painted, because the sheet's height is known
    // only after the last row.
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = kGap, y = kGap, shelf = 0;
    for (const Entry& e : mEntries) {
        int labelWidth = mText.Advance(TextRenderer::FromLatin1(e.label), Face::Sans, 11) + 4;
        int w = std::max(e.picture.Width(), labelWidth), h = e.picture.Height() + kLabelHeight;
        // Starts a new row below the tallest entry of the current one. This must happen before the
        // position is stored, since places[i] has to belong to mEntries[i].
        if (x + w > kSheetWidth - kGap) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        places.push_back({x, y});
        x += w + kGap;
        shelf = std::max(shelf, h);
    }
    // With no entries this still gives a sheet 20 pixels high.
    Canvas sheet(kSheetWidth, y + shelf + kGap);
    const Rgba background = MakeRgb(0.09f, 0.09f, 0.11f);
    for (int y = 0; y < sheet.Height(); ++y)
        for (int x = 0; x < sheet.Width(); ++x)
            sheet.At(x, y) = background;
    TextStyle label;
    label.top = label.bottom = MakeRgb(0.85f, 0.88f, 0.95f);
    for (size_t i = 0; i < mEntries.size(); ++i) {
        const Entry& e = mEntries[i];
        sheet.Draw(e.picture, places[i].x, places[i].y);
        TextMask m = mText.Render(TextRenderer::FromLatin1(e.label), Face::Sans, 11, 1);
        TextRenderer::Paint(sheet, m, float(places[i].x),
                            float(places[i].y + e.picture.Height() + 12), label);
    }
    return sheet;
}

}  // namespace Assets
