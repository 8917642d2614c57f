// The volume of the Windows mixer's wave-out line (mixer 0, one channel),
// which both the sound manager and the bass player read and write.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Vell {

// value is 0..65535; false when the mixer, line or control is missing.
bool ReadWaveOutVolume(DWORD* value);
bool WriteWaveOutVolume(DWORD value);

}  // namespace Vell
