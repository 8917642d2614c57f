// File access shared by the sound readers: opening a sound or cache file by
// the framework's path form, and the last-write time a cache depends on.
#pragma once

#include <cstdio>
#include <string>

#include "platform/win32/WinTypes.h"

namespace Vell {

FILE* OpenSoundFile(const std::string& fileName, const char* mode);
// The file's last-write time as a Windows file time; both halves are 0 when
// the file cannot be opened. Returns whether it could.
bool SoundFileWriteTime(const std::string& fileName, DWORD* low, DWORD* high);

}  // namespace Vell
