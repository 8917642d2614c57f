/*
 * Holds the adapter's constant texts and numbers, and the bounded copy for putting such texts into
 * fixed fields.
 */
#include "platform/d3d7/AdapterIdentity.h"

#include <cstring>

const char* const kSoftAdapterDriver = "vellraster.dll";
const char* const kSoftAdapterDescription = "Vell Software Rasteriser";
const GUID kSoftAdapterGuid = {
    0x5E11A5D7, 0x3D07, 0x4A7E, {0x9B, 0x1C, 0x56, 0x45, 0x4C, 0x4C, 0x44, 0x37}};
const DWORD kSoftAdapterVendorId = 0x5645;
const DWORD kSoftAdapterDeviceId = 0x0007;

void CopyAdapterText(char* field, size_t fieldSize, const char* text)
{
    // Without this, fieldSize - 1 would wrap round to a huge count.
    if (fieldSize == 0)
        return;
    std::strncpy(field, text, fieldSize - 1);
    field[fieldSize - 1] = '\0';
}
