// Readers that take a file name get the fuzz input as a file in a private
// folder on a memory-backed file system, so a run does not wear the disk.
// The folder goes when the run ends; one a crashed run left behind goes at
// the start of the next.
#pragma once
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fuzzscratch {

const char kPrefix[] = "vell_fuzz_";

// The folder, kept where the exit handler can still read it after the
// program's other objects are gone.
inline char gOwnFolder[PATH_MAX] = "";

inline void RemoveOwnFolder()
{
    std::error_code ignored;
    if (gOwnFolder[0] != '\0')
        std::filesystem::remove_all(gOwnFolder, ignored);
}

// A folder "vell_fuzz_<pid>_..." whose process is gone.
inline bool LeftBehind(const std::string& name)
{
    if (name.compare(0, sizeof kPrefix - 1, kPrefix) != 0)
        return false;
    char* end = nullptr;
    long pid = std::strtol(name.c_str() + sizeof kPrefix - 1, &end, 10);
    return pid > 0 && *end == '_' && kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

inline void RemoveLeftBehind(const std::string& base)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
        if (LeftBehind(entry.path().filename().string()))
            std::filesystem::remove_all(entry.path(), error);
    }
}

inline std::string MakeFolderIn(const std::string& base)
{
    RemoveLeftBehind(base);
    std::string pattern = base + "/" + kPrefix + std::to_string(getpid()) + "_XXXXXX";
    return mkdtemp(&pattern[0]) ? pattern : std::string();
}

// The private folder, made once per process; /dev/shm when there is one.
inline const std::string& Folder()
{
    static const std::string folder = [] {
        std::string made = MakeFolderIn("/dev/shm");
        if (made.empty())
            made = MakeFolderIn("/tmp");
        if (made.empty() || made.size() >= sizeof gOwnFolder)
            return std::string("/tmp");
        std::strcpy(gOwnFolder, made.c_str());
        std::atexit(RemoveOwnFolder);
        return made;
    }();
    return folder;
}

inline std::string PathOf(const std::string& name)
{
    return Folder() + "/" + name;
}

// Writes the bytes under the name in the private folder; returns the path,
// or an empty text when the file cannot be written.
inline std::string WriteFile(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = PathOf(name);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return std::string();
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    return written ? path : std::string();
}

}  // namespace fuzzscratch
