/*
 * Answers questions about Direct3D 8 adapters with one fixed identity, built from the constants
 * shared through AdapterIdentity.h. Direct3DCreate8 makes the object that the caller then queries.
 * The answers depend on no stored state, so the queries may come in any order.
 */
#include "platform/d3d8/SoftDirect3D8.h"

#include <new>

#include "platform/d3d7/AdapterIdentity.h"

const GUID IID_IDirect3D8 = {
    0x1DD9E8DA, 0x1C77, 0x4D40, {0xB0, 0xCF, 0x98, 0xFE, 0xFD, 0xFF, 0x95, 0x12}};

namespace {

const UINT kAdapterCount = 1;
// The identity's fixed driver version: 1.0.0.1.
const LONGLONG kDriverVersion = (LONGLONG(1) << 48) | 1;

}  // namespace

UINT SoftDirect3D8::GetAdapterCount()
{
    return kAdapterCount;
}

HRESULT SoftDirect3D8::GetAdapterIdentifier(UINT adapter, DWORD flags,
                                            D3DADAPTER_IDENTIFIER8* identifier)
{
    // Checked before anything is written, so a refused call leaves the caller's record as it was.
    if (!identifier || adapter >= kAdapterCount)
        return D3DERR_INVALIDCALL;
    *identifier = D3DADAPTER_IDENTIFIER8();
    CopyAdapterText(identifier->Driver, sizeof(identifier->Driver), kSoftAdapterDriver);
    CopyAdapterText(identifier->Description, sizeof(identifier->Description),
                    kSoftAdapterDescription);
    identifier->DriverVersion.QuadPart = kDriverVersion;
    identifier->VendorId = kSoftAdapterVendorId;
    identifier->DeviceId = kSoftAdapterDeviceId;
    identifier->DeviceIdentifier = kSoftAdapterGuid;
    // Without D3DENUM_NO_WHQL_LEVEL the level is asked for: not certified.
    identifier->WHQLLevel = 0;
    return S_OK;
}

IDirect3D8* WINAPI Direct3DCreate8(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    // Null also comes back when memory runs out, so a caller cannot tell that from a wrong
    // version.
    return new (std::nothrow) SoftDirect3D8();
}
