/*
 * Opens sound files and reads their write times, which come from a directory search rather than
 * from opening the file.
 */
#include "framework/media/SoundFiles.h"

#include "platform/kernel32/Files.h"
#include "platform/kernel32/Kernel32.h"

namespace Vell {

FILE* OpenSoundFile(const std::string& fileName, const char* mode)
{
    return VellFileOpen(fileName.c_str(), mode);
}

bool SoundFileWriteTime(const std::string& fileName, DWORD* low, DWORD* high)
{
    *low = 0;
    *high = 0;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(fileName.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    // The search handle can be closed before the times are read, because data is already filled
    // in.
    FindClose(find);
    *low = data.ftLastWriteTime.dwLowDateTime;
    *high = data.ftLastWriteTime.dwHighDateTime;
    return true;
}

}  // namespace Vell
