// The fixed identity our software rasteriser reports as its video card,
// through DirectDraw's device identifier and Direct3D 8's adapter
// identifier alike, so a cached test result stays valid between runs.
#pragma once

#include "platform/win32/WinTypes.h"

extern const char* const kSoftAdapterDriver;
extern const char* const kSoftAdapterDescription;
extern const GUID kSoftAdapterGuid;
extern const DWORD kSoftAdapterVendorId;
extern const DWORD kSoftAdapterDeviceId;

// Copies a text into a fixed field, cut to fit and always terminated.
void CopyAdapterText(char* field, size_t fieldSize, const char* text);
