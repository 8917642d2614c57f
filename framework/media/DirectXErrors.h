// Names of DirectDraw, Direct3D and DirectSound result codes for error texts.
#pragma once

#include <string>

#include "platform/win32/WinTypes.h"

namespace Vell {

// The SDK name of a known result code ("DDERR_SURFACELOST"); any other code,
// success included, as lower-case hexadecimal without prefix ("0").
std::string GetDirectXErrorString(HRESULT result);

// Number of distinct codes that have a name.
size_t DirectXErrorNameCount();

}  // namespace Vell
