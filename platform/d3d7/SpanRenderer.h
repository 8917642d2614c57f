// Shades and writes horizontal spans of pixels: samples the texture
// (point or bilinear, clamp or wrap), combines it with the diffuse colour
// as texture stage 0 says, and blends the result into the target. The
// routines are picked once per draw from the states, so the per-pixel
// loops carry no format or state tests; filtering and the named blends run
// through a set of row routines (SpanKernels, by default the fastest).
#pragma once

#include <cstdint>

#include "platform/d3d7/RasterTypes.h"
#include "platform/d3d7/SpanKernels.h"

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
    static constexpr int kChunk = BilinearTaps::kCount;

    SpanRenderer(const RasterTarget& target, const RasterState& state,
                 const SpanKernels& kernels = SpanKernels::Active());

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
    // Fills the taps of a bilinear span; true when they are to be filtered
    // down first.
    typedef bool (*GatherFn)(const RasterTexture& texture, int64_t u, int64_t v, int64_t du,
                             int64_t dv, int count, BilinearTaps& taps);
    typedef void (*CopyFn)(const RasterTexture& texture, int tx, int ty, int count, DWORD* out);
    typedef void (*BlendFn)(BYTE* row, int x, const DWORD* source, int count, DWORD srcBlend,
                            DWORD destBlend);

private:
    enum class Combine { Source, ModulateFlat, General };

    void Sample(int64_t u, int64_t v, int64_t du, int64_t dv, int count);
    void Copy(int tx, int ty, int count);
    void Shade(DWORD* texels, int count, const SpanAttributes& span, int offset);
    void Write(int x, int y, const DWORD* source, int count, bool opaque);
    DWORD CombineOne(DWORD texel, DWORD diffuse) const;

    RasterTarget mTarget;
    RasterState mState;
    const SpanKernels& mKernels;
    SampleFn mSample;
    GatherFn mGather;
    CopyFn mCopy;
    // The texture's 16-bit texels widened by the kernels, when they can.
    void (*mDecode)(const uint16_t* in, int count, DWORD* out);
    BlendFn mBlend;
    BlendFn mOpaqueBlend;
    // The kernels' rows for the two blends; null where the per-layout
    // routines above serve.
    SpanKernels::RowFn mRow;
    SpanKernels::RowFn mOpaqueRow;
    void (*mDecodeTarget)(const uint16_t* in, int count, DWORD* out);
    void (*mEncodeTarget)(const DWORD* in, int count, uint16_t* out);
    bool mTextureOpaque;
    // The stage's alpha is the texel's, alone or times the diffuse alpha.
    bool mSimpleAlpha;
    // Scratch rows, written before they are read (and left uninitialised:
    // a renderer is made per draw).
    DWORD mBuffer[kChunk];
    DWORD mDiffuse[kChunk];
    DWORD mTargetRow[kChunk];
    uint16_t mTargetWords[kChunk];
    BilinearTaps mTaps;
};
