// Readers that take a file name get the fuzz input as a file in a private
// folder on a memory-backed file system, so a run does not wear the disk.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzscratch {

// The private folder, made once per process; /dev/shm when there is one.
inline const std::string& Folder() {
    static const std::string folder = [] {
        char shm[] = "/dev/shm/vell_fuzz_XXXXXX";
        if (const char* made = mkdtemp(shm))
            return std::string(made);
        char tmp[] = "/tmp/vell_fuzz_XXXXXX";
        const char* made = mkdtemp(tmp);
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

inline std::string PathOf(const std::string& name) { return Folder() + "/" + name; }

// Writes the bytes under the name in the private folder; returns the path,
// or an empty text when the file cannot be written.
inline std::string WriteFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = PathOf(name);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return std::string();
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    return written ? path : std::string();
}

}  // namespace fuzzscratch
