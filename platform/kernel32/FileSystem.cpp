// Files, folders and the program's own path.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel32/ErrnoMapping.h"
#include "platform/kernel32/Files.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/kernel32/LoadedModules.h"

namespace {

// Copies text into a caller's buffer the way Win32 string getters do: on
// success the length without the terminator, when too small the size needed.
DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size)
{
    // The terminator must fit as well: "/tmp/" has 5 characters, so a size of 5 writes nothing and
    // returns 6, while a size of 6 copies it and returns 5.
    if (!buffer || size <= text.size())
        return DWORD(text.size() + 1);
    memcpy(buffer, text.c_str(), text.size() + 1);
    return DWORD(text.size());
}

// Turns a POSIX result (0 or -1) into a BOOL. The call has to be the direct argument, so that
// errno is still its own when it is translated here.
BOOL Succeeded(int result)
{
    if (result == 0)
        return TRUE;
    VellSetLastErrorFromErrno();
    return FALSE;
}

std::string ProgramPath()
{
    std::string path(PATH_MAX, '\0');
    // readlink writes no terminator and reports the length, so the string is cut to that length
    // afterwards.
    ssize_t length = readlink("/proc/self/exe", &path[0], path.size());
    if (length <= 0)
        return std::string();
    path.resize(size_t(length));
    return path;
}

}  // namespace

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    // A loaded library's base address names that library; every other
    // handle (the libraries of the module table are linked in) the program.
    LoadedModule loaded;
    std::string path = VellFindLoadedModule(reinterpret_cast<uintptr_t>(module), loaded)
                           ? loaded.path
                           : ProgramPath();
    if (path.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Unlike CopyOut, a short buffer gets a cut, terminated path and the return value is the
    // buffer size: a 10-character path with size 10 gives 9 characters, a NUL and 10.
    if (path.size() >= size) {
        memcpy(fileName, path.c_str(), size - 1);
        fileName[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    memcpy(fileName, path.c_str(), path.size() + 1);
    // Clears an older error, so a caller who checks the last error can tell a whole path from a
    // cut one.
    SetLastError(ERROR_SUCCESS);
    return DWORD(path.size());
}

DWORD GetFileAttributesA(LPCSTR path)
{
    struct stat info {};
    if (!path || stat(VellTranslatePath(path).c_str(), &info) != 0) {
        VellSetLastErrorFromErrno();
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    // Read-only is a mark on the file, as the system stood in for keeps it:
    // no write permission for anyone, whoever asks (root included), or none
    // for the caller.
    const mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
    if ((info.st_mode & kAnyWrite) == 0 || access(VellTranslatePath(path).c_str(), W_OK) != 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    struct stat link {};
    // The stat above followed the link, so a link to a folder carries both the directory and the
    // reparse-point mark. A dangling link has already failed there.
    if (lstat(VellTranslatePath(path).c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    const char* name = strrchr(path, '/');
    const char* backslashName = strrchr(path, '\\');
    if (backslashName > name)
        name = backslashName;
    // Without a separator the whole path is the name. For "data/.cache" the name is ".cache",
    // which counts as hidden; "." and ".." do not.
    name = name ? name + 1 : path;
    if (name[0] == '.' && strcmp(name, ".") != 0 && strcmp(name, "..") != 0)
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    // The normal attribute stands only alone, when no other one applies.
    return attributes == 0 ? DWORD(FILE_ATTRIBUTE_NORMAL) : attributes;
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (mkdir(VellTranslatePath(path).c_str(), 0777) == 0)
        return TRUE;
    // For mkdir, ENOENT means that a parent folder is missing, so it is reported as a missing path
    // and not as the missing file of the general mapping.
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : VellErrorFromErrno(errno));
    return FALSE;
}

int VellRemoveFolder(const std::string& unixPath)
{
    struct stat link {};
    struct stat target {};
    // rmdir refuses a symbolic link, so a link to a folder is unlinked. A link to a file or to
    // nothing goes on to rmdir and fails there, as does a folder that is not empty.
    if (lstat(unixPath.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
        stat(unixPath.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
        return unlink(unixPath.c_str());
    return rmdir(unixPath.c_str());
}

BOOL RemoveDirectoryA(LPCSTR path)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Succeeded(VellRemoveFolder(VellTranslatePath(path)));
}

BOOL DeleteFileA(LPCSTR path)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string unixPath = VellTranslatePath(path);
    struct stat info {};
    // lstat looks at the link and not its target, so a link to a folder passes this check and is
    // itself deleted, while a real folder is refused.
    if (lstat(unixPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return Succeeded(unlink(unixPath.c_str()));
}

BOOL CopyFileA(LPCSTR existingPath, LPCSTR newPath, BOOL failIfExists)
{
    if (!existingPath || !newPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int source = VellOpen(existingPath, O_RDONLY);
    if (source < 0) {
        VellSetLastErrorFromErrno();
        return FALSE;
    }
    // O_EXCL makes the existence check and the creation one step, so no other process can create
    // the file in between. Without it an existing target is emptied on opening.
    int flags = O_WRONLY | O_CREAT | O_TRUNC | (failIfExists ? O_EXCL : 0);
    int target = VellOpen(newPath, flags, 0666);
    if (target < 0) {
        // An existing target is ERROR_FILE_EXISTS here, where the general mapping would say
        // ERROR_ALREADY_EXISTS. errno must be read before the source is closed, since close may
        // change it.
        SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : VellErrorFromErrno(errno));
        close(source);
        return FALSE;
    }
    char block[65536];
    bool ok = true;
    for (;;) {
        ssize_t got = read(source, block, sizeof block);
        if (got == 0)
            break;
        if (got < 0 || write(target, block, size_t(got)) != got) {
            ok = false;
            VellSetLastErrorFromErrno();
            break;
        }
    }
    close(source);
    // close can report a write error that was held back until now, so its result counts too. The
    // target is closed in either case, and an earlier error is kept.
    if (close(target) != 0 && ok) {
        ok = false;
        VellSetLastErrorFromErrno();
    }
    return ok ? TRUE : FALSE;
}

BOOL MoveFileA(LPCSTR existingPath, LPCSTR newPath)
{
    if (!existingPath || !newPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string target = VellTranslatePath(newPath);
    struct stat info {};
    // rename would silently replace an existing file, so the target is checked first. With lstat
    // even a dangling link counts as existing.
    if (lstat(target.c_str(), &info) == 0) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    return Succeeded(rename(VellTranslatePath(existingPath).c_str(), target.c_str()));
}

BOOL MoveFileExA(LPCSTR existingPath, LPCSTR newPath, DWORD flags)
{
    if (!(flags & MOVEFILE_REPLACE_EXISTING))
        return MoveFileA(existingPath, newPath);
    if (!existingPath || !newPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // rename puts the new file in place of the old in one step, so the target name never goes
    // missing in between.
    return Succeeded(
        rename(VellTranslatePath(existingPath).c_str(), VellTranslatePath(newPath).c_str()));
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    // With a null buffer getcwd allocates one of the needed size, which must be freed once the
    // text is copied.
    char* current = getcwd(nullptr, 0);
    if (!current) {
        VellSetLastErrorFromErrno();
        return 0;
    }
    std::string text(current);
    free(current);
    return CopyOut(text, buffer, size);
}

BOOL SetCurrentDirectoryA(LPCSTR path)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The current folder belongs to the whole process, so this changes how relative paths resolve
    // on every thread.
    return Succeeded(chdir(VellTranslatePath(path).c_str()));
}

DWORD GetTempPathA(DWORD size, LPSTR buffer)
{
    const char* folder = getenv("TMPDIR");
    // An empty TMPDIR counts as unset. The text is therefore never empty, which back() below
    // relies on.
    std::string text = folder && *folder ? folder : "/tmp";
    // Callers append a file name directly, so the path has to end in a separator.
    if (text.back() != '/')
        text += '/';
    return CopyOut(text, buffer, size);
}
