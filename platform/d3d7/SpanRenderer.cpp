/*
 * Draws horizontal spans in chunks of at most kChunk pixels: texels are fetched into a scratch
 * row, combined there with the diffuse colour, then blended onto the target. The constructor turns
 * layouts, wrap modes and blend kind into function pointers to template instances. Render then
 * runs Sample, Shade and Write for each chunk, while RenderCopy replaces Sample with Copy where
 * texels and pixels match one to one. The steps hand their results on through the renderer's own
 * scratch rows, so their order matters and one renderer cannot draw two spans at the same time.
 */
#include "platform/d3d7/SpanRenderer.h"

#include <algorithm>

#include "platform/d3d7/PixelCodec.h"
#include "platform/d3d7/SpanRules.h"

namespace {

using SpanRules::AddSaturate;
using SpanRules::BlendRow;
using SpanRules::Channel;
using SpanRules::Div255;

const DWORD kWhite = 0xFFFFFFFFu;
// The widest vector the kernels use, in pixels.
const int kTapRounding = 8;

// ---------------------------------------------------------------------------
// Texel fetch and addressing
// ---------------------------------------------------------------------------
template <PixelLayout L>
inline DWORD FetchTexel(const RasterTexture& texture, const BYTE* row, int x)
{
    // A palette texel is an index whose colour, alpha included, comes from the texture's palette.
    // The other layouts hold the colour in the pixel itself.
    if constexpr (L == PixelLayout::Palette8)
        return texture.palette[row[x]];
    else
        return PixelCodec<L>::Load(row, x);
}

inline const BYTE* TextureRow(const RasterTexture& texture, int y)
{
    // Both factors are widened before the product, so a large texture cannot overflow int. y must
    // already be a valid row.
    return texture.pixels + size_t(y) * size_t(texture.pitch);
}

template <bool Wrap>
inline int Address(int64_t index, int size)
{
    if constexpr (Wrap) {
        // For a power of two the mask folds negative indices too: -1 with size 64 gives 63.
        if ((size & (size - 1)) == 0)
            return int(index & (size - 1));
        // The remainder takes the sign of the index, so negative results need one more size added:
        // -1 with size 48 stays -1 and becomes 47.
        const int64_t folded = index % size;
        return int(folded < 0 ? folded + size : folded);
    } else {
        return int(index < 0 ? 0 : (index >= size ? size - 1 : index));
    }
}

// Whether every sample of a span, from the texel index at its first
// pixel to that at its last, stays within [0, limit]: no addressing needed.
inline bool SpanInside(int64_t first, int64_t step, int count, int64_t limit)
{
    // The position moves in a straight line, so checking both ends covers the samples between
    // them. count must be at least 1. A limit of -1, which GatherLinear passes for a texture one
    // texel wide, is never met.
    const int64_t last = first + step * (count - 1);
    return (first >> 16) >= 0 && (last >> 16) >= 0 && (first >> 16) <= limit &&
           (last >> 16) <= limit;
}

template <PixelLayout L, bool WrapU, bool WrapV>
void SamplePoint(const RasterTexture& texture, int64_t u, int64_t v, int64_t du, int64_t dv,
                 int count, DWORD* out)
{
    // With dv zero the whole span reads one texture row, so v is addressed once, outside the loop.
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
    // Both axes must stay inside to drop the addressing. If either one leaves the texture, the
    // loop at the end addresses both for each pixel.
    if (SpanInside(u, du, count, texture.width - 1) &&
        SpanInside(v, dv, count, texture.height - 1)) {
        for (int i = 0; i < count; ++i, u += du, v += dv)
            out[i] = FetchTexel<L>(texture, TextureRow(texture, int(v >> 16)), int(u >> 16));
        return;
    }
    // The right shift rounds down, so a position of -0.25 is texel -1 and not 0. Wrapping then
    // gives the last texel and clamping the first.
    for (int i = 0; i < count; ++i, u += du, v += dv) {
        const BYTE* row = TextureRow(texture, Address<WrapV>(v >> 16, texture.height));
        out[i] = FetchTexel<L>(texture, row, Address<WrapU>(u >> 16, texture.width));
    }
}

// The four texels around each sample, between whose centres it lies.
template <PixelLayout L, bool WrapU, bool WrapV>
bool GatherLinear(const RasterTexture& texture, int64_t u, int64_t v, int64_t du, int64_t dv,
                  int count, BilinearTaps& taps)
{
    // Texel centres lie at half positions. After taking off half a texel, the whole part names the
    // left or upper texel and the fraction is the weight of the next one: u = 2.75 becomes 2.25,
    // which is texel 2 with weight 64 of 256 towards texel 3.
    const int64_t half = 0x8000;
    u -= half;
    v -= half;
    // Away from the edges the four texels need no addressing.
    if (SpanInside(u, du, count, texture.width - 2) &&
        SpanInside(v, dv, count, texture.height - 2)) {
        if (dv == 0) {
            // Rows of an axis-aligned draw: the two texel rows and the
            // vertical weight hold for the whole span, filtered down first.
            const BYTE* row0 = TextureRow(texture, int(v >> 16));
            // The height - 2 limit in the test above guarantees that this next row exists.
            const BYTE* row1 = row0 + texture.pitch;
            const DWORD fv = BilinearTaps::Weight(v);
            for (int i = 0; i < count; ++i, u += du) {
                const int x0 = int(u >> 16);
                taps.upperLeft[i] = FetchTexel<L>(texture, row0, x0);
                taps.upperRight[i] = FetchTexel<L>(texture, row0, x0 + 1);
                taps.lowerLeft[i] = FetchTexel<L>(texture, row1, x0);
                taps.lowerRight[i] = FetchTexel<L>(texture, row1, x0 + 1);
                taps.fu[i] = BilinearTaps::Weight(u);
                taps.fv[i] = fv;
            }
            // Tells Sample to have these taps filtered down first, the order this branch is meant
            // for.
            return true;
        }
        for (int i = 0; i < count; ++i, u += du, v += dv) {
            const int x0 = int(u >> 16);
            const BYTE* row0 = TextureRow(texture, int(v >> 16));
            const BYTE* row1 = row0 + texture.pitch;
            taps.upperLeft[i] = FetchTexel<L>(texture, row0, x0);
            taps.upperRight[i] = FetchTexel<L>(texture, row0, x0 + 1);
            taps.lowerLeft[i] = FetchTexel<L>(texture, row1, x0);
            taps.lowerRight[i] = FetchTexel<L>(texture, row1, x0 + 1);
            taps.fu[i] = BilinearTaps::Weight(u);
            taps.fv[i] = BilinearTaps::Weight(v);
        }
        return false;
    }
    // Spans that reach an edge mostly lie inside: only the samples at the
    // edge pay for addressing.
    const uint64_t innerColumns = uint64_t(texture.width) - 1;
    const uint64_t innerRows = uint64_t(texture.height) - 1;
    for (int i = 0; i < count; ++i, u += du, v += dv) {
        const int64_t left = u >> 16;
        const int64_t top = v >> 16;
        // The casts turn a negative index into a huge one, so one comparison per axis checks both
        // ends. At width 64, left may be 0 to 62, which keeps left + 1 within 63. At width 1
        // nothing counts as inside.
        const bool inside = uint64_t(left) < innerColumns && uint64_t(top) < innerRows;
        // The two columns are addressed separately because they need not be neighbours at an edge.
        // With width 64 and left = 63, wrapping gives columns 63 and 0, while clamping gives 63
        // twice.
        const int x0 = inside ? int(left) : Address<WrapU>(left, texture.width);
        const int x1 = inside ? int(left) + 1 : Address<WrapU>(left + 1, texture.width);
        const BYTE* row0 =
            TextureRow(texture, inside ? int(top) : Address<WrapV>(top, texture.height));
        // At an edge the lower row may be row 0 again or the same row as the upper one, so adding
        // the pitch is only right for inside samples.
        const BYTE* row1 = inside ? row0 + texture.pitch
                                  : TextureRow(texture, Address<WrapV>(top + 1, texture.height));
        taps.upperLeft[i] = FetchTexel<L>(texture, row0, x0);
        taps.upperRight[i] = FetchTexel<L>(texture, row0, x1);
        taps.lowerLeft[i] = FetchTexel<L>(texture, row1, x0);
        taps.lowerRight[i] = FetchTexel<L>(texture, row1, x1);
        taps.fu[i] = BilinearTaps::Weight(u);
        taps.fv[i] = BilinearTaps::Weight(v);
    }
    return false;
}

// Does no addressing at all: texels tx to tx + count - 1 of row ty must lie inside the texture.
template <PixelLayout L>
void CopyTexels(const RasterTexture& texture, int tx, int ty, int count, DWORD* out)
{
    const BYTE* row = TextureRow(texture, ty);
    for (int i = 0; i < count; ++i)
        out[i] = FetchTexel<L>(texture, row, tx + i);
}

// Turns the two run-time flags into one of four template instances, so the wrap tests are settled
// before the pixel loops start.
template <PixelLayout L>
SpanRenderer::SampleFn PickSampler(bool wrapU, bool wrapV)
{
    if (wrapU)
        return wrapV ? &SamplePoint<L, true, true> : &SamplePoint<L, true, false>;
    return wrapV ? &SamplePoint<L, false, true> : &SamplePoint<L, false, false>;
}

template <PixelLayout L>
SpanRenderer::GatherFn PickGather(bool wrapU, bool wrapV)
{
    if (wrapU)
        return wrapV ? &GatherLinear<L, true, true> : &GatherLinear<L, true, false>;
    return wrapV ? &GatherLinear<L, false, true> : &GatherLinear<L, false, false>;
}

// Calls Pick<L>(args...) for the texture layout L.
template <template <PixelLayout> class Pick, class... Args>
auto ForLayout(PixelLayout layout, Args... args)
{
    switch (layout) {
    case PixelLayout::Argb8888:
        return Pick<PixelLayout::Argb8888>::Of(args...);
    case PixelLayout::Xrgb8888:
        return Pick<PixelLayout::Xrgb8888>::Of(args...);
    case PixelLayout::Rgb565:
        return Pick<PixelLayout::Rgb565>::Of(args...);
    case PixelLayout::Rgb555:
        return Pick<PixelLayout::Rgb555>::Of(args...);
    case PixelLayout::Argb4444:
        return Pick<PixelLayout::Argb4444>::Of(args...);
    case PixelLayout::Palette8:
        return Pick<PixelLayout::Palette8>::Of(args...);
    // This layout leaves the switch and is served by the return below, which gives the function a
    // result on every path.
    case PixelLayout::Rgb888:
        break;
    }
    return Pick<PixelLayout::Rgb888>::Of(args...);
}

// A function template cannot be passed as a template argument, so this struct and the two after it
// wrap the pickers in a form ForLayout can take.
template <PixelLayout L>
struct SamplerOf {
    static SpanRenderer::SampleFn Of(bool wrapU, bool wrapV)
    {
        return PickSampler<L>(wrapU, wrapV);
    }
};

template <PixelLayout L>
struct GatherOf {
    static SpanRenderer::GatherFn Of(bool wrapU, bool wrapV) { return PickGather<L>(wrapU, wrapV); }
};

template <PixelLayout L>
struct CopierOf {
    static SpanRenderer::CopyFn Of() { return &CopyTexels<L>; }
};

// ---------------------------------------------------------------------------
// Blending
// ---------------------------------------------------------------------------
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
    // The general blend is kept, since its factors come from the render states and opaque source
    // alpha alone does not settle them.
    return kind;
}

