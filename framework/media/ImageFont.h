// The bitmap font: draws a FontData's layers, chosen by point size and
// enabled tags and scaled when the point size or scale factor asks for it.
// Text is queued one glyph draw per character and layer and drawn in order
// of draw order, so layers stack the same whatever the characters.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "framework/media/ActiveFontLayer.h"
#include "framework/media/Color.h"
#include "framework/media/Font.h"
#include "framework/media/Rect.h"

namespace Vell {

class FontData;
class Graphics;
class Image;
class VellAppBase;

// One queued glyph draw.
struct FontDrawCommand {
    Image* image = nullptr;
    int x = 0;
    int y = 0;
    Rect srcRect;
    int drawMode = -1;
    Color color = Color(0, 0, 0, 255);
    FontDrawCommand* next = nullptr;
};

class ImageFont : public Font {
public:
    static const int kDrawPoolSize = 4096;
    static const int kOrderBuckets = 256;

    // Never fail: callers test fontData->loaded afterwards.
    ImageFont(VellAppBase* app, const std::string& descriptorFileName);
    // The font takes ownership of the image (see FontData).
    ImageFont(Image* image, const std::string& widthsFileName);
    ImageFont(const ImageFont& other);
    ImageFont& operator=(const ImageFont&) = delete;
    ~ImageFont() override;

    int TextWidth(const std::string& text) override;
    int GlyphWidth(char character) override;
    int KernedGlyphWidth(char character, char previous) override;
    void DrawText(Graphics* g, int x, int y, const std::string& text, const Color& color,
                  const Rect& clipRect) override;
    Font* Clone() override;

    virtual void BuildActiveLayers();
    virtual void DrawTextFull(Graphics* g, int x, int y, const std::string& text,
                              const Color& color, const Rect& clipRect,
                              std::vector<Rect>* drawnRects, int* drawnWidth);
    virtual void ChoosePointSize(int size);
    virtual int PointSize();
    virtual void SetScaleFactor(double factor);
    virtual int DefaultPointSize();
    virtual bool EnableTag(const std::string& tag);
    virtual bool DisableTag(const std::string& tag);
    virtual bool IsTagEnabled(const std::string& tag);
    virtual std::string LookupDefine(const std::string& name);
    virtual void EnsureActiveLayers();

    FontData* fontData;
    int pointSize;
    std::vector<std::string> tags;
    bool activeLayersValid;
    std::list<ActiveFontLayer> activeLayers;
    double scale;

private:
    struct LayerScale {
        double multiplier;
        double divisor;
    };

    void FinishConstruction();
    bool IsLayerActive(const FontLayer& layer) const;
    LayerScale ScaleOf(const FontLayer& layer) const;
    double FactorOf(const FontLayer& layer) const;
    void MakeScaledImage(ActiveFontLayer& active, const LayerScale& layerScale);
    void TakeLayerMetrics(const FontLayer& layer, const LayerScale& layerScale, bool first);
    int QueueGlyphs(int x, int y, const std::string& text, const Color& color,
                    std::vector<Rect>* drawnRects);
    static void DrawQueuedGlyphs(Graphics* g);
};

}  // namespace Vell
