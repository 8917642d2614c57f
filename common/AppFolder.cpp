// The program's folder from the module path.
#include "common/AppFolder.h"

#include "platform/kernel32/Kernel32.h"

namespace Common {

namespace {
// Linux paths may be far longer than Windows' 260 bytes; a cut path would
// give a wrong folder.
const int kModulePathBytes = 4096;
}  // namespace

std::string FolderOfProgramPath(const std::string& programPath)
{
    // Windows paths use "\\", ours "/": cut after the last of either.
    std::string::size_type cut = programPath.find_last_of("\\/");
    if (cut == std::string::npos)
        return programPath;
    return programPath.substr(0, cut + 1);
}

std::string AppFolder()
{
    char path[kModulePathBytes] = {0};
    DWORD length = GetModuleFileNameA(nullptr, path, kModulePathBytes);
    if (length >= (DWORD)kModulePathBytes)
        length = kModulePathBytes - 1;
    return FolderOfProgramPath(std::string(path, length));
}

}  // namespace Common
