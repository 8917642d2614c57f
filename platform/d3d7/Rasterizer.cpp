#include "platform/d3d7/Rasterizer.h"

Rasterizer::Rasterizer(const RasterTarget& target, const RasterState& state)
    : mTarget(target), mState(state)
{
}

void Rasterizer::Draw(D3DPRIMITIVETYPE type, const VertexLayout& layout, const BYTE* vertices,
                      DWORD count)
{
}

void Rasterizer::Clear(const RasterTarget& target, const RECT& area, D3DCOLOR color)
{
}

BlendKind Rasterizer::BlendKindOf(bool enabled, DWORD srcBlend, DWORD destBlend)
{
    if (!enabled || (srcBlend == D3DBLEND_ONE && destBlend == D3DBLEND_ZERO))
        return BlendKind::Replace;
    if (srcBlend == D3DBLEND_SRCALPHA && destBlend == D3DBLEND_INVSRCALPHA)
        return BlendKind::AlphaBlend;
    if (srcBlend == D3DBLEND_SRCALPHA && destBlend == D3DBLEND_ONE)
        return BlendKind::AlphaAdd;
    if (srcBlend == D3DBLEND_ONE && destBlend == D3DBLEND_ONE)
        return BlendKind::Add;
    return BlendKind::General;
}
