#include "platform/d3d7/SpanRenderer.h"

#include <algorithm>

#include "platform/d3d7/PixelCodec.h"

namespace {

const DWORD kWhite = 0xFFFFFFFFu;
const uint32_t kLowLanes = 0x00FF00FFu;
const uint32_t kCarryLanes = 0x01000100u;

// ---------------------------------------------------------------------------
// Texel fetch and addressing
// ---------------------------------------------------------------------------
template <PixelLayout L>
inline DWORD FetchTexel(const RasterTexture& texture, const BYTE* row, int x)
{
    if constexpr (L == PixelLayout::Palette8)
        return texture.palette[row[x]];
    else
        return PixelCodec<L>::Load(row, x);
}

inline const BYTE* TextureRow(const RasterTexture& texture, int y)
{
    return texture.pixels + size_t(y) * size_t(texture.pitch);
}

template <bool Wrap>
inline int Address(int64_t index, int size)
{
    if constexpr (Wrap) {
        if ((size & (size - 1)) == 0)
            return int(index & (size - 1));
        const int64_t folded = index % size;
        return int(folded < 0 ? folded + size : folded);
    } else {
        return int(index < 0 ? 0 : (index >= size ? size - 1 : index));
    }
}

// Weights (256 - f, f) on two lanes at once; f = 0 gives a exactly.
inline DWORD Lerp(DWORD a, DWORD b, uint32_t f)
{
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & kLowLanes) * g + (b & kLowLanes) * f) >> 8) & kLowLanes;
    const uint32_t ag = (((a >> 8) & kLowLanes) * g + ((b >> 8) & kLowLanes) * f) & ~kLowLanes;
    return rb | ag;
}

// Whether every sample of a span, from the texel index at its first
// pixel to that at its last, stays within [0, limit]: no addressing needed.
inline bool SpanInside(int64_t first, int64_t step, int count, int64_t limit)
{
    const int64_t last = first + step * (count - 1);
    return (first >> 16) >= 0 && (last >> 16) >= 0 && (first >> 16) <= limit && (last >> 16) <= limit;
}

template <PixelLayout L, bool WrapU, bool WrapV>
void SamplePoint(const RasterTexture& texture, int64_t u, int64_t v, int64_t du, int64_t dv,
                 int count, DWORD* out)
{
    if (dv == 0) {
        const BYTE* row = TextureRow(texture, Address<WrapV>(v >> 16, texture.height));
        if (SpanInside(u, du, count, texture.width - 1)) {
            for (int i = 0; i < count; ++i, u += du)
                out[i] = FetchTexel<L>(texture, row, int(u >> 16));
            return;
        }
        for (int i = 0; i < count; ++i, u += du)
            out[i] = FetchTexel<L>(texture, row, Address<WrapU>(u >> 16, texture.width));
        return;
    }
    if (SpanInside(u, du, count, texture.width - 1) && SpanInside(v, dv, count, texture.height - 1)) {
        for (int i = 0; i < count; ++i, u += du, v += dv)
            out[i] = FetchTexel<L>(texture, TextureRow(texture, int(v >> 16)), int(u >> 16));
        return;
    }
    for (int i = 0; i < count; ++i, u += du, v += dv) {
        const BYTE* row = TextureRow(texture, Address<WrapV>(v >> 16, texture.height));
        out[i] = FetchTexel<L>(texture, row, Address<WrapU>(u >> 16, texture.width));
    }
}

