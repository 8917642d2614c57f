/*
 * Draws and measures text from the layers of a shared FontData. Changes to point size, scale or
 * tags only mark the active layer list stale, and EnsureActiveLayers rebuilds it before the next
 * measuring or drawing, making scaled glyph images where needed. DrawTextFull queues one command
 * per character and active layer into buckets by draw order, then draws the buckets from lowest to
 * highest. The command pool and buckets are shared by all fonts, so one lock is held from clearing
 * them until the last glyph is drawn.
 */
#include "framework/media/ImageFont.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "framework/core/CriticalSection.h"
#include "framework/core/TextUtils.h"
#include "framework/media/FontData.h"
#include "framework/media/Graphics.h"
#include "framework/media/MemoryImage.h"

namespace Vell {

namespace {

// The range from -128 to 127 matches the 256 order buckets; changing one means changing the other.
const int kMinOrder = -128;
const int kMaxOrder = 127;
const int kMaxColorByte = 255;
// A neighbour that maps to this index brings neither kerning nor layer spacing.
const int kNoGlyph = 0;
// A scaled glyph image larger than this is not made: its glyphs draw nothing.
const int64_t kMaxScaledPixels = int64_t(1) << 26;

// Shared by every font's drawing, serialised by the lock.
FontDrawCommand gDrawPool[ImageFont::kDrawPoolSize];
// Each bucket is a linked list through the pool, and its pointers are meaningful only during one
// DrawTextFull call.
FontDrawCommand* gBucketHeads[ImageFont::kOrderBuckets];
FontDrawCommand* gBucketTails[ImageFont::kOrderBuckets];
CriticalSection gDrawLock;

// Products are truncated toward zero; ones no int can hold are bounded
// rather than left undefined.
int TruncateToInt(double value)
{
    // NaN compares false with both bounds below, so it would otherwise reach the cast.
    if (std::isnan(value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

int ClampToInt(int64_t value)
{
    return static_cast<int>(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, value)));
}

// Multiplies before dividing, because a ratio rounded slightly low could lose a whole pixel to
// truncation. A value of 15 from a size 10 layer drawn at size 12 gives 15 * 12 / 10 = 18.
int ScaleValue(int value, double multiplier, double divisor)
{
    return TruncateToInt(value * multiplier / divisor);
}

// Plain char may be signed, and a byte such as 0xE9 would then index the map at -23 instead of
// 233.
unsigned char CharacterIndex(char character)
{
    return static_cast<unsigned char>(character);
}

bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Scales by mult / 255, then adds: mult 128, color 200 and add 10 give 100 + 10 = 110. A mult of
// 255 with an add of 0 keeps the colour as it is. The product is taken in 64 bits so that it
// cannot overflow.
int TintChannel(int mult, int color, int add)
{
    return std::min(kMaxColorByte, ClampToInt(int64_t(mult) * color / kMaxColorByte + add));
}

Color TintColor(const FontLayer& layer, const Color& color)
{
    return Color(TintChannel(layer.colorMult.mRed, color.mRed, layer.colorAdd.mRed),
                 TintChannel(layer.colorMult.mGreen, color.mGreen, layer.colorAdd.mGreen),
                 TintChannel(layer.colorMult.mBlue, color.mBlue, layer.colorAdd.mBlue),
                 TintChannel(layer.colorMult.mAlpha, color.mAlpha, layer.colorAdd.mAlpha));
}

// Shifts the clamped order to a bucket index from 0 to 255: a sum of 2 goes to bucket 130, and a
// sum of 200 is held at 127 and goes to bucket 255.
int OrderBucket(const GlyphInfo& glyph, const FontLayer& layer)
{
    int64_t order = int64_t(glyph.order) + layer.baseOrder;
    return static_cast<int>(std::max<int64_t>(kMinOrder, std::min<int64_t>(kMaxOrder, order))) -
           kMinOrder;
}

void ClearBuckets()
{
    std::fill(gBucketHeads, gBucketHeads + ImageFont::kOrderBuckets, nullptr);
    std::fill(gBucketTails, gBucketTails + ImageFont::kOrderBuckets, nullptr);
}

// Appending at the tail keeps queue order within a bucket, so of two overlapping glyphs with equal
// order the later one is drawn on top.
void QueueInBucket(FontDrawCommand* command, int bucket)
{
    if (gBucketTails[bucket])
        gBucketTails[bucket]->next = command;
    else
        gBucketHeads[bucket] = command;
    gBucketTails[bucket] = command;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

ImageFont::ImageFont(VellAppBase* app, const std::string& descriptorFileName)
    : fontData(new FontData()), pointSize(0), activeLayersValid(false), scale(1.0)
{
    // This reference is given back by the destructor; the font data may outlive this font when
    // copies share it.
    fontData->AddRef();
    fontData->ReadDescriptor(app, descriptorFileName);
    FinishConstruction();
}

ImageFont::ImageFont(Image* image, const std::string& widthsFileName)
    : fontData(new FontData()), pointSize(0), activeLayersValid(false), scale(1.0)
{
    fontData->AddRef();
    fontData->LoadFromImageAndWidths(image, widthsFileName);
    FinishConstruction();
}

// The copy shares the font data but has its own size, scale and tags, so changing them on one font
// leaves the other alone.
ImageFont::ImageFont(const ImageFont& other)
    : Font(other),
      fontData(other.fontData),
      pointSize(other.pointSize),
      tags(other.tags),
      activeLayersValid(other.activeLayersValid),
      scale(other.scale)
{
    fontData->AddRef();
    // A stale list is not worth copying, as the copy inherits the cleared flag and rebuilds on
    // first use.
    if (activeLayersValid)
        activeLayers.insert(activeLayers.end(), other.activeLayers.begin(),
                            other.activeLayers.end());
}

ImageFont::~ImageFont()
{
    // The active layers may point into the font data's layers.
    activeLayers.clear();
    fontData->Release();
}

// Runs after a failed load too: BuildActiveLayers then returns at once and the list stays empty.
// Called from a constructor, that virtual call reaches this class's version even when a subclass
// overrides it.
void ImageFont::FinishConstruction()
{
    pointSize = fontData->defaultPointSize;
    BuildActiveLayers();
    activeLayersValid = true;
}

Font* ImageFont::Clone()
{
    return new ImageFont(*this);
}

// ---------------------------------------------------------------------------
// Settings

void ImageFont::ChoosePointSize(int size)
{
    pointSize = size;
    // The rebuild waits until the layers are needed, so several setting changes in a row cost only
    // one.
    activeLayersValid = false;
}

int ImageFont::PointSize()
{
    return pointSize;
}

void ImageFont::SetScaleFactor(double factor)
{
    scale = factor;
    activeLayersValid = false;
}

int ImageFont::DefaultPointSize()
{
    return fontData->defaultPointSize;
}

// Tags are stored in upper case and at most once, which is why DisableTag can stop after erasing a
// single entry. Both return whether anything changed, and a call that changes nothing keeps the
// active layers.
bool ImageFont::EnableTag(const std::string& tag)
{
    if (IsTagEnabled(tag))
        return false;
    tags.push_back(ToUpperText(tag));
    activeLayersValid = false;
    return true;
}

bool ImageFont::DisableTag(const std::string& tag)
{
    std::vector<std::string>::iterator found =
        std::find(tags.begin(), tags.end(), ToUpperText(tag));
    if (found == tags.end())
        return false;
    tags.erase(found);
    activeLayersValid = false;
    return true;
}

bool ImageFont::IsTagEnabled(const std::string& tag)
{
    return Contains(tags, ToUpperText(tag));
}

std::string ImageFont::LookupDefine(const std::string& name)
{
    // Names are looked up in upper case, and an undefined one gives an empty string.
    DataElement* value = fontData->LookupDefine(ToUpperText(name));
    return value ? DescParser::ElementText(value) : std::string();
}

// ---------------------------------------------------------------------------
// Active layers

void ImageFont::EnsureActiveLayers()
{
    if (activeLayersValid)
        return;
    BuildActiveLayers();
    activeLayersValid = true;
}

// A layer is active when the point size lies within its limits, both ends included, all its
// required tags are enabled and none of its excluded ones is. The comparison is exact against
// upper-case tags, so a layer tag holding lower-case letters would never match.
bool ImageFont::IsLayerActive(const FontLayer& layer) const
{
    if (pointSize < layer.minPointSize)
        return false;
    if (layer.maxPointSize != FontLayer::kNoMaxPointSize && pointSize > layer.maxPointSize)
        return false;
    for (const std::string& required : layer.requiredTags) {
        if (!Contains(tags, required))
            return false;
    }
    for (const std::string& tag : tags) {
        if (Contains(layer.excludedTags, tag))
            return false;
    }
    return true;
}

// Keeps the factor as two numbers so that ScaleValue can divide last: point size 18 at scale 2
// over a size 12 layer gives 36 and 12. A layer with point size 0 has no size of its own and
// follows the scale alone.
ImageFont::LayerScale ImageFont::ScaleOf(const FontLayer& layer) const
{
    if (layer.pointSize == 0)
        return LayerScale{scale, 1.0};
    return LayerScale{pointSize * scale, double(layer.pointSize)};
}

// The same factor as a single number, for placing glyphs. With a matching point size and a scale
// of 1 it is exactly 1.0, which selects the integer path in QueueGlyphs.
double ImageFont::FactorOf(const FontLayer& layer) const
{
    if (layer.pointSize == 0)
        return scale;
    return scale * (double(pointSize) / layer.pointSize);
}

void ImageFont::BuildActiveLayers()
{
    if (!fontData->loaded)
        return;
    activeLayers.clear();
    // TakeLayerMetrics accumulates into these fields layer by layer, so they must start afresh on
    // each rebuild.
    ascent = 0;
    ascentPadding = 0;
    height = 0;
    lineSpacingOffset = 0;
    bool first = true;
    for (FontLayer& layer : fontData->layers) {
        if (!IsLayerActive(layer))
            continue;
        // The entry is built in place and filled through a reference; a list never moves its
        // elements, so that reference holds.
        activeLayers.emplace_back();
        ActiveFontLayer& active = activeLayers.back();
        active.baseLayer = &layer;
        LayerScale layerScale{1.0, 1.0};
        // At natural size the layer's own image and glyph rectangles are used directly, with no
        // new image.
        if (scale == 1.0 && (layer.pointSize == 0 || layer.pointSize == pointSize)) {
            active.image = layer.image.GetImage();
            for (int c = 0; c < GlyphInfo::kCharacterCount; ++c)
                active.glyphRects[c] = layer.glyphs[c].rect;
        } else {
            layerScale = ScaleOf(layer);
            MakeScaledImage(active, layerScale);
        }
        TakeLayerMetrics(layer, layerScale, first);
        first = false;
    }
}

// Lays the scaled glyphs side by side in one row: widths 5 and 8 at factor 1.5 become 7 and 12,
// placed at x 0 and 7. Each glyph rectangle then serves both as the target of the stretch here and
// as the source rectangle when text is drawn.
void ImageFont::MakeScaledImage(ActiveFontLayer& active, const LayerScale& layerScale)
{
    const FontLayer& layer = *active.baseLayer;
    Rect scaled[GlyphInfo::kCharacterCount];
    int64_t totalWidth = 0;
    int tallest = 0;
    for (int c = 0; c < GlyphInfo::kCharacterCount; ++c) {
        const Rect& source = layer.glyphs[c].rect;
        // A negative factor must not give glyphs of negative size.
        int w = std::max(0, ScaleValue(source.mWidth, layerScale.multiplier, layerScale.divisor));
        int h = std::max(0, ScaleValue(source.mHeight, layerScale.multiplier, layerScale.divisor));
        scaled[c] = Rect(ClampToInt(totalWidth), 0, w, h);
        totalWidth += w;
        tallest = std::max(tallest, h);
    }
    MemoryImage* image = new MemoryImage(fontData->app);
    // The image is handed to the active layer before the size check, so the early return leaves it
    // with an owner.
    active.image = image;
    active.ownsImage = true;
    // Dividing the limit avoids overflowing the product: at a height of 64 the row may be 1048576
    // wide. A zero height skips the division.
    if (totalWidth > INT_MAX || (tallest > 0 && totalWidth > kMaxScaledPixels / tallest))
        return;
    std::copy(scaled, scaled + GlyphInfo::kCharacterCount, active.glyphRects);
    image->SetSize(static_cast<int>(totalWidth), tallest);
    if (Image* source = layer.image.GetImage()) {
        // The Graphics object lives only in this block, so it is gone before Palletize works on
        // the image.
        Graphics g(image);
        for (int c = 0; c < GlyphInfo::kCharacterCount; ++c)
            g.DrawImageStretched(source, active.glyphRects[c], layer.glyphs[c].rect);
    }
    image->Palletize();
}

void ImageFont::TakeLayerMetrics(const FontLayer& layer, const LayerScale& layerScale, bool first)
{
    double m = layerScale.multiplier;
    double d = layerScale.divisor;
    // A layer height of 0 means unset and falls back to the default height.
    int layerHeight = layer.height != 0 ? layer.height : layer.defaultHeight;
    ascent = std::max(ascent, ScaleValue(layer.ascent, m, d));
    height = std::max(height, ScaleValue(layerHeight, m, d));
    int padding = ScaleValue(layer.ascentPadding, m, d);
    int spacingOffset = ScaleValue(layer.lineSpacingOffset, m, d);
    // The first layer sets the starting value. Starting from 0 instead, the minimum could never
    // rise above 0 and the maximum could never fall below it. Paddings of 3 and 2 give 2.
    ascentPadding = first ? padding : std::min(ascentPadding, padding);
    lineSpacingOffset = first ? spacingOffset : std::max(lineSpacingOffset, spacingOffset);
}

// ---------------------------------------------------------------------------
// Measuring

int ImageFont::KernedGlyphWidth(char character, char previous)
{
    EnsureActiveLayers();
    unsigned char glyph = fontData->charMap[CharacterIndex(character)];
    unsigned char previousGlyph = fontData->charMap[CharacterIndex(previous)];
    bool kerned = previous != 0 && previousGlyph != kNoGlyph && glyph != kNoGlyph;
    bool first = true;
    int widest = 0;
    for (const ActiveFontLayer& active : activeLayers) {
        const FontLayer& layer = *active.baseLayer;
        LayerScale layerScale = ScaleOf(layer);
        int64_t width =
            ScaleValue(layer.glyphs[glyph].width, layerScale.multiplier, layerScale.divisor);
        if (kerned) {
            int64_t kern = int64_t(layer.glyphs[previousGlyph].kerning[glyph]) + layer.spacing;
            // Width and kerning are truncated separately: a width of 7 and a kern of -1 at factor
            // 1.5 give 10 - 1 = 9.
            width += TruncateToInt(kern * layerScale.multiplier / layerScale.divisor);
        }
        int clamped = ClampToInt(width);
        // The first layer replaces the initial 0, so a negative width is kept when no layer is
        // wider.
        widest = first ? clamped : std::max(widest, clamped);
        first = false;
    }
    return widest;
}

int ImageFont::GlyphWidth(char character)
{
    return KernedGlyphWidth(character, 0);
}

int ImageFont::TextWidth(const std::string& text)
{
    // Summed in 64 bits and clamped once at the end, so a very long text cannot overflow on the
    // way.
    int64_t width = 0;
    for (size_t i = 0; i < text.size(); ++i)
        width += KernedGlyphWidth(text[i], i == 0 ? 0 : text[i - 1]);
    return ClampToInt(width);
}

// ---------------------------------------------------------------------------
// Drawing

void ImageFont::DrawText(Graphics* g, int x, int y, const std::string& text, const Color& color,
                         const Rect& clipRect)
{
    DrawTextFull(g, x, y, text, color, clipRect, nullptr, nullptr);
}

void ImageFont::DrawTextFull(Graphics* g, int x, int y, const std::string& text, const Color& color,
                             const Rect& /*clipRect*/, std::vector<Rect>* drawnRects,
                             int* drawnWidth)
{
    // Must cover queuing as well as drawing, because another font's call would otherwise overwrite
    // the pool while its commands are still being read.
    CriticalSectionLock lock(gDrawLock);
    ClearBuckets();
    if (drawnRects)
        drawnRects->clear();
    // A font that failed to load draws nothing, but its outputs are still set: an empty list and a
    // width of 0.
    if (!fontData->loaded) {
        if (drawnWidth)
            *drawnWidth = 0;
        return;
    }
    EnsureActiveLayers();
    // The caller's tinting setting is remembered here and put back after the last glyph.
    bool tinting = g->GetImageTinting();
    g->SetImageTinting(true);
    int width = QueueGlyphs(x, y, text, color, drawnRects);
    if (drawnWidth)
        *drawnWidth = width;
    DrawQueuedGlyphs(g);
    g->SetImageTinting(tinting);
}

// Fills the pool and buckets and returns how far the pen moved. Text stops once the 4096 commands
// are used up, so with two active layers at most 2048 characters are drawn.
int ImageFont::QueueGlyphs(int x, int y, const std::string& text, const Color& color,
                           std::vector<Rect>* drawnRects)
{
    int64_t pen = x;
    int used = 0;
    for (size_t i = 0; i < text.size() && used < kDrawPoolSize; ++i) {
        const unsigned char glyphIndex = fontData->charMap[CharacterIndex(text[i])];
        const unsigned char next =
            i + 1 < text.size() ? fontData->charMap[CharacterIndex(text[i + 1])] : kNoGlyph;
        // Every layer of a character starts from the same pen position, and the pen then moves to
        // the furthest end among them: advances of 8 and 10 move it by 10. As newPen starts at
        // pen, negative kerning can never move it backwards.
        int64_t newPen = pen;
        for (const ActiveFontLayer& active : activeLayers) {
            if (used == kDrawPoolSize)
                break;
            const FontLayer& layer = *active.baseLayer;
            const GlyphInfo& glyph = layer.glyphs[glyphIndex];
            double f = FactorOf(layer);
            int64_t kernBase = next != kNoGlyph ? int64_t(glyph.kerning[next]) + layer.spacing : 0;
            int64_t drawX, drawY, advance, kern;
            if (f == 1.0) {
                drawX = pen + layer.offsetX + glyph.offsetX;
                drawY = int64_t(y) + glyph.offsetY + layer.offsetY - layer.ascent;
                advance = glyph.width;
                kern = kernBase;
            } else {
                // Offsets are added before scaling so that truncation happens once: 1 and 1 at
                // factor 1.5 give 3, where scaling each alone would give 2.
                drawX = pen + TruncateToInt((int64_t(layer.offsetX) + glyph.offsetX) * f);
                // y is the baseline, so the glyph's top lies above it by the ascent less the
                // offsets: an ascent of 10 and a glyph offset of 2 at factor 1.5 put it 12 pixels
                // up.
                drawY = int64_t(y) -
                        TruncateToInt((int64_t(layer.ascent) - glyph.offsetY - layer.offsetY) * f);
                advance = TruncateToInt(glyph.width * f);
                kern = TruncateToInt(kernBase * f);
            }
            FontDrawCommand* command = &gDrawPool[used++];
            command->image = active.image;
            command->x = ClampToInt(drawX);
            command->y = ClampToInt(drawY);
            // The rectangle is in the active image's own pixels, already scaled, so its size is
            // also the size on screen.
            command->srcRect = active.glyphRects[glyphIndex];
            command->drawMode = layer.drawMode;
            command->color = TintColor(layer, color);
            command->next = nullptr;
            QueueInBucket(command, OrderBucket(glyph, layer));
            // Rectangles are listed in queue order, by character and then layer, not in the order
            // they are drawn.
            if (drawnRects)
                drawnRects->push_back(Rect(command->x, command->y, command->srcRect.mWidth,
                                           command->srcRect.mHeight));
            newPen = std::max(newPen, pen + advance + kern);
        }
        pen = newPen;
    }
    return ClampToInt(pen - x);
}

void ImageFont::DrawQueuedGlyphs(Graphics* g)
{
    Color color = g->GetColor();
    for (int bucket = 0; bucket < kOrderBuckets; ++bucket) {
        for (FontDrawCommand* command = gBucketHeads[bucket]; command; command = command->next) {
            // The mode is saved and restored around each command, so a layer that keeps the draw
            // mode gets the caller's and not that of the glyph before it.
            int drawMode = g->GetDrawMode();
            if (command->drawMode != FontLayer::kKeepDrawMode)
                g->SetDrawMode(command->drawMode);
            g->SetColor(command->color);
            if (command->image)
                g->DrawImage(command->image, command->x, command->y, command->srcRect);
            g->SetDrawMode(drawMode);
        }
    }
    // The colour is restored only once, since every command sets its own.
    g->SetColor(color);
}

}  // namespace Vell
