#include "platform/kernel32/UserDataFolder.h"

#include <climits>
#include <cstdlib>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kUserDataFolder = "userdata";
const mode_t kFolderMode = 0700;

std::string EnvText(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::string DataHome()
{
    std::string home = EnvText("XDG_DATA_HOME");
    if (!home.empty() && home[0] == '/')
        return home;
    home = EnvText("HOME");
    return home.empty() ? std::string() : home + "/.local/share";
}

std::string ProgramName()
{
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return std::string();
    path[length] = '\0';
    std::string name(path);
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

void MakeFolders(const std::string& folder)
{
    for (size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1))
        mkdir(folder.substr(0, slash).c_str(), kFolderMode);
    mkdir(folder.c_str(), kFolderMode);
}

// The length of a leading "userdata" component (with any "./" before it)
// of a relative path; 0 when the path does not start with it.
size_t UserDataPrefix(const std::string& path)
{
    size_t start = 0;
    while (path.compare(start, 2, "./") == 0)
        start += 2;
    const size_t length = sizeof("userdata") - 1;
    if (path.size() < start + length || strncasecmp(path.c_str() + start, kUserDataFolder, length) != 0)
        return 0;
    size_t end = start + length;
    return end == path.size() || path[end] == '/' ? end : 0;
}

bool CanWriteUserDataHere()
{
    struct stat info {};
    if (stat(kUserDataFolder, &info) == 0)
        return access(kUserDataFolder, W_OK | X_OK) == 0;
    return access(".", W_OK | X_OK) == 0;
}

} // namespace

std::string VellRedirectUserData(const std::string& unixPath)
{
    if (unixPath.empty() || unixPath[0] == '/')
        return unixPath;
    size_t prefix = UserDataPrefix(unixPath);
    if (prefix == 0 || CanWriteUserDataHere())
        return unixPath;
    std::string home = DataHome();
    std::string program = ProgramName();
    if (home.empty() || program.empty())
        return unixPath;
    std::string base = home + "/" + program;
    MakeFolders(base);
    return base + "/" + kUserDataFolder + unixPath.substr(prefix);
}