// Samples between the four nearest texel centres.
template <PixelLayout L, bool WrapU, bool WrapV>
void SampleLinear(const RasterTexture& texture, int64_t u, int64_t v, int64_t du, int64_t dv,
                  int count, DWORD* out)
{
    const int64_t half = 0x8000;
    u -= half;
    v -= half;
    // Away from the edges the four texels need no addressing.
    if (SpanInside(u, du, count, texture.width - 2) && SpanInside(v, dv, count, texture.height - 2)) {
        if (dv == 0) {
            // Rows of an axis-aligned draw: the two texel rows and the
            // vertical weight hold for the whole span.
            const BYTE* row0 = TextureRow(texture, int(v >> 16));
            const BYTE* row1 = row0 + texture.pitch;
            const uint32_t fv = uint32_t(v >> 8) & 0xFF;
            if (du == (int64_t(1) << 16)) {
                // One texel per pixel: each column blend serves two pixels.
                const int x0 = int(u >> 16);
                const uint32_t fu = uint32_t(u >> 8) & 0xFF;
                DWORD left = Lerp(FetchTexel<L>(texture, row0, x0), FetchTexel<L>(texture, row1, x0), fv);
                for (int i = 0; i < count; ++i) {
                    const int x = x0 + i + 1;
                    const DWORD right = Lerp(FetchTexel<L>(texture, row0, x), FetchTexel<L>(texture, row1, x), fv);
                    out[i] = Lerp(left, right, fu);
                    left = right;
                }
                return;
            }
            for (int i = 0; i < count; ++i, u += du) {
                const int x0 = int(u >> 16);
                const uint32_t fu = uint32_t(u >> 8) & 0xFF;
                const DWORD left = Lerp(FetchTexel<L>(texture, row0, x0), FetchTexel<L>(texture, row1, x0), fv);
                const DWORD right =
                    Lerp(FetchTexel<L>(texture, row0, x0 + 1), FetchTexel<L>(texture, row1, x0 + 1), fv);
                out[i] = Lerp(left, right, fu);
            }
            return;
        }
        for (int i = 0; i < count; ++i, u += du, v += dv) {
            const int x0 = int(u >> 16);
            const BYTE* row0 = TextureRow(texture, int(v >> 16));
            const BYTE* row1 = row0 + texture.pitch;
            const uint32_t fu = uint32_t(u >> 8) & 0xFF;
            const DWORD upper = Lerp(FetchTexel<L>(texture, row0, x0), FetchTexel<L>(texture, row0, x0 + 1), fu);
            const DWORD lower = Lerp(FetchTexel<L>(texture, row1, x0), FetchTexel<L>(texture, row1, x0 + 1), fu);
            out[i] = Lerp(upper, lower, uint32_t(v >> 8) & 0xFF);
        }
        return;
    }
    for (int i = 0; i < count; ++i, u += du, v += dv) {
        const int64_t uu = u;
        const int64_t vv = v;
        const int64_t left = uu >> 16;
        const int64_t top = vv >> 16;
        const uint32_t fu = uint32_t(uu >> 8) & 0xFF;
        const uint32_t fv = uint32_t(vv >> 8) & 0xFF;
        const int x0 = Address<WrapU>(left, texture.width);
        const int x1 = Address<WrapU>(left + 1, texture.width);
        const BYTE* row0 = TextureRow(texture, Address<WrapV>(top, texture.height));
        const BYTE* row1 = TextureRow(texture, Address<WrapV>(top + 1, texture.height));
        const DWORD upper = Lerp(FetchTexel<L>(texture, row0, x0), FetchTexel<L>(texture, row0, x1), fu);
        const DWORD lower = Lerp(FetchTexel<L>(texture, row1, x0), FetchTexel<L>(texture, row1, x1), fu);
        out[i] = Lerp(upper, lower, fv);
    }
}

template <PixelLayout L>
void CopyTexels(const RasterTexture& texture, int tx, int ty, int count, DWORD* out)
{
    const BYTE* row = TextureRow(texture, ty);
    for (int i = 0; i < count; ++i)
        out[i] = FetchTexel<L>(texture, row, tx + i);
}

template <PixelLayout L>
SpanRenderer::SampleFn PickSampler(bool linear, bool wrapU, bool wrapV)
{
    if (linear) {
        if (wrapU)
            return wrapV ? &SampleLinear<L, true, true> : &SampleLinear<L, true, false>;
        return wrapV ? &SampleLinear<L, false, true> : &SampleLinear<L, false, false>;
    }
    if (wrapU)
        return wrapV ? &SamplePoint<L, true, true> : &SamplePoint<L, true, false>;
    return wrapV ? &SamplePoint<L, false, true> : &SamplePoint<L, false, false>;
}