bool IsTextureArg(DWORD arg)
{
    // The whole argument is compared, not just its selector bits. A complement or alpha-replicate
    // flag makes the test fail, and the stage then goes through CombineOne, which honours those
    // flags.
    return arg == D3DTA_TEXTURE;
}
bool IsDiffuseArg(DWORD arg)
{
    // In stage 0 there is no earlier stage result, so the current colour is the diffuse colour.
    return arg == D3DTA_DIFFUSE || arg == D3DTA_CURRENT;
}

// The stage result of one half (colour or alpha) when it is the texel
// alone (1), the texel times the diffuse colour (2), or something else (0).
int SimpleStageForm(DWORD op, DWORD arg1, DWORD arg2)
{
    if ((op == D3DTOP_SELECTARG1 && IsTextureArg(arg1)) ||
        (op == D3DTOP_SELECTARG2 && IsTextureArg(arg2)))
        return 1;
    // The product is the same either way round, so both argument orders count. The 2X and 4X
    // modulates are left to the general path because they also scale and clamp.
    if (op == D3DTOP_MODULATE &&
        ((IsTextureArg(arg1) && IsDiffuseArg(arg2)) || (IsDiffuseArg(arg1) && IsTextureArg(arg2))))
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
    // Diffuse and current arguments both end here, as does any selector without a case above.
    default:
        value = diffuse;
        break;
    }
    // The complement comes before the replication. With both flags set, a texel alpha of 0x40
    // becomes 0xBF and then fills all four channels.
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
        // The scale is applied after the division and each channel is clamped on its own. 128
        // times 200 gives 100, so 2X yields 200, and 4X reaches 400 and is held at 255.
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

