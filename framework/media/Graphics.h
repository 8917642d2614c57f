// The drawing context: coordinates are relative to the current translation
// and clipped against the current clip rect before the destination image
// draws them.
#pragma once

#include <string>
#include <vector>

#include "framework/media/Color.h"
#include "framework/media/Rect.h"

namespace Vell {

class Image;
class Font;

// The part of a drawing context that can be saved, restored and copied as plain values. Its
// pointers are borrowed, so a saved state keeps referring to the same image and font, and both
// must still exist when it is restored.
class GraphicsState {
public:
    Image* mDestImage;
    // Kept as floats, although Translate takes whole steps, so that rotated draws can use a
    // fraction set directly.
    float mTransX;
    float mTransY;
    // In destination pixels with the translation already applied, unlike the coordinates passed to
    // the drawing methods.
    Rect mClipRect;
    Color mColor;
    Font* mFont;
    int mDrawMode;
    // While this is off, image draws are given white in place of mColor.
    bool mImageTinting;
    bool mQuickStretch;
    // When off, carets in text are ordinary characters and are both drawn and measured.
    bool mColoredStrings;
    bool m3D;
};

enum Justification { JUSTIFY_LEFT = -1, JUSTIFY_CENTER = 0, JUSTIFY_RIGHT = 1 };

class Graphics : public GraphicsState {
public:
    explicit Graphics(Image* destImage = nullptr);
    Graphics(const Graphics& other);
    // Deleted so that one context cannot take over another's stack of saved states; copying goes
    // through the constructor.
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics();

    // Returns a new context with the same state, which the caller has to delete.
    Graphics* Create() const;

    void SaveState();
    void RestoreState();

    void SetFont(Font* font) { mFont = font; }
    Font* GetFont() const { return mFont; }
    void SetColor(const Color& color) { mColor = color; }
    const Color& GetColor() const { return mColor; }
    void SetDrawMode(int drawMode) { mDrawMode = drawMode; }
    int GetDrawMode() const { return mDrawMode; }
    void SetImageTinting(bool on) { mImageTinting = on; }
    bool GetImageTinting() const { return mImageTinting; }
    void SetQuickStretch(bool on) { mQuickStretch = on; }
    void Set3DFlag(bool on) { m3D = on; }
    void SetColoredStrings(bool on) { mColoredStrings = on; }

    void Translate(int dx, int dy);
    // Opens the clip to the whole destination image, whatever the translation.
    void ResetClipRect();
    void SetClipRect(int x, int y, int width, int height);
    void SetClipRect(const Rect& rect);
    void IntersectClipRect(int x, int y, int width, int height);
    void IntersectClipRect(const Rect& rect);
    const Rect& GetClipRect() const { return mClipRect; }
    // True when no part of the rectangle (in drawing coordinates) lies inside
    // the clip: whatever is drawn there leaves the image as it is.
    bool OutsideClip(const Rect& rect) const;

    void FillRect(int x, int y, int width, int height);
    void FillRect(const Rect& rect);
    void DrawRect(int x, int y, int width, int height);
    void DrawRect(const Rect& rect);
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawString(const std::string& text, int x, int y);

    void DrawImage(Image* image, int x, int y);
    void DrawImage(Image* image, int x, int y, const Rect& srcRect);
    void DrawImageMirrored(Image* image, int x, int y, bool mirror = true);
    void DrawImageMirrored(Image* image, int x, int y, const Rect& srcRect, bool mirror = true);
    void DrawImageStretched(Image* image, const Rect& destRect, const Rect& srcRect);
    void DrawImageRotated(Image* image, int x, int y, double angle, const Rect* srcRect = nullptr);
    void DrawImageRotated(Image* image, float x, float y, double angle,
                          const Rect* srcRect = nullptr);
    // This is the overload the other two end in. A null source rect stands for the whole image.
    void DrawImageRotated(Image* image, float x, float y, double angle, float centerX,
                          float centerY, const Rect* srcRect = nullptr);
    void DrawCel(Image* image, int x, int y, int celIndex);
    void DrawCel(Image* image, int x, int y, int column, int row);
    void DrawCelRotated(Image* image, int x, int y, int celIndex, double angle);
    void DrawCelRotated(Image* image, float x, float y, int celIndex, double angle);
    void DrawCelRotated(Image* image, int x, int y, int column, int row, double angle);
    void DrawCelRotated(Image* image, float x, float y, int column, int row, double angle);
    void DrawNinePartBox(const Rect& destRect, Image* image);
    void DrawNinePartBox(const Rect& srcRect, const Rect& destRect, Image* image);

    // Returns the width of the text in pixels, with or without drawing. When drawing, it leaves
    // mColor at the last colour set by an escape, so callers that need the old one must save it.
    int DrawColoredString(const std::string& text, int x, int y, int width, int justification,
                          bool draw = true, int start = 0, int length = -1);
    // A line spacing of -1 takes the font's own. Returns the height used, or 0 without a font, in
    // which case maxWidth is not written.
    int DrawWrappedText(const Rect& rect, const std::string& text, int lineSpacing = -1,
                        int justification = JUSTIFY_LEFT, int* maxWidth = nullptr);
    int GetWrappedTextHeight(int width, const std::string& text, int lineSpacing = -1,
                             int* maxWidth = nullptr);

private:
    // Last saved, first restored. It sits outside GraphicsState, so a saved state does not carry
    // older ones with it.
    std::vector<GraphicsState> mStateStack;

    Color TintColor() const;
    int TranslateX(int x) const;
    int TranslateY(int y) const;
    Rect TranslateRect(const Rect& rect) const;
    // Fills celRect and returns true only for a cel that lies in the image's grid; on false,
    // celRect is left as it was.
    bool CelSource(Image* image, int column, int row, Rect& celRect) const;
    static void CelOfIndex(Image* image, int celIndex, int& column, int& row);
};

}  // namespace Vell
