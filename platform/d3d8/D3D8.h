// The part of Direct3D 8 the framework asks for: the Direct3D object of
// "d3d8.dll" and the identity of its adapter.
#pragma once

#include "platform/win32/Unknwn.h"
#include "platform/win32/WinTypes.h"

#define D3D_SDK_VERSION 220
#define MAX_DEVICE_IDENTIFIER_STRING 512
#define D3DADAPTER_DEFAULT 0
#define D3DENUM_NO_WHQL_LEVEL 0x00000002L

#define D3DERR_INVALIDCALL MAKE_HRESULT(1, 0x876, 2156)

struct D3DADAPTER_IDENTIFIER8 {
    char Driver[MAX_DEVICE_IDENTIFIER_STRING];
    char Description[MAX_DEVICE_IDENTIFIER_STRING];
    LARGE_INTEGER DriverVersion;
    DWORD VendorId;
    DWORD DeviceId;
    DWORD SubSysId;
    DWORD Revision;
    GUID DeviceIdentifier;
    DWORD WHQLLevel;
};

extern const GUID IID_IDirect3D8;

struct IDirect3D8 : IUnknown {
    virtual UINT GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags,
                                         D3DADAPTER_IDENTIFIER8* identifier) = 0;

protected:
    ~IDirect3D8() = default;
};
typedef IDirect3D8* LPDIRECT3D8;

// The entry point of "d3d8.dll"; null for any SDK version but 220.
IDirect3D8* WINAPI Direct3DCreate8(UINT sdkVersion);
typedef IDirect3D8*(WINAPI* LPDIRECT3DCREATE8)(UINT);

template <>
inline const GUID& IidOf<IDirect3D8>()
{
    return IID_IDirect3D8;
}