SpanRenderer::SampleFn SamplerFor(PixelLayout layout, bool linear, bool wrapU, bool wrapV)
{
    switch (layout) {
    case PixelLayout::Argb8888:
        return PickSampler<PixelLayout::Argb8888>(linear, wrapU, wrapV);
    case PixelLayout::Xrgb8888:
        return PickSampler<PixelLayout::Xrgb8888>(linear, wrapU, wrapV);
    case PixelLayout::Rgb565:
        return PickSampler<PixelLayout::Rgb565>(linear, wrapU, wrapV);
    case PixelLayout::Rgb555:
        return PickSampler<PixelLayout::Rgb555>(linear, wrapU, wrapV);
    case PixelLayout::Argb4444:
        return PickSampler<PixelLayout::Argb4444>(linear, wrapU, wrapV);
    case PixelLayout::Palette8:
        return PickSampler<PixelLayout::Palette8>(linear, wrapU, wrapV);
    case PixelLayout::Rgb888:
        return PickSampler<PixelLayout::Rgb888>(linear, wrapU, wrapV);
    }
    return nullptr;
}

SpanRenderer::CopyFn CopierFor(PixelLayout layout)
{
    switch (layout) {
    case PixelLayout::Argb8888:
        return &CopyTexels<PixelLayout::Argb8888>;
    case PixelLayout::Xrgb8888:
        return &CopyTexels<PixelLayout::Xrgb8888>;
    case PixelLayout::Rgb565:
        return &CopyTexels<PixelLayout::Rgb565>;
    case PixelLayout::Rgb555:
        return &CopyTexels<PixelLayout::Rgb555>;
    case PixelLayout::Argb4444:
        return &CopyTexels<PixelLayout::Argb4444>;
    case PixelLayout::Palette8:
        return &CopyTexels<PixelLayout::Palette8>;
    case PixelLayout::Rgb888:
        return &CopyTexels<PixelLayout::Rgb888>;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Channel arithmetic
// ---------------------------------------------------------------------------
// x / 255 rounded, for x up to 255 * 255 (per lane when packed).
inline uint32_t Div255(uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline uint32_t Div255Lanes(uint32_t x)
{
    x += 0x00800080u;
    return ((x + ((x >> 8) & kLowLanes)) >> 8) & kLowLanes;
}

// Every channel of c scaled by a / 255.
inline DWORD ScaleAll(DWORD c, uint32_t a)
{
    return Div255Lanes((c & kLowLanes) * a) | (Div255Lanes(((c >> 8) & kLowLanes) * a) << 8);
}

inline uint32_t AddSaturateLanes(uint32_t a, uint32_t b)
{
    const uint32_t sum = (a & kLowLanes) + (b & kLowLanes);
    const uint32_t carry = sum & kCarryLanes;
    return (sum | (carry - (carry >> 8))) & kLowLanes;
}

inline DWORD AddSaturate(DWORD a, DWORD b)
{
    return AddSaturateLanes(a, b) | (AddSaturateLanes(a >> 8, b >> 8) << 8);
}

inline DWORD OverBlend(DWORD s, DWORD d, uint32_t a)
{
    const uint32_t na = 255 - a;
    const uint32_t rb = Div255Lanes((s & kLowLanes) * a + (d & kLowLanes) * na);
    const uint32_t ag = Div255Lanes(((s >> 8) & kLowLanes) * a + ((d >> 8) & kLowLanes) * na);
    return rb | (ag << 8);
}

inline uint32_t Channel(DWORD c, int shift) { return (c >> shift) & 0xFF; }

uint32_t BlendFactor(DWORD factor, DWORD s, DWORD d, int shift)
{
    const uint32_t sa = s >> 24;
    const uint32_t da = d >> 24;
    switch (factor) {
    case D3DBLEND_ZERO:
        return 0;
    case D3DBLEND_ONE:
        return 255;
    case D3DBLEND_SRCCOLOR:
        return Channel(s, shift);
    case D3DBLEND_INVSRCCOLOR:
        return 255 - Channel(s, shift);
    case D3DBLEND_SRCALPHA:
        return sa;
    case D3DBLEND_INVSRCALPHA:
        return 255 - sa;
    case D3DBLEND_DESTALPHA:
        return da;
    case D3DBLEND_INVDESTALPHA:
        return 255 - da;
    case D3DBLEND_DESTCOLOR:
        return Channel(d, shift);
    case D3DBLEND_INVDESTCOLOR:
        return 255 - Channel(d, shift);
    case D3DBLEND_SRCALPHASAT:
        return shift == 24 ? 255 : std::min(sa, 255 - da);
    default:
        return 255;
    }
}

DWORD GeneralBlend(DWORD s, DWORD d, DWORD srcBlend, DWORD destBlend)
{
    DWORD out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t value = Div255(Channel(s, shift) * BlendFactor(srcBlend, s, d, shift)) +
                               Div255(Channel(d, shift) * BlendFactor(destBlend, s, d, shift));
        out |= std::min<uint32_t>(value, 255) << shift;
    }
    return out;
}

template <PixelLayout T, BlendKind B>
void BlendRow(BYTE* row, int x, const DWORD* source, int count, DWORD srcBlend, DWORD destBlend)
{
    typedef PixelCodec<T> Codec;
    for (int i = 0; i < count; ++i) {
        const DWORD s = source[i];
        if constexpr (B == BlendKind::Replace) {
            Codec::Store(row, x + i, s);
        } else if constexpr (B == BlendKind::AlphaBlend) {
            const uint32_t a = s >> 24;
            if (a == 0)
                continue;
            Codec::Store(row, x + i, a == 255 ? s : OverBlend(s, Codec::Load(row, x + i), a));
        } else if constexpr (B == BlendKind::AlphaAdd) {
            const uint32_t a = s >> 24;
            if (a == 0)
                continue;
            Codec::Store(row, x + i, AddSaturate(Codec::Load(row, x + i), ScaleAll(s, a)));
        } else if constexpr (B == BlendKind::Add) {
            Codec::Store(row, x + i, AddSaturate(Codec::Load(row, x + i), s));
        } else {
            Codec::Store(row, x + i, GeneralBlend(s, Codec::Load(row, x + i), srcBlend, destBlend));
        }
    }
}

template <PixelLayout T>
SpanRenderer::BlendFn PickBlend(BlendKind kind)
{
    switch (kind) {
    case BlendKind::Replace:
        return &BlendRow<T, BlendKind::Replace>;
    case BlendKind::AlphaBlend:
        return &BlendRow<T, BlendKind::AlphaBlend>;
    case BlendKind::AlphaAdd:
        return &BlendRow<T, BlendKind::AlphaAdd>;
    case BlendKind::Add:
        return &BlendRow<T, BlendKind::Add>;
    case BlendKind::General:
        return &BlendRow<T, BlendKind::General>;
    }
    return nullptr;
}

SpanRenderer::BlendFn BlendFor(PixelLayout target, BlendKind kind)
{
    switch (target) {
    case PixelLayout::Rgb565:
        return PickBlend<PixelLayout::Rgb565>(kind);
    case PixelLayout::Rgb555:
        return PickBlend<PixelLayout::Rgb555>(kind);
    case PixelLayout::Argb8888:
        return PickBlend<PixelLayout::Argb8888>(kind);
    case PixelLayout::Rgb888:
        return PickBlend<PixelLayout::Rgb888>(kind);
    default:
        return PickBlend<PixelLayout::Xrgb8888>(kind);
    }
}

// With a fully opaque source, alpha blending is a plain store and
// alpha-additive blending a plain add.
BlendKind OpaqueBlendKind(BlendKind kind)
{
    if (kind == BlendKind::AlphaBlend)
        return BlendKind::Replace;
    if (kind == BlendKind::AlphaAdd)
        return BlendKind::Add;
    return kind;
}

bool IsTextureArg(DWORD arg) { return arg == D3DTA_TEXTURE; }
bool IsDiffuseArg(DWORD arg) { return arg == D3DTA_DIFFUSE || arg == D3DTA_CURRENT; }

// The stage result of one half (colour or alpha) when it is the texel
// alone (1), the texel times the diffuse colour (2), or something else (0).
int SimpleStageForm(DWORD op, DWORD arg1, DWORD arg2)
{
    if ((op == D3DTOP_SELECTARG1 && IsTextureArg(arg1)) || (op == D3DTOP_SELECTARG2 && IsTextureArg(arg2)))
        return 1;
    if (op == D3DTOP_MODULATE && ((IsTextureArg(arg1) && IsDiffuseArg(arg2)) ||
                                  (IsDiffuseArg(arg1) && IsTextureArg(arg2))))
        return 2;
    return 0;
}

DWORD Argument(DWORD selector, DWORD texel, DWORD diffuse, DWORD factor)
{
    DWORD value;
    switch (selector & D3DTA_SELECTMASK) {
    case D3DTA_TEXTURE:
        value = texel;
        break;
    case D3DTA_TFACTOR:
        value = factor;
        break;
    case D3DTA_SPECULAR:
        value = 0xFF000000u;  // specular colours are not kept
        break;
    default:
        value = diffuse;
        break;
    }
    if (selector & D3DTA_COMPLEMENT)
        value = ~value;
    if (selector & D3DTA_ALPHAREPLICATE)
        value = (value >> 24) * 0x01010101u;
    return value;
}

DWORD Operate(DWORD op, DWORD a, DWORD b)
{
    switch (op) {
    case D3DTOP_SELECTARG1:
        return a;
    case D3DTOP_SELECTARG2:
        return b;
    case D3DTOP_ADD:
        return AddSaturate(a, b);
    default: {
        const int scale = op == D3DTOP_MODULATE4X ? 4 : (op == D3DTOP_MODULATE2X ? 2 : 1);
        DWORD out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t value = Div255(Channel(a, shift) * Channel(b, shift)) * scale;
            out |= std::min<uint32_t>(value, 255) << shift;
        }
        return out;
    }
    }
}

inline DWORD ModulateChannels(DWORD t, DWORD d, bool colour, bool alpha)
{
    DWORD out = t;
    if (colour) {
        out = (out & 0xFF000000u) | Div255(Channel(t, 16) * Channel(d, 16)) << 16 |
              Div255(Channel(t, 8) * Channel(d, 8)) << 8 | Div255(Channel(t, 0) * Channel(d, 0));
    }
    if (alpha)
        out = (out & 0xFFFFFFu) | Div255((t >> 24) * (d >> 24)) << 24;
    return out;
}

bool IsOpaqueLayout(PixelLayout layout)
{
    return layout == PixelLayout::Rgb565 || layout == PixelLayout::Rgb555 ||
           layout == PixelLayout::Xrgb8888 || layout == PixelLayout::Rgb888;
}

}  // namespace

