// Windows-style names on a case-sensitive file system.
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <sys/stat.h>
#include <vector>

#include "platform/kernel32/CodePage1252.h"
#include "platform/kernel32/Crt.h"
#include "platform/kernel32/Files.h"
#include "platform/kernel32/UserDataFolder.h"

namespace {

// A symbolic link counts as existing even when its target is gone, because lstat looks at the link
// itself.
bool Exists(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

std::string WithForwardSlashes(const char* path)
{
    std::string result(path);
    for (char& c : result) {
        if (c == '\\')
            c = '/';
    }
    return result;
}

// Empty pieces are kept: "/a//b/" gives "", "a", "", "b" and "". ResolveIgnoringCase counts on the
// first one when it starts an absolute path at index 1.
std::vector<std::string> SplitComponents(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool IsUtf8(const std::string& text)
{
    size_t index = 0;
    char32_t codePoint = 0;
    while (index < text.size()) {
        if (!VellDecodeUtf8(text, index, codePoint))
            return false;
    }
    return true;
}

bool IsAscii(const char* text)
{
    for (; *text; ++text) {
        // Where char is signed, bytes from 0x80 up are negative, so without the cast they would
        // pass as ASCII.
        if (static_cast<unsigned char>(*text) >= 0x80)
            return false;
    }
    return true;
}

// The entry of `folder` whose name equals `name` without regard to case,
// as it is on disk or as the ANSI code page shows it; empty when there is
// none. An ASCII name is the same in the ANSI code page.
std::string FindEntryIgnoringCase(const std::string& folder, const std::string& name)
{
    // An empty folder stands for the working folder, the start of a relative path.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return std::string();
    std::string match;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) == 0 ||
            (!IsAscii(entry->d_name) &&
             strcasecmp(VellAnsiFileName(entry->d_name).c_str(), name.c_str()) == 0)) {
            // The name is copied before closedir, since the entry belongs to the directory stream.
            // When several entries differ only in case, the first one readdir returns wins.
            match = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return match;
}

std::string JoinComponent(const std::string& base, const std::string& component)
{
    if (base.empty())
        return component;
    // Keeps the root from doubling its slash: "/" and "usr" give "/usr".
    if (base.back() == '/')
        return base + component;
    return base + "/" + component;
}

// Walks the path from the left, taking each component as spelled when it exists and otherwise
// looking for it without regard to case. With "data/Saves" on disk, "Data/SAVES/new.dat" becomes
// "data/Saves/new.dat": the last name has no match and is kept as asked for, so a new file can be
// created under it.
std::string ResolveIgnoringCase(const std::string& path)
{
    std::vector<std::string> parts = SplitComponents(path);
    std::string resolved = path[0] == '/' ? "/" : "";
    size_t index = path[0] == '/' ? 1 : 0;
    for (; index < parts.size(); ++index) {
        const std::string& part = parts[index];
        // "." and ".." are carried over without a search, and empty components are dropped, so
        // doubled slashes collapse into one.
        if (part.empty() || part == "." || part == "..") {
            resolved = part.empty() ? resolved : JoinComponent(resolved, part);
            continue;
        }
        std::string exact = JoinComponent(resolved, part);
        if (Exists(exact)) {
            resolved = exact;
            continue;
        }
        std::string match = FindEntryIgnoringCase(resolved, part);
        // Nothing below a missing component can be looked up, so index stays here and the next
        // loop appends this name and the rest.
        if (match.empty())
            break;
        resolved = JoinComponent(resolved, match);
    }
    // Names still to be made are stored in UTF-8, as the file system shows them.
    for (; index < parts.size(); ++index)
        resolved = JoinComponent(
            resolved, IsUtf8(parts[index]) ? parts[index] : VellCp1252ToUtf8(parts[index]));
    // The empty last component that stood for a trailing slash was dropped above, so the slash is
    // put back.
    if (!path.empty() && path.back() == '/' && (resolved.empty() || resolved.back() != '/'))
        resolved += '/';
    return resolved;
}

// The C library's fopen has no text flag, so "rt" becomes "r"; other letters such as "b" and "+"
// pass through.
std::string ModeWithoutTextFlag(const char* mode)
{
    std::string result;
    for (const char* c = mode; *c; ++c) {
        if (*c != 't')
            result += *c;
    }
    return result;
}

}  // namespace

// A name that is not valid UTF-8 is taken to be in the ANSI code page already and comes back
// unchanged.
std::string VellAnsiFileName(const std::string& name)
{
    return IsUtf8(name) ? VellUtf8ToCp1252(name) : name;
}

std::string VellTranslatePath(const char* path)
{
    if (!path || !*path)
        return std::string();
    // Backslashes must go first, because the redirection recognises the folder "userdata" only
    // when '/' or the end of the path follows it.
    std::string unixPath = VellRedirectUserData(WithForwardSlashes(path));
    // A path that exists as spelled needs no folder scans.
    if (Exists(unixPath))
        return unixPath;
    return ResolveIgnoringCase(unixPath);
}

FILE* VellFileOpen(const char* path, const char* mode)
{
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    return fopen(VellTranslatePath(path).c_str(), ModeWithoutTextFlag(mode).c_str());
}

int VellOpen(const char* path, int flags, int mode)
{
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    // O_CLOEXEC keeps the descriptor from passing into programs this process executes. The mode
    // matters only when the flags create a file.
    return open(VellTranslatePath(path).c_str(), flags | O_CLOEXEC, mode);
}

int _mkdir(const char* path)
{
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    return mkdir(VellTranslatePath(path).c_str(), 0777);
}

int _rmdir(const char* path)
{
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    return VellRemoveFolder(VellTranslatePath(path));
}
