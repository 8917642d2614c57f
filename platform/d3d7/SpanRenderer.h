// Shades and writes horizontal spans of pixels: samples the texture
// (point or bilinear, clamp or wrap), combines it with the diffuse colour
// as texture stage 0 says, and blends the result into the target. The
// routines are picked once per draw from the states, so the per-pixel
// loops carry no format or state tests.
#pragma once

#include <cstdint>

#include "platform/d3d7/RasterTypes.h"

// One span's attributes at its first pixel and their steps per pixel.
// Texture coordinates are in texels, 16.16; colours per channel in 8.16.
struct SpanAttributes {
    int64_t u = 0;
    int64_t v = 0;
    int64_t du = 0;
    int64_t dv = 0;
    bool gouraud = false;
    DWORD flat = 0xFFFFFFFF;
    int64_t color[4] = {0, 0, 0, 0};  // a, r, g, b
    int64_t colorStep[4] = {0, 0, 0, 0};
};

class SpanRenderer {
public:
    static constexpr int kChunk = 256;

    SpanRenderer(const RasterTarget& target, const RasterState& state);

    // Pixels x .. x + count - 1 of row y; the caller has clipped them.
    void Render(int x, int y, int count, const SpanAttributes& span, bool opaqueDiffuse);
    // A span whose texels map one to one onto pixels, starting at texel
    // (tx, ty), all inside the texture.
    void RenderCopy(int x, int y, int count, int tx, int ty, DWORD diffuse);
    // Whether every texel the draw reads is opaque, so blending can be
    // skipped when the diffuse alpha is full too.
    bool TextureOpaque() const { return mTextureOpaque; }

    typedef void (*SampleFn)(const RasterTexture& texture, int64_t u, int64_t v, int64_t du,
                             int64_t dv, int count, DWORD* out);
    typedef void (*CopyFn)(const RasterTexture& texture, int tx, int ty, int count, DWORD* out);
    typedef void (*BlendFn)(BYTE* row, int x, const DWORD* source, int count, DWORD srcBlend,
                            DWORD destBlend);

private:
    enum class Combine { Source, ModulateFlat, General };

    void Shade(DWORD* texels, int count, const SpanAttributes& span, int offset);
    void Write(int x, int y, const DWORD* source, int count, bool opaque);
    DWORD CombineOne(DWORD texel, DWORD diffuse) const;

    RasterTarget mTarget;
    RasterState mState;
    SampleFn mSample;
    CopyFn mCopy;
    BlendFn mBlend;
    BlendFn mOpaqueBlend;
    bool mTextureOpaque;
    // The stage's alpha is the texel's, alone or times the diffuse alpha.
    bool mSimpleAlpha;
    DWORD mBuffer[kChunk];
    DWORD mDiffuse[kChunk];
};
