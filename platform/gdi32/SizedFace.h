// One font file at one pixel size, with bold and italic synthesised when the
// file lacks them; the metrics and glyph images of the 256 ANSI characters.
// Measuring and drawing both read the advances kept here, so they agree.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi32/FontResolver.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;

struct SizedFaceKey {
    std::string file;
    int faceIndex = 0;
    long emSize26_6 = 0;  // character height in 1/64 pixels
    bool synthBold = false;
    bool synthItalic = false;
    bool monochrome = false;

    bool operator<(const SizedFaceKey& other) const;
};

// Coverage image of one glyph, placed relative to the pen on the baseline.
struct GlyphImage {
    int advance = 0;  // whole pixels
    int left = 0;     // from the pen to the first column
    int top = 0;      // from the baseline up to the first row
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;  // width × rows, 0..255
};

struct FaceMetrics {
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int averageWidth = 0;
    int maxWidth = 0;
    int underlinePosition = 0;  // pixels below the baseline
    int underlineThickness = 1;
    int strikeoutPosition = 0;  // pixels above the baseline
    bool fixedPitch = false;
};

class SizedFace {
public:
    // Loads the face; `emSize26_6` is the character height. Returns null when
    // the file cannot be read as a scalable font.
    static std::unique_ptr<SizedFace> Load(FT_LibraryRec_* library, const SizedFaceKey& key);

    // Sizes for a LOGFONT height: negative is the character height, positive
    // the cell height (ascent + descent), 0 a default size.
    static long EmSizeForHeight(FT_LibraryRec_* library, const ResolvedFont& font, int height);

    ~SizedFace();
    SizedFace(const SizedFace&) = delete;
    SizedFace& operator=(const SizedFace&) = delete;

    const FaceMetrics& Metrics() const { return metrics_; }
    int EmPixels() const { return emPixels_; }
    const std::string& FamilyName() const { return familyName_; }

    // The glyph of an ANSI byte, rendered on first use.
    const GlyphImage& Glyph(unsigned char character);

private:
    SizedFace(FT_FaceRec_* face, const SizedFaceKey& key);
    void ComputeMetrics();
    void RenderGlyph(unsigned char character, GlyphImage& out);

    FT_FaceRec_* face_;
    SizedFaceKey key_;
    FaceMetrics metrics_;
    int emPixels_ = 0;
    std::string familyName_;
    std::array<std::unique_ptr<GlyphImage>, 256> glyphs_;
};
