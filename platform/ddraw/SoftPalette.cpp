/*
 * Keeps an 8-bit palette in two parallel forms: the entries as the caller gave them, for reading
 * back, and packed 32-bit colours. Create checks the request before building the object, and both
 * the constructor and SetEntries write through Store, which keeps the two forms in step.
 */
#include "platform/ddraw/SoftPalette.h"

#include <new>

namespace {

const DWORD kOpaqueAlpha = 0xFF000000u;

}  // namespace

SoftPalette::SoftPalette(DWORD flags, const PALETTEENTRY* entries)
    : mCaps(flags), mEntries(), mColors(), mRevision(0)
{
    for (int i = 0; i < kEntryCount; ++i)
        Store(DWORD(i), entries ? entries[i] : PALETTEENTRY());
}

HRESULT SoftPalette::Create(DWORD flags, const PALETTEENTRY* entries, SoftPalette** palette)
{
    if (!palette)
        return DDERR_INVALIDPARAMS;
    *palette = nullptr;
    // Eight bits must be requested and four must not; a request with both flags is refused.
    if (!(flags & DDPCAPS_8BIT) || (flags & DDPCAPS_4BIT))
        return DDERR_UNSUPPORTED;
    if (!entries)
        return DDERR_INVALIDPARAMS;
    *palette = new (std::nothrow) SoftPalette(flags, entries);
    return *palette ? DD_OK : DDERR_OUTOFMEMORY;
}

SoftPalette* SoftPalette::From(IDirectDrawPalette* palette)
{
    return palette ? static_cast<SoftPalette*>(palette) : nullptr;
}

HRESULT SoftPalette::GetCaps(LPDWORD caps)
{
    if (!caps)
        return DDERR_INVALIDPARAMS;
    *caps = mCaps;
    return DD_OK;
}

HRESULT SoftPalette::GetEntries(DWORD flags, DWORD base, DWORD count, LPPALETTEENTRY entries)
{
    // The base is tested first so that the subtraction can't wrap. Comparing count with the
    // remaining room avoids base + count, which could overflow and slip past the limit.
    if (!entries || base >= DWORD(kEntryCount) || count > DWORD(kEntryCount) - base)
        return DDERR_INVALIDPARAMS;
    for (DWORD i = 0; i < count; ++i)
        entries[i] = mEntries[base + i];
    return DD_OK;
}

HRESULT SoftPalette::SetEntries(DWORD flags, DWORD base, DWORD count, LPPALETTEENTRY entries)
{
    if (!entries || base >= DWORD(kEntryCount) || count > DWORD(kEntryCount) - base)
        return DDERR_INVALIDPARAMS;
    for (DWORD i = 0; i < count; ++i)
        Store(base + i, entries[i]);
    // Raised once per accepted call, not per entry.
    ++mRevision;
    return DD_OK;
}

void SoftPalette::Store(DWORD index, const PALETTEENTRY& entry)
{
    mEntries[index] = entry;
    // With the alpha capability, peFlags supplies the top byte; otherwise it is opaque. Red 0x12,
    // green 0x34 and blue 0x56 then pack to 0xFF123456.
    const DWORD alpha = (mCaps & DDPCAPS_ALPHA) ? DWORD(entry.peFlags) << 24 : kOpaqueAlpha;
    mColors[index] = alpha | DWORD(entry.peRed) << 16 | DWORD(entry.peGreen) << 8 | entry.peBlue;
}