SpanRenderer::SpanRenderer(const RasterTarget& target, const RasterState& state)
    : mTarget(target),
      mState(state),
      mSample(nullptr),
      mCopy(nullptr),
      mBlend(BlendFor(target.layout, state.blend)),
      mOpaqueBlend(BlendFor(target.layout, OpaqueBlendKind(state.blend))),
      mTextureOpaque(state.textured && IsOpaqueLayout(state.texture.layout)),
      mSimpleAlpha(state.alphaOp != D3DTOP_DISABLE &&
                   SimpleStageForm(state.alphaOp, state.alphaArg1, state.alphaArg2) != 0),
      mBuffer(),
      mDiffuse()
{
    if (state.textured) {
        mSample = SamplerFor(state.texture.layout, state.linear, state.wrapU, state.wrapV);
        mCopy = CopierFor(state.texture.layout);
    }
}

void SpanRenderer::Render(int x, int y, int count, const SpanAttributes& span, bool opaqueDiffuse)
{
    int64_t u = span.u;
    int64_t v = span.v;
    for (int offset = 0; offset < count; offset += kChunk) {
        const int n = std::min(kChunk, count - offset);
        if (mState.textured) {
            mSample(mState.texture, u, v, span.du, span.dv, n, mBuffer);
            u += span.du * n;
            v += span.dv * n;
            Shade(mBuffer, n, span, offset);
            Write(x + offset, y, mBuffer, n, opaqueDiffuse && mTextureOpaque && mSimpleAlpha);
            continue;
        }
        if (span.gouraud) {
            Shade(nullptr, n, span, offset);
            std::copy(mDiffuse, mDiffuse + n, mBuffer);
        } else {
            std::fill(mBuffer, mBuffer + n, span.flat);
        }
        Write(x + offset, y, mBuffer, n, opaqueDiffuse);
    }
}

