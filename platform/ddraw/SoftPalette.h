// A DirectDraw palette: 256 colours whose flags byte holds each entry's
// alpha when made with DDPCAPS_ALPHA, read by textures that use it.
#pragma once

#include "platform/ddraw/DDraw.h"
#include "platform/win32/ComObject.h"

class SoftPalette final : public ComObject<IDirectDrawPalette> {
public:
    static constexpr int kEntryCount = 256;

    // Only 8-bit palettes of 256 entries exist here; null for other flags.
    static HRESULT Create(DWORD flags, const PALETTEENTRY* entries, SoftPalette** palette);
    static SoftPalette* From(IDirectDrawPalette* palette);

    HRESULT GetCaps(LPDWORD caps) override;
    HRESULT GetEntries(DWORD flags, DWORD base, DWORD count, LPPALETTEENTRY entries) override;
    HRESULT SetEntries(DWORD flags, DWORD base, DWORD count, LPPALETTEENTRY entries) override;

    // Each entry as 0xAARRGGBB; alpha is 0xFF unless the palette has alpha.
    const DWORD* Colors() const { return mColors; }
    // Changes whenever an entry does, so users can tell a refill apart.
    unsigned Revision() const { return mRevision; }

private:
    SoftPalette(DWORD flags, const PALETTEENTRY* entries);
    ~SoftPalette() = default;
    void Store(DWORD index, const PALETTEENTRY& entry);

    DWORD mCaps;
    PALETTEENTRY mEntries[kEntryCount];
    DWORD mColors[kEntryCount];
    unsigned mRevision;
};
