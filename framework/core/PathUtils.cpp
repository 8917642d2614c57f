/*
 * Takes apart and joins paths as byte strings, creates and deletes folder trees, and reads file
 * write times. The text functions work without looking at the disk, so their result may name
 * something that does not exist. DeleteFolderTree calls itself for subfolders, and ResolvePath
 * leans on the small helpers at the top.
 */
#include "framework/core/PathUtils.h"

#include <vector>

#include "platform/kernel32/Crt.h"
#include "platform/kernel32/Kernel32.h"

namespace Vell {

namespace {

// File times count 100 ns steps from 1601; this is 1970 on that scale.
const LONGLONG kUnixEpochFileTime = 116444736000000000LL;
const LONGLONG kFileTimeStepsPerSecond = 10000000LL;
const size_t kModulePathChars = 4096;

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("\\/");
}

size_t FirstSeparator(const std::string& path)
{
    return path.find_first_of("\\/");
}

bool EndsWithSeparator(const std::string& path)
{
    return !path.empty() && IsSeparator(path.back());
}

// Looks only at the second character, so a path counts with or without a separator after the
// colon.
bool IsDrivePath(const std::string& path)
{
    return path.size() >= 2 && path[1] == ':';
}

// Removes the last component of a folder that ends in a separator, or
// appends ".." when that component is itself "..".
void StepUpOneFolder(std::string& base, char separator)
{
    // The base must not be empty and must end in a separator, which ResolvePath sees to. "a\b\"
    // becomes "a\", and "..\" grows to "..\..\" because it has no named folder left to drop.
    size_t end = base.size() - 1;  // the final separator
    // With end at 0, end - 1 would wrap round to npos and search the whole string.
    size_t previous = end == 0 ? std::string::npos : base.find_last_of("\\/", end - 1);
    size_t start = previous == std::string::npos ? 0 : previous + 1;
    std::string last = base.substr(start, end - start);
    if (last == "..")
        base += std::string("..") + separator;
    else
        base.erase(start);
}

}  // namespace

std::string PathFileName(const std::string& path, bool withoutExtension)
{
    size_t lastSeparator = LastSeparator(path);
    size_t start = lastSeparator == std::string::npos ? 0 : lastSeparator + 1;
    size_t end = path.size();
    if (withoutExtension) {
        size_t lastDot = path.rfind('.');
        // A dot before the file name belongs to a folder, as in "v1.2\readme", and must not cut
        // anything off.
        if (lastDot != std::string::npos && lastDot >= start)
            end = lastDot;
    }
    return path.substr(start, end - start);
}

std::string PathFolder(const std::string& path, bool keepSeparator)
{
    size_t lastSeparator = LastSeparator(path);
    if (lastSeparator == std::string::npos)
        return std::string();
    return path.substr(0, lastSeparator + (keepSeparator ? 1 : 0));
}

std::string StripFinalSlash(const std::string& path)
{
    if (EndsWithSeparator(path))
        return path.substr(0, path.size() - 1);
    return path;
}

std::string EnsureFinalSlash(const std::string& path, bool backslash)
{
    // An empty path stays empty, since a lone separator would name the root.
    if (path.empty() || EndsWithSeparator(path))
        return path;
    return path + (backslash ? '\\' : '/');
}

// Folds the leading "." and ".." parts of the path into the base: "..\img\a.png" on "C:\game\data"
// drops "data", adds "img" and gives "C:\game\img\a.png". The first named component ends this, so
// a later ".." stays in the result.
std::string ResolvePath(const std::string& path, const std::string& baseFolder)
{
    if (IsDrivePath(path))
        return path;

    bool useBackslash =
        path.find('\\') != std::string::npos || baseFolder.find('\\') != std::string::npos;
    char separator = useBackslash ? '\\' : '/';

    std::string drive;
    std::string base = baseFolder;
    // Set aside so that stepping up cannot remove the drive.
    if (IsDrivePath(base)) {
        drive = base.substr(0, 2);
        base.erase(0, 2);
    }
    if (!base.empty() && !EndsWithSeparator(base))
        base += separator;

    std::string rest = path;
    // Once the base is used up, the rest is kept as it stands: "..\..\x" on "a" gives "..\x".
    while (!base.empty()) {
        size_t split = FirstSeparator(rest);
        if (split == std::string::npos)
            break;
        std::string component = rest.substr(0, split);
        rest.erase(0, split + 1);
        if (component == ".")
            continue;
        if (component == "..") {
            StepUpOneFolder(base, separator);
            continue;
        }
        // A leading separator gives an empty component and sends the base back to the root: "\x"
        // on "C:\a" gives "C:\x".
        if (component.empty()) {
            base = std::string(1, separator);
            break;
        }
        base += component + separator;
        break;
    }

    std::string result = drive + base + rest;
    for (char& c : result) {
        if (IsSeparator(c))
            c = separator;
    }
    return result;
}

void CreateFolderTree(const std::string& path)
{
    // _mkdir makes one level at a time, so parents come first. Its result is ignored because it
    // also fails for a level that already exists.
    for (size_t i = 0; i < path.size(); i++) {
        if (IsSeparator(path[i]) && i > 0)
            _mkdir(path.substr(0, i).c_str());
    }
    _mkdir(path.c_str());
}

// Empties the folder before removing it, as _rmdir takes only empty ones. A failed item does not
// stop the loop: the others are still deleted, and the result is false.
bool DeleteFolderTree(const std::string& folder)
{
    // An empty path would become "\" below, which is the root of the drive, so it is refused
    // together with one-character paths.
    if (folder.size() < 2)
        return false;
    // A link is removed itself: what it points at is not part of this tree.
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return _rmdir(folder.c_str()) == 0;
    std::string working = folder;
    if (!EndsWithSeparator(working))
        working += '\\';
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((working + "*.*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    do {
        std::string name = found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The search also lists the folder itself and its parent; following them would lead
            // out of the tree.
            if (name != "." && name != ".." && !DeleteFolderTree(working + name))
                ok = false;
        } else if (!DeleteFileA((working + name).c_str())) {
            ok = false;
        }
    } while (FindNextFileA(find, &found));
    // An open search handle would keep the folder from being removed.
    FindClose(find);
    if (_rmdir(folder.c_str()) != 0)
        ok = false;
    return ok;
}

int FileWriteTime(const std::string& path)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(path.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(find);
    LONGLONG fileTime = ((LONGLONG)found.ftLastWriteTime.dwHighDateTime << 32) |
                        found.ftLastWriteTime.dwLowDateTime;
    // Whole seconds since 1970, fraction dropped; 0 is also the answer when the file is not found.
    return (int)((fileTime - kUnixEpochFileTime) / kFileTimeStepsPerSecond);
}

std::string ProgramPath()
{
    std::vector<char> path(kModulePathChars, '\0');
    DWORD length = GetModuleFileNameA(nullptr, path.data(), (DWORD)path.size());
    // The length leaves out the unused zeros of the buffer, and a failed call returns 0 and so
    // gives an empty string.
    return std::string(path.data(), length);
}

}  // namespace Vell