// A half that is not asked for keeps the texel's own value, so a caller can leave out a half whose
// diffuse channels are all 255.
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
    // Palette8 is left out along with the alpha layouts, because its palette entries are full
    // 32-bit colours that may carry alpha.
    return layout == PixelLayout::Rgb565 || layout == PixelLayout::Rgb555 ||
           layout == PixelLayout::Xrgb8888 || layout == PixelLayout::Rgb888;
}

bool IsSixteenBitTarget(PixelLayout layout)
{
    return layout == PixelLayout::Rgb565 || layout == PixelLayout::Rgb555;
}

bool IsWordTarget(PixelLayout layout)
{
    return layout == PixelLayout::Xrgb8888 || layout == PixelLayout::Argb8888;
}

// The kernels' row for a blend onto the target, or null where the
// per-layout scalar rows serve (three-byte pixels, the general blend, and
// 16-bit pixels in the scalar set).
SpanKernels::RowFn KernelRowFor(const SpanKernels& kernels, PixelLayout target, BlendKind kind)
{
    if (IsWordTarget(target) || (kernels.vector && IsSixteenBitTarget(target)))
        return kernels.RowFor(kind);
    return nullptr;
}

}  // namespace

// Target and state are copied, but the kernel set is held by reference and must outlive the
// renderer. For targets that are not 16-bit, the target codecs default to the 5-6-5 pair and Write
// never calls them.
SpanRenderer::SpanRenderer(const RasterTarget& target, const RasterState& state,
                           const SpanKernels& kernels)
    : mTarget(target),
      mState(state),
      mKernels(kernels),
      mSample(nullptr),
      mGather(nullptr),
      mCopy(nullptr),
      mDecode(nullptr),
      mBlend(BlendFor(target.layout, state.blend)),
      mOpaqueBlend(BlendFor(target.layout, OpaqueBlendKind(state.blend))),
      mRow(KernelRowFor(kernels, target.layout, state.blend)),
      mOpaqueRow(KernelRowFor(kernels, target.layout, OpaqueBlendKind(state.blend))),
      mDecodeTarget(target.layout == PixelLayout::Rgb555 ? kernels.decode555 : kernels.decode565),
      mEncodeTarget(target.layout == PixelLayout::Rgb555 ? kernels.encode555 : kernels.encode565),
      mTextureOpaque(state.textured && IsOpaqueLayout(state.texture.layout)),
      mSimpleAlpha(state.alphaOp != D3DTOP_DISABLE &&
                   SimpleStageForm(state.alphaOp, state.alphaArg1, state.alphaArg2) != 0)
{
    // An untextured draw leaves the sampling and copying pointers null. Render checks the same
    // flag before it samples, and RenderCopy may only be used on textured draws.
    if (!state.textured)
        return;
    const PixelLayout layout = state.texture.layout;
    // Only one of the two pointers is set, and Sample tells the filter mode by whether mGather is
    // null.
    if (state.linear)
        mGather = ForLayout<GatherOf>(layout, state.wrapU, state.wrapV);
    else
        mSample = ForLayout<SamplerOf>(layout, state.wrapU, state.wrapV);
    mCopy = ForLayout<CopierOf>(layout);
    // The kernels decode only these two layouts. For the others mDecode stays null and Copy falls
    // back to mCopy.
    if (layout == PixelLayout::Rgb565)
        mDecode = kernels.decode565;
    else if (layout == PixelLayout::Rgb555)
        mDecode = kernels.decode555;
}