void SpanRenderer::RenderCopy(int x, int y, int count, int tx, int ty, DWORD diffuse)
{
    SpanAttributes flat;
    flat.flat = diffuse;
    const bool opaque = (diffuse >> 24) == 0xFF && mTextureOpaque && mSimpleAlpha;
    for (int offset = 0; offset < count; offset += kChunk) {
        const int n = std::min(kChunk, count - offset);
        mCopy(mState.texture, tx + offset, ty, n, mBuffer);
        Shade(mBuffer, n, flat, 0);
        Write(x + offset, y, mBuffer, n, opaque);
    }
}

// Fills the diffuse buffer for a Gouraud span and combines the texels in
// place with the diffuse colour.
void SpanRenderer::Shade(DWORD* texels, int count, const SpanAttributes& span, int offset)
{
    if (span.gouraud) {
        int64_t c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = span.color[k] + span.colorStep[k] * offset;
        for (int i = 0; i < count; ++i) {
            DWORD packed = 0;
            for (int k = 0; k < 4; ++k) {
                const int64_t value = c[k] >> 16;
                packed = (packed << 8) | DWORD(value < 0 ? 0 : (value > 255 ? 255 : value));
                c[k] += span.colorStep[k];
            }
            mDiffuse[i] = packed;
        }
    }
    if (!texels)
        return;
    const int colourForm = SimpleStageForm(mState.colorOp, mState.colorArg1, mState.colorArg2);
    const int alphaForm = mState.alphaOp == D3DTOP_DISABLE
                              ? 0
                              : SimpleStageForm(mState.alphaOp, mState.alphaArg1, mState.alphaArg2);
    const bool simple = colourForm != 0 && alphaForm != 0;
    if (simple && !span.gouraud) {
        if (span.flat == kWhite || (colourForm == 1 && alphaForm == 1))
            return;
        const bool colour = colourForm == 2 && (span.flat & 0xFFFFFFu) != 0xFFFFFFu;
        const bool alpha = alphaForm == 2 && (span.flat >> 24) != 0xFF;
        if (colour) {
            for (int i = 0; i < count; ++i)
                texels[i] = ModulateChannels(texels[i], span.flat, true, alpha);
            return;
        }
        if (alpha) {
            const uint32_t scale = span.flat >> 24;
            for (int i = 0; i < count; ++i)
                texels[i] = (texels[i] & 0xFFFFFFu) | Div255((texels[i] >> 24) * scale) << 24;
        }
        return;
    }
    for (int i = 0; i < count; ++i)
        texels[i] = CombineOne(texels[i], span.gouraud ? mDiffuse[i] : span.flat);
}

DWORD SpanRenderer::CombineOne(DWORD texel, DWORD diffuse) const
{
    const DWORD factor = mState.textureFactor;
    const DWORD colour = Operate(mState.colorOp, Argument(mState.colorArg1, texel, diffuse, factor),
                                 Argument(mState.colorArg2, texel, diffuse, factor));
    DWORD alpha = diffuse;
    if (mState.alphaOp != D3DTOP_DISABLE)
        alpha = Operate(mState.alphaOp, Argument(mState.alphaArg1, texel, diffuse, factor),
                        Argument(mState.alphaArg2, texel, diffuse, factor));
    return (colour & 0xFFFFFFu) | (alpha & 0xFF000000u);
}

void SpanRenderer::Write(int x, int y, const DWORD* source, int count, bool opaque)
{
    BYTE* row = mTarget.pixels + size_t(y) * size_t(mTarget.pitch);
    (opaque ? mOpaqueBlend : mBlend)(row, x, source, count, mState.srcBlend, mState.destBlend);
}
