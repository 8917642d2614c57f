// FindFirstFileA and friends on opendir, with Windows' wildcard rules: '*'
// and '?', no regard to case, "*.*" matching every name and "name.*"
// matching "name" itself. "." and ".." are listed, as Windows lists them.
// Names are given in the ANSI code page (the disk's UTF-8 converted).
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

#include "platform/kernel32/Files.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/kernel32/KernelObject.h"

namespace {

// 369 years with 89 leap days are 134774 days of 86400 seconds.
constexpr uint64_t kSecondsFrom1601To1970 = 11644473600ULL;
constexpr uint64_t kFileTimeTicksPerSecond = 10000000ULL;

// One search: a sorted snapshot of the matches and the index of the entry to hand out next. Files
// created or deleted during the walk do not change it.
class FindObject : public KernelObject {
public:
    std::vector<WIN32_FIND_DATAA> entries;
    size_t next = 0;
};

char Lower(char c)
{
    // Only ASCII letters are folded, whatever the locale; other bytes must match exactly.
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool MatchFrom(const char* pattern, const char* name)
{
    for (; *pattern; ++pattern, ++name) {
        if (*pattern == '*') {
            while (pattern[1] == '*')
                ++pattern;
            // Tries the rest of the pattern at each remaining position, the end included, so '*'
            // may match nothing. For "a*c" and "abcc" the tails "bcc" and "cc" fail and "c"
            // matches.
            for (const char* rest = name;; ++rest) {
                if (MatchFrom(pattern + 1, rest))
                    return true;
                if (!*rest)
                    return false;
            }
        }
        // The name ended first; '?' needs a character too.
        if (!*name)
            return false;
        if (*pattern != '?' && Lower(*pattern) != Lower(*name))
            return false;
    }
    return *name == '\0';
}

bool WildcardMatches(const std::string& pattern, const char* name)
{
    // Taken literally, "*.*" would demand a dot and miss a name such as "README".
    if (pattern == "*.*")
        return true;
    if (MatchFrom(pattern.c_str(), name))
        return true;
    size_t length = pattern.size();
    // Dropping the ".*" lets "readme.*" find "README" as well as "readme.txt".
    if (length >= 2 && pattern.compare(length - 2, 2, ".*") == 0)
        return MatchFrom(pattern.substr(0, length - 2).c_str(), name);
    return false;
}

FILETIME ToFileTime(const timespec& time)
{
    // A FILETIME counts 100-nanosecond ticks from 1601. One second and 500 nanoseconds after the
    // start of 1970 adds 10000005 ticks to the offset.
    uint64_t ticks = (uint64_t(time.tv_sec) + kSecondsFrom1601To1970) * kFileTimeTicksPerSecond +
                     uint64_t(time.tv_nsec) / 100;
    return FILETIME{DWORD(ticks & 0xffffffffu), DWORD(ticks >> 32)};
}

bool FillEntry(const std::string& folder, const char* name, WIN32_FIND_DATAA& data)
{
    const std::string ansiName = VellAnsiFileName(name);
    // The name and its terminator must fit cFileName for the strcpy below, so longer names are
    // left out.
    if (ansiName.size() >= MAX_PATH)
        return false;
    memset(&data, 0, sizeof data);
    struct stat info {};
    // The path uses the name as the disk has it, since the ANSI form may hold '?' and would not
    // open.
    std::string full = folder.empty() ? name : folder + "/" + name;
    if (lstat(full.c_str(), &info) != 0)
        return false;
    // A symbolic link shows as a reparse point with its target's kind (a
    // dangling one as a file), so tree walks can leave its target alone.
    const bool link = S_ISLNK(info.st_mode);
    if (link)
        stat(full.c_str(), &info);
    data.dwFileAttributes =
        S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (link)
        data.dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    if (name[0] == '.' && strcmp(name, ".") != 0 && strcmp(name, "..") != 0)
        data.dwFileAttributes |= FILE_ATTRIBUTE_HIDDEN;
    data.ftCreationTime = ToFileTime(info.st_ctim);
    data.ftLastAccessTime = ToFileTime(info.st_atim);
    data.ftLastWriteTime = ToFileTime(info.st_mtim);
    uint64_t size = S_ISDIR(info.st_mode) ? 0 : uint64_t(info.st_size);
    // A size of 5 GB (5368709120 bytes) splits into high 1 and low 1073741824.
    data.nFileSizeHigh = DWORD(size >> 32);
    data.nFileSizeLow = DWORD(size & 0xffffffffu);
    strcpy(data.cFileName, ansiName.c_str());
    return true;
}

bool IsDotEntry(const char* name)
{
    return strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}

bool ComesBefore(const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b)
{
    bool aDot = IsDotEntry(a.cFileName), bDot = IsDotEntry(b.cFileName);
    // The dot entries come first. Names equal but for case are then ordered by strcmp, so the
    // result does not depend on the order readdir gives.
    if (aDot != bDot)
        return aDot;
    int order = strcasecmp(a.cFileName, b.cFileName);
    return order != 0 ? order < 0 : strcmp(a.cFileName, b.cFileName) < 0;
}

void SplitPattern(const char* pattern, std::string& folder, std::string& namePattern)
{
    std::string text(pattern);
    size_t cut = text.find_last_of("/\\");
    if (cut == std::string::npos) {
        folder.clear();
        namePattern = text;
        return;
    }
    folder = cut == 0 ? "/" : text.substr(0, cut);
    namePattern = text.substr(cut + 1);
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    if (!pattern || !*pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string folder, namePattern;
    SplitPattern(pattern, folder, namePattern);
    std::string unixFolder = folder.empty() ? std::string() : VellTranslatePath(folder.c_str());
    DIR* dir = opendir(unixFolder.empty() ? "." : unixFolder.c_str());
    if (!dir) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_shared<FindObject>();
    bool isRoot = unixFolder == "/";
    while (dirent* entry = readdir(dir)) {
        // The root of a Windows drive lists no "." or "..", so they are dropped here.
        if (isRoot && IsDotEntry(entry->d_name))
            continue;
        if (!namePattern.empty() &&
            !WildcardMatches(namePattern, VellAnsiFileName(entry->d_name).c_str()))
            continue;
        WIN32_FIND_DATAA found;
        // An entry that vanished since readdir fails its lstat and is skipped.
        if (FillEntry(unixFolder, entry->d_name, found))
            find->entries.push_back(found);
    }
    closedir(dir);
    if (find->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::sort(find->entries.begin(), find->entries.end(), ComesBefore);
    *data = find->entries[0];
    // Entry 0 has just been handed out, so FindNextFileA goes on from 1.
    find->next = 1;
    return VellAddKernelObject(find);
}

BOOL FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA data)
{
    auto find = VellFindKernelObjectAs<FindObject>(handle);
    if (!find || !data) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The index stays at the end, so further calls keep reporting ERROR_NO_MORE_FILES until the
    // handle is closed.
    if (find->next >= find->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = find->entries[find->next++];
    return TRUE;
}

BOOL FindClose(HANDLE handle)
{
    if (!VellFindKernelObjectAs<FindObject>(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    VellRemoveKernelObject(handle);
    return TRUE;
}