void SpanRenderer::Sample(int64_t u, int64_t v, int64_t du, int64_t dv, int count)
{
    if (mGather) {
        const bool downFirst = mGather(mState.texture, u, v, du, dv, count, mTaps);
        // Whole vectors only: the taps past the span repeat its last ones,
        // and what they give is never read.
        const int whole =
            std::min(kChunk, (count + kTapRounding - 1) / kTapRounding * kTapRounding);
        // A span of 13 taps gives whole = 16, so slots 13 to 15 are filled here. Without this the
        // filter would read uninitialised taps or those of an earlier chunk. count must be at
        // least 1, since the last real tap is copied.
        for (int i = count; i < whole; ++i) {
            mTaps.upperLeft[i] = mTaps.upperLeft[count - 1];
            mTaps.upperRight[i] = mTaps.upperRight[count - 1];
            mTaps.lowerLeft[i] = mTaps.lowerLeft[count - 1];
            mTaps.lowerRight[i] = mTaps.lowerRight[count - 1];
            mTaps.fu[i] = mTaps.fu[count - 1];
            mTaps.fv[i] = mTaps.fv[count - 1];
        }
        mKernels.bilinear(mTaps, 0, whole, downFirst, mBuffer);
        return;
    }
    mSample(mState.texture, u, v, du, dv, count, mBuffer);
}

