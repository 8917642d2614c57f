#include "platform/kernel32/UserDataFolder.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kUserDataFolder = "userdata";
const mode_t kFolderMode = 0700;
const mode_t kFileMode = 0600;
const char* const kCopySuffix = ".copying.";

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
    if (path.size() < start + length ||
        strncasecmp(path.c_str() + start, kUserDataFolder, length) != 0)
        return 0;
    size_t end = start + length;
    return end == path.size() || path[end] == '/' ? end : 0;
}

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool CopyWhole(int from, int to)
{
    char block[65536];
    for (;;) {
        ssize_t got = read(from, block, sizeof block);
        if (got == 0)
            return true;
        if (got < 0)
            return false;
        for (ssize_t done = 0; done < got;) {
            ssize_t put = write(to, block + done, size_t(got - done));
            if (put <= 0)
                return false;
            done += put;
        }
    }
}

// The player's files stay where the program's folder keeps them until the
// per-user folder has its own: a file the per-user folder lacks is copied
// there first (through a temporary, so a cut copy never stands), and is read
// and written there from then on.
void CopyFromProgramFolder(const std::string& original, const std::string& redirected)
{
    if (Exists(redirected) || !IsRegularFile(original))
        return;
    MakeFolders(redirected.substr(0, redirected.rfind('/')));
    int from = open(original.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return;
    std::string temporary = redirected + kCopySuffix + std::to_string(getpid());
    int to = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
    bool copied = to >= 0 && CopyWhole(from, to);
    close(from);
    if (to >= 0 && close(to) != 0)
        copied = false;
    if (!copied || rename(temporary.c_str(), redirected.c_str()) != 0)
        unlink(temporary.c_str());
}

// Where the per-user copy could not be made either, the player's data is
// still read where the program's folder keeps it; saving there fails as
// before, since a save writes a temporary beside the file first.
std::string ReadablePath(const std::string& original, const std::string& redirected)
{
    return !Exists(redirected) && IsRegularFile(original) ? original : redirected;
}

bool CanWriteUserDataHere()
{
    struct stat info {};
    if (stat(kUserDataFolder, &info) == 0)
        return access(kUserDataFolder, W_OK | X_OK) == 0;
    return access(".", W_OK | X_OK) == 0;
}

}  // namespace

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
    std::string redirected = base + "/" + kUserDataFolder + unixPath.substr(prefix);
    CopyFromProgramFolder(unixPath, redirected);
    return ReadablePath(unixPath, redirected);
}