void SpanRenderer::Copy(int tx, int ty, int count)
{
    if (mDecode) {
        const BYTE* row = mState.texture.pixels + size_t(ty) * size_t(mState.texture.pitch);
        // tx is added after the cast, so it counts 16-bit texels and not bytes.
        mDecode(reinterpret_cast<const uint16_t*>(row) + tx, count, mBuffer);
        return;
    }
    mCopy(mState.texture, tx, ty, count, mBuffer);
}

void SpanRenderer::Render(int x, int y, int count, const SpanAttributes& span, bool opaqueDiffuse)
{
    int64_t u = span.u;
    int64_t v = span.v;
    // Chunks keep within the scratch rows: 600 pixels are drawn as 256, 256 and 88. A count of
    // zero or less draws nothing.
    for (int offset = 0; offset < count; offset += kChunk) {
        const int n = std::min(kChunk, count - offset);
        if (mState.textured) {
            Sample(u, v, span.du, span.dv, n);
            // The steps are whole fixed-point numbers, so jumping n of them lands exactly where
            // the pixel loop would and no seam shows between chunks. Gouraud colours are moved on
            // inside Shade instead, through offset.
            u += span.du * n;
            v += span.dv * n;
            Shade(mBuffer, n, span, offset);
            // Blending may be simplified only when all three hold. The stage alpha is then 255,
            // alone or times a diffuse alpha of 255.
            Write(x + offset, y, mBuffer, n, opaqueDiffuse && mTextureOpaque && mSimpleAlpha);
            continue;
        }
        if (span.gouraud) {
            // With no texels Shade stops after filling mDiffuse, which then becomes the source row
            // as it is.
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
    // The defaults leave gouraud false, so Shade uses the flat colour and ignores its offset
    // argument.
    SpanAttributes flat;
    flat.flat = diffuse;
    const bool opaque = (diffuse >> 24) == 0xFF && mTextureOpaque && mSimpleAlpha;
    for (int offset = 0; offset < count; offset += kChunk) {
        const int n = std::min(kChunk, count - offset);
        Copy(tx + offset, ty, n);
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
        // Each chunk starts from the span's first pixel plus offset steps, so it does not depend
        // on the chunk before it.
        for (int k = 0; k < 4; ++k)
            c[k] = span.color[k] + span.colorStep[k] * offset;
        for (int i = 0; i < count; ++i) {
            DWORD packed = 0;
            // The channels run a, r, g, b, and each shift pushes the earlier ones up, which leaves
            // 0xAARRGGBB.
            for (int k = 0; k < 4; ++k) {
                // The value is clamped before packing, because interpolation may step slightly
                // outside 0 to 255 and an unclamped channel would spill into its neighbours. The
                // running c[k] stays unclamped so that the slope is kept.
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
    // A disabled alpha stage has form 0, so it takes the general path, where CombineOne supplies
    // the diffuse alpha.
    const bool simple = colourForm != 0 && alphaForm != 0;
    if (simple && !span.gouraud) {
        // Modulating by 255 changes nothing, and form 1 never uses the diffuse colour, so the
        // texels are already the result.
        if (span.flat == kWhite || (colourForm == 1 && alphaForm == 1))
            return;
        // Each half is dropped when its diffuse channels are full. A flat colour of 0x80FFFFFF
        // needs only the alpha loop, which turns texel 0xFF102030 into 0x80102030.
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
    // Reached by Gouraud spans and by stages that are not simple. For a Gouraud span mDiffuse was
    // filled at the top of this call.
    for (int i = 0; i < count; ++i)
        texels[i] = CombineOne(texels[i], span.gouraud ? mDiffuse[i] : span.flat);
}

DWORD SpanRenderer::CombineOne(DWORD texel, DWORD diffuse) const
{
    const DWORD factor = mState.textureFactor;
    // Both operations work on all four channels, and the return keeps the colour bytes of one and
    // the alpha byte of the other.
    const DWORD colour = Operate(mState.colorOp, Argument(mState.colorArg1, texel, diffuse, factor),
                                 Argument(mState.colorArg2, texel, diffuse, factor));
    // With the alpha stage disabled, the diffuse alpha passes through unchanged.
    DWORD alpha = diffuse;
    if (mState.alphaOp != D3DTOP_DISABLE)
        alpha = Operate(mState.alphaOp, Argument(mState.alphaArg1, texel, diffuse, factor),
                        Argument(mState.alphaArg2, texel, diffuse, factor));
    return (colour & 0xFFFFFFu) | (alpha & 0xFF000000u);
}

void SpanRenderer::Write(int x, int y, const DWORD* source, int count, bool opaque)
{
    BYTE* row = mTarget.pixels + size_t(y) * size_t(mTarget.pitch);
    // opaque promises that every source alpha is 255. The opaque routines do not weigh by alpha,
    // so a wrong promise would draw translucent pixels solid.
    const SpanKernels::RowFn kernelRow = opaque ? mOpaqueRow : mRow;
    // This path takes the byte row together with x, since three-byte pixels have no matching
    // pointer type, and it passes on the blend factors that the general blend needs.
    if (!kernelRow) {
        (opaque ? mOpaqueBlend : mBlend)(row, x, source, count, mState.srcBlend, mState.destBlend);
        return;
    }
    if (IsWordTarget(mTarget.layout)) {
        // The pointer is moved to pixel x here because the kernels take no x of their own. The
        // last argument says that the top byte is not alpha.
        kernelRow(reinterpret_cast<DWORD*>(row) + x, source, count,
                  mTarget.layout == PixelLayout::Xrgb8888);
        return;
    }
    // 16-bit pixels widen and narrow back exactly, so blending a widened
    // copy leaves untouched pixels as they were.
    uint16_t* pixels = reinterpret_cast<uint16_t*>(row) + x;
    // A plain store does not depend on the old pixels, so they need not be decoded.
    if (kernelRow == mKernels.replace) {
        mEncodeTarget(source, count, pixels);
        return;
    }
    // mTargetRow holds kChunk pixels, so count must not exceed that. Render and RenderCopy both
    // cut their spans to fit.
    mDecodeTarget(pixels, count, mTargetRow);
    kernelRow(mTargetRow, source, count, true);
    // The spare top bit of 5-5-5 pixels does not survive the round trip:
    // pixels under clear source texels get theirs back.
    const bool keepSpareBit = mTarget.layout == PixelLayout::Rgb555 && kernelRow != mKernels.add;
    // The old words have to be saved before the encoder overwrites them in place.
    if (keepSpareBit)
        std::copy(pixels, pixels + count, mTargetWords);
    mEncodeTarget(mTargetRow, count, pixels);
    // Under both alpha blends a source alpha of 0 leaves the pixel's colour alone, so the whole
    // old word can be put back. The plain add ignores source alpha, so there a zero alpha does not
    // mean an untouched pixel.
    if (keepSpareBit) {
        for (int i = 0; i < count; ++i)
            if ((source[i] >> 24) == 0)
                pixels[i] = mTargetWords[i];
    }
}
